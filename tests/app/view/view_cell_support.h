// Helpers of the view cell tests: photo fixtures written by the photo-file module and a cell
// fixture that waits for the statistics worker.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

#include "ThermalPhotoFile.h"

// Runs the event loop until pred holds; false after a generous deadline.
template <typename Pred>
bool processEventsUntil(Pred pred) {
    QDeadlineTimer deadline(20000);
    while (!pred()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A 192 x 256 source picture with a colour gradient.
QImage makeSourcePicture(int nSeed = 0);

// Writes a radiometric photo with the given frame, shapes and data to sPath.
bool writePhotoFixture(const QString& sPath, const std::vector<uint8_t>& frame,
                       const QString& sItemJson, const PhotoDataParam& data,
                       const QImage& source = makeSourcePicture());

QByteArray readWholeFile(const QString& sPath);
