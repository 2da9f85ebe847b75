// The road of a frame from a camera thread to the GUI thread: the back-pressure counters that keep
// the number of frames in flight bounded, and the GUI-side step that turns a CameraFrameBuffer into
// the two images and the temperature block the live page receives.
#pragma once

#include <QImage>
#include <QMutex>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "FrameConverter.h"

class FrameBackPressure {
public:
    // A camera thread reads (or emits) a frame only while fewer than this many frames it handed on
    // are outstanding: handed to the device and not yet consumed there. Frames a thread reads and
    // never hands on (the start-up frames it drops) take no place.
    static constexpr int kMaxOutstanding = 101;

    // A new stream: its reads count from 0. Frames an earlier stream handed on and the device has
    // not consumed yet keep their places until it does.
    void reset() { m_nRead = 0; }
    // Camera thread.
    bool mayRead() const { return outstanding() < kMaxOutstanding; }
    // Every frame read from the camera, handed on or not.
    void countRead() { ++m_nRead; }
    // A frame sent to the device, which counts it consumed exactly once.
    void countHandedOn() { ++m_nHandedOn; }
    // GUI thread: a frame was taken by the device, or dropped there. Dropped frames count too, or
    // every drop would lower the ceiling for good and the stream would eventually freeze.
    void countConsumed() { ++m_nConsumed; }

    int readCount() const { return m_nRead.load(); }
    int handedOnCount() const { return m_nHandedOn.load(); }
    int consumedCount() const { return m_nConsumed.load(); }
    int outstanding() const { return m_nHandedOn.load() - m_nConsumed.load(); }

private:
    std::atomic<int> m_nRead{0};
    std::atomic<int> m_nHandedOn{0};
    std::atomic<int> m_nConsumed{0};
};

namespace FrameHandOver {

enum class Outcome {
    Delivered,  // converted and handed to the one receiver
    Dropped,    // the device was still busy with the previous frame
    Refused,    // not a whole CameraFrameBuffer, or no single owner for the temperature block
};

using Deliver =
    std::function<void(const QImage& imageSrc, const QImage& imageDest, uint8_t* pTempData)>;

// The device slot's work for one frame, on the GUI thread. Tries `mutex` without waiting; when it
// is free: converts and turns the images, copies the temperature block, counts the frame consumed
// and calls `deliver` (which emits the device's signal) before unlocking. When it is busy the frame
// is dropped. The temperature block must have exactly one owner, so it is delivered only when the
// device's frame signal has exactly `nReceivers` == 1; otherwise it is freed here. Every outcome
// counts the frame consumed. The caller keeps and frees `pFrame`.
Outcome handOverFrame(QMutex& mutex, FrameBackPressure& counters, const uint8_t* pFrame,
                      std::size_t nSize, const FrameConverter::IsothermalBounds& bounds,
                      int nReceivers, const Deliver& deliver);

}  // namespace FrameHandOver
