// Reads a whole file that has a known largest size, refusing a larger one before reading it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

enum class BoundedRead { Ok, OpenFailed, TooLarge };

// Only a regular file is opened (a FIFO would wait for a writer). The size is tested before
// reading, and one byte past the limit is read, so a file that grew after the test is refused too.
inline BoundedRead readBoundedFile(const QString& sPath, qint64 nMaxBytes, QByteArray* pData) {
    QFile file(sPath);
    if (!QFileInfo(sPath).isFile() || !file.open(QIODevice::ReadOnly)) {
        return BoundedRead::OpenFailed;
    }
    if (file.size() > nMaxBytes) {
        return BoundedRead::TooLarge;
    }
    QByteArray data = file.read(nMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return BoundedRead::OpenFailed;
    }
    if (data.size() > nMaxBytes) {
        return BoundedRead::TooLarge;
    }
    *pData = std::move(data);
    return BoundedRead::Ok;
}
