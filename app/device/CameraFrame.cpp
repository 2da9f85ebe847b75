#include "CameraFrame.h"

#include <cstring>

namespace CameraFrame {

uint8_t* allocBuffer() {
    return new uint8_t[kBufferSize];
}

void freeBuffer(uint8_t* pBuffer) {
    delete[] pBuffer;
}

uint8_t* copyTempFrame(const uint8_t* pFrame) {
    auto* pTemp = new uint8_t[kTempSize];
    std::memcpy(pTemp, pFrame + kTempOffset, kTempSize);
    return pTemp;
}

void freeTempFrame(uint8_t* pTempData) {
    delete[] pTempData;
}

BasicParameter readBasicParameter(const uint8_t* pFrame) {
    BasicParameter param;
    std::memcpy(&param, pFrame + kInfoOffset, sizeof(param));
    return param;
}

}  // namespace CameraFrame
