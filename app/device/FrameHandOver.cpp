/*
 * Passes one camera frame to its receiver under a lock it never waits for, and counts the frame
 * consumed once on each return path.
 */
#include "FrameHandOver.h"

#include <QDebug>

#include "CameraFrame.h"

namespace FrameHandOver {

Outcome handOverFrame(QMutex& mutex, FrameBackPressure& counters, const uint8_t* pFrame,
                      std::size_t nSize, const FrameConverter::IsothermalBounds& bounds,
                      int nReceivers, const Deliver& deliver) {
    if (!mutex.tryLock()) {
        counters.countConsumed();
        return Outcome::Dropped;
    }
    Outcome outcome = Outcome::Refused;
    if (pFrame == nullptr || nSize != CameraFrame::kBufferSize) {
        qDebug() << "camera frame of" << nSize << "bytes refused";
    } else if (nReceivers != 1) {
        // No receivers is refused silently; only several are logged.
        if (nReceivers > 1) {
            qDebug() << "camera frame has" << nReceivers << "receivers; it needs exactly one";
        }
    } else {
        FrameConverter::FrameImages images = FrameConverter::convertFrame(pFrame, nSize, bounds);
        // Copied only on this path, so a refusal has no block to free.
        uint8_t* pTempData = CameraFrame::copyTempFrame(pFrame);
        counters.countConsumed();
        // Runs with the mutex held, so a frame arriving meanwhile is dropped.
        deliver(images.imageSrc, images.imageDest, pTempData);
        mutex.unlock();
        return Outcome::Delivered;
    }
    counters.countConsumed();
    mutex.unlock();
    return outcome;
}

}  // namespace FrameHandOver
