/*
 * Allocates, copies and frees raw camera frames and their temperature blocks on the heap, and
 * tracks the live temperature blocks in one atomic counter, raised in duplicateTempFrame and
 * lowered in freeTempFrame.
 */
#include "CameraFrame.h"

#include <atomic>
#include <cstring>

namespace CameraFrame {

uint8_t* allocBuffer() {
    return new uint8_t[kBufferSize];
}

void freeBuffer(uint8_t* pBuffer) {
    delete[] pBuffer;
}

namespace {

std::atomic<int> g_nLiveTempFrames{0};

}  // namespace

uint8_t* copyTempFrame(const uint8_t* pFrame) {
    return duplicateTempFrame(pFrame + kTempOffset);
}

uint8_t* duplicateTempFrame(const uint8_t* pTempData) {
    auto* pTemp = new uint8_t[kTempSize];
    std::memcpy(pTemp, pTempData, kTempSize);
    g_nLiveTempFrames.fetch_add(1, std::memory_order_relaxed);
    return pTemp;
}

void freeTempFrame(uint8_t* pTempData) {
    // A null block was never counted, so it must not lower the counter; delete[] accepts null.
    if (pTempData != nullptr) {
        g_nLiveTempFrames.fetch_sub(1, std::memory_order_relaxed);
    }
    delete[] pTempData;
}

int liveTempFrames() {
    return g_nLiveTempFrames.load(std::memory_order_relaxed);
}

BasicParameter readBasicParameter(const uint8_t* pFrame) {
    BasicParameter param;
    std::memcpy(&param, pFrame + kInfoOffset, sizeof(param));
    return param;
}

}  // namespace CameraFrame
