#include "ThermalPhotoFile.h"

namespace ThermalPhotoFile {

const char kMarkerImageSrc[] = "HVImageSrcHV";
const char kMarkerItemJson[] = "HVItmeJsonHV";
const char kMarkerDataJson[] = "HVDataJsonHV";

ReadError parsePhotoBytes(const QByteArray&, PhotoFileContent&) {
    return ReadError::NotPng;
}
ReadError readPhotoFile(const QString&, PhotoFileContent&) {
    return ReadError::OpenFailed;
}
QString readErrorLog(ReadError, const QString&) {
    return QString();
}
QImage decodeSourcePicture(const QByteArray&) {
    return QImage();
}
bool isRadiometricPhoto(const QString&) {
    return false;
}
QByteArray dataJsonText(const PhotoDataParam&) {
    return QByteArray();
}
QByteArray buildPhotoBytes(const PhotoWriteInput&) {
    return QByteArray();
}
QByteArray encodePng(const QImage&) {
    return QByteArray();
}
bool writePhotoFile(const QString&, const PhotoWriteInput&, SaveMode, QString*, QString*) {
    return false;
}
bool writePhotoFile(const QString&, const QImage&, PhotoWriteInput, SaveMode, QString*, QString*) {
    return false;
}
void injectSaveFailureForTest(SaveStep) {}

}  // namespace ThermalPhotoFile
