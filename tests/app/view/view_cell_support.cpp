#include "view_cell_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

QImage makeSourcePicture(int nSeed) {
    QImage image(192, 256, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb((x + nSeed) % 256, y % 256, (x * y + nSeed) % 256));
        }
    }
    return image;
}

bool writePhotoFixture(const QString& sPath, const std::vector<uint8_t>& frame,
                       const QString& sItemJson, const PhotoDataParam& data, const QImage& source) {
    ThermalPhotoFile::PhotoWriteInput input;
    input.displayedPng = ThermalPhotoFile::encodePng(source.scaled(240, 320));
    input.srcImageBytes = ThermalPhotoFile::encodePng(source);
    input.sItemJson = sItemJson;
    input.data = data;
    input.tempFrame =
        QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
    return ThermalPhotoFile::writePhotoFile(sPath, input,
                                            ThermalPhotoFile::SaveMode::ReplaceExisting);
}

QByteArray readWholeFile(const QString& sPath) {
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

QStringList writeAmongTakenNames(const QString& sDir, const QString& sPrefix,
                                 const QString& sSuffix, const std::function<void()>& write) {
    constexpr int kTakenSeconds = 3;
    QDir().mkpath(sDir);
    for (int nTry = 0; nTry < 20; ++nTry) {
        const QStringList listBefore = QDir(sDir).entryList(QDir::Files);
        const QDateTime start = QDateTime::currentDateTime();
        QStringList listTaken;
        for (int s = 0; s < kTakenSeconds; ++s) {
            listTaken << sDir + QLatin1Char('/') + sPrefix +
                             start.addSecs(s).toString(QStringLiteral("yyyyMMddhhmmss")) + sSuffix;
            QFile file(listTaken.last());
            if (!file.open(QIODevice::WriteOnly) || file.write("premade") != 7) {
                return {};
            }
        }
        write();
        // The command ran in one of the taken seconds when the clock has not left them yet.
        const qint64 nSecondsLater =
            QDateTime::currentDateTime().toSecsSinceEpoch() - start.toSecsSinceEpoch();
        if (nSecondsLater < kTakenSeconds) {
            return listTaken;
        }
        const QSet<QString> before(listBefore.begin(), listBefore.end());
        for (const QString& sName : QDir(sDir).entryList(QDir::Files)) {
            if (!before.contains(sName)) {
                QFile::remove(sDir + QLatin1Char('/') + sName);
            }
        }
    }
    return {};
}
