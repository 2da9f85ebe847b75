#include "view_cell_support.h"

#include <QFile>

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
