// The first camera type's picture intake on arbitrary decoded pictures: a picture of any size,
// row length and kind is either refused or copied into a whole frame, which is then turned into
// its images, temperature block and parameters; and the identity check on arbitrary replies.
//
// Input: u16 width, u16 height, u16 row padding, u8 kind (bit 0: yuyv422), then the bytes the
// rows are filled from (repeated).
#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CameraFrame.h"
#include "CameraOrka7bThread.h"
#include "FrameConverter.h"
#include "QSerialUser.h"

namespace {

// The intake's log lines are dropped; standard error stays open for the sanitizers' reports.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static const QtMessageHandler s_previous = qInstallMessageHandler(dropMessage);
    (void)s_previous;
    QSerialUser::isIdentityReply(
        QByteArray::fromRawData(reinterpret_cast<const char*>(pData), static_cast<int>(nSize)));
    if (nSize < 7) {
        return 0;
    }
    const int nWidth = (pData[0] | (pData[1] << 8)) % 512;
    const int nHeight = (pData[2] | (pData[3] << 8)) % 512;
    const int nPadding = (pData[4] | (pData[5] << 8)) % 64;
    const bool bYuyv = (pData[6] & 1) != 0;
    const int nLineSize = nWidth * 2 + nPadding;
    // Exactly the picture the decoder would hand over: nothing past its last row.
    std::vector<uint8_t> picture(static_cast<size_t>(nLineSize) * static_cast<size_t>(nHeight));
    const size_t nFill = nSize - 7;
    for (size_t i = 0; i < picture.size() && nFill > 0; ++i) {
        picture[i] = pData[7 + i % nFill];
    }
    std::vector<uint8_t> frame;
    if (!CameraOrka7bThread::copyPicture(picture.empty() ? nullptr : picture.data(), nLineSize,
                                         nWidth, nHeight, bYuyv, &frame)) {
        return 0;
    }
    if (frame.size() != CameraFrame::kBufferSize) {
        __builtin_trap();
    }
    FrameConverter::IsothermalRuler ruler;
    ruler.set(30.0f, 20.0f, 0);
    const FrameConverter::FrameImages images =
        FrameConverter::convertFrame(frame.data(), frame.size(), ruler.bounds());
    if (images.imageSrc.width() != CameraFrame::kHeight ||
        images.imageSrc.height() != CameraFrame::kWidth) {
        __builtin_trap();
    }
    uint8_t* pTemp = CameraFrame::copyTempFrame(frame.data());
    CameraFrame::freeTempFrame(pTemp);
    const BasicParameter param = CameraFrame::readBasicParameter(frame.data());
    (void)param;
    return 0;
}
