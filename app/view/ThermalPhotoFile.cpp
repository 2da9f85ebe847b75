#include "ThermalPhotoFile.h"

#include "FreeFileName.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace ThermalPhotoFile {

const char kMarkerImageSrc[] = "HVImageSrcHV";
const char kMarkerItemJson[] = "HVItmeJsonHV";
const char kMarkerDataJson[] = "HVDataJsonHV";

namespace {

const char kPngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
constexpr quint32 kMaxChunkLength = 0x7fffffffu;  // PNG's own limit on a chunk's length

std::atomic<int> g_injectedSaveFailure{int(SaveStep::None)};

bool failsAt(SaveStep eStep) {
    return g_injectedSaveFailure.load() == int(eStep);
}

quint32 bigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

bool isChunkTypeByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct PngWalk {
    qint64 nEnd = -1;  // offset just past the IEND chunk's CRC; -1 when the PNG is malformed
    quint32 nWidth = 0;
    quint32 nHeight = 0;
};

// Walks a PNG's chunks from `nStart` to IEND without trusting any length: every chunk must fit
// in the `nSize` bytes, the first must be a 13-byte IHDR. `readAt(pos, dst, n)` reads n bytes.
template <typename ReadAt>
PngWalk walkPng(ReadAt readAt, qint64 nSize, qint64 nStart) {
    PngWalk walk;
    char header[8];
    if (nStart < 0 || nSize - nStart < 8 || !readAt(nStart, header, 8) ||
        std::memcmp(header, kPngSignature, 8) != 0) {
        return walk;
    }
    qint64 nPos = nStart + 8;
    bool bFirst = true;
    for (;;) {
        if (nSize - nPos < 12 || !readAt(nPos, header, 8)) {
            return walk;
        }
        const quint32 nLength = bigEndian32(header);
        const char* type = header + 4;
        if (nLength > kMaxChunkLength || nSize - nPos - 12 < qint64(nLength) ||
            !std::all_of(type, type + 4, isChunkTypeByte)) {
            return walk;
        }
        if (bFirst) {
            char ihdr[8];
            if (std::memcmp(type, "IHDR", 4) != 0 || nLength != 13 || !readAt(nPos + 8, ihdr, 8)) {
                return walk;
            }
            walk.nWidth = bigEndian32(ihdr);
            walk.nHeight = bigEndian32(ihdr + 4);
            bFirst = false;
        }
        nPos += 12 + qint64(nLength);
        if (std::memcmp(type, "IEND", 4) == 0) {
            walk.nEnd = nPos;
            return walk;
        }
    }
}

PngWalk walkPng(const QByteArray& bytes, qint64 nStart) {
    const auto readAt = [&bytes](qint64 nPos, char* dst, int n) {
        std::memcpy(dst, bytes.constData() + nPos, size_t(n));
        return true;
    };
    return walkPng(readAt, bytes.size(), nStart);
}

bool sizeIsSane(const PngWalk& walk) {
    return walk.nWidth >= 1 && walk.nHeight >= 1 && walk.nWidth <= quint32(kMaxPictureSide) &&
           walk.nHeight <= quint32(kMaxPictureSide) &&
           qint64(walk.nWidth) * qint64(walk.nHeight) <= kMaxPicturePixels;
}

bool markerAt(const QByteArray& bytes, qint64 nPos, const char* marker) {
    return nPos >= 0 && bytes.size() - nPos >= kMarkerSize &&
           std::memcmp(bytes.constData() + nPos, marker, kMarkerSize) == 0;
}

// The first `marker` starting at or after `nFrom` (the closing marker of a block); -1 if none.
qint64 findMarker(const QByteArray& bytes, qint64 nFrom, const char* marker) {
    if (nFrom < 0 || bytes.size() - nFrom < kMarkerSize) {
        return -1;
    }
    const char* begin = bytes.constData() + nFrom;
    const char* end = bytes.constData() + bytes.size();
    const char* hit = std::search(begin, end, marker, marker + kMarkerSize);
    return hit == end ? -1 : hit - bytes.constData();
}

// Field conversions of the data JSON: a value of the wrong type converts to 0, false or 0.0 (as
// the photo format has always read it); a number outside the field's range keeps what the field
// held.
void readInt(const QJsonObject& obj, const char* key, int nMin, int nMax, int& nField) {
    if (!obj.contains(QLatin1String(key))) {
        return;
    }
    const QJsonValue value = obj.value(QLatin1String(key));
    double d = 0.0;
    if (value.isDouble()) {
        d = value.toDouble();
        if (!std::isfinite(d)) {
            return;
        }
        if (std::trunc(d) != d) {
            d = 0.0;
        }
    }
    if (d >= nMin && d <= nMax) {
        nField = int(d);
    }
}

void readFloat(const QJsonObject& obj, const char* key, double dMin, double dMax, float& fField) {
    if (!obj.contains(QLatin1String(key))) {
        return;
    }
    const double d = obj.value(QLatin1String(key)).toDouble(0.0);
    if (std::isfinite(d) && d >= dMin && d <= dMax) {
        fField = float(d);
    }
}

void readDataJson(const QByteArray& text, bool bWithRuler, PhotoDataParam& data) {
    const QJsonObject obj = QJsonDocument::fromJson(text).object();
    readInt(obj, "multiple", 0, 255, data.nMultiple);
    readInt(obj, "colorize_id", 0, 9, data.nColorizeId);
    readInt(obj, "gain", 0, 1, data.nGain);
    readFloat(obj, "correct_dist", 0.0, 1000.0, data.fCorrectDist);
    readFloat(obj, "correct_ems", 0.001, 1.0, data.fCorrectEms);
    readFloat(obj, "correct_ta", -273.15, 1000.0, data.fCorrectTa);
    if (obj.contains(QLatin1String("device_type"))) {
        data.sDeviceType = obj.value(QLatin1String("device_type")).toString();
    }
    if (bWithRuler) {
        if (obj.contains(QLatin1String("isuse_ruler"))) {
            data.bIsUseRuler = obj.value(QLatin1String("isuse_ruler")).toBool(false);
        }
        readInt(obj, "tempunit_id_ruler", 0, 2, data.nTempUnitIdRuler);
        readFloat(obj, "maxtemp_ruler", -double(FLT_MAX), double(FLT_MAX), data.fMaxTempRuler);
        readFloat(obj, "mintemp_ruler", -double(FLT_MAX), double(FLT_MAX), data.fMinTempRuler);
    }
}

ReadError takeFrame(const QByteArray& file, qint64 nPos, PhotoFileContent& out) {
    // A short frame is refused: zeros in its place would show -273.15 degrees as measured.
    if (file.size() - nPos < kFrameBytes) {
        return ReadError::NoTempData;
    }
    out.tempFrame = file.mid(int(nPos), kFrameBytes);
    return ReadError::None;
}

ReadError parseApplicationTrailer(const QByteArray& file, qint64 nOpening, PhotoFileContent& out) {
    out.eVariant = Variant::Application;
    const qint64 nSrcStart = nOpening + kMarkerSize;
    const PngWalk src = walkPng(file, nSrcStart);
    if (src.nEnd < 0 || !sizeIsSane(src)) {
        return ReadError::BadSourcePicture;
    }
    if (!markerAt(file, src.nEnd, kMarkerImageSrc)) {
        return ReadError::SourceUnpaired;
    }
    out.srcImageBytes = file.mid(int(nSrcStart), int(src.nEnd - nSrcStart));
    const qint64 nItemOpening = src.nEnd + kMarkerSize;
    // At least the frame and one more byte follow the source block in any readable file.
    if (file.size() - nItemOpening < qint64(kFrameBytes) + 1) {
        return ReadError::NoTempData;
    }
    if (!markerAt(file, nItemOpening, kMarkerItemJson)) {
        return ReadError::NoItemJson;
    }
    const qint64 nItemStart = nItemOpening + kMarkerSize;
    const qint64 nItemClosing = findMarker(file, nItemStart, kMarkerItemJson);
    if (nItemClosing < 0) {
        return ReadError::NoItemJson;
    }
    out.sItemJson =
        QString::fromUtf8(file.constData() + nItemStart, int(nItemClosing - nItemStart));
    qint64 nFrame = nItemClosing + kMarkerSize;
    if (markerAt(file, nFrame, kMarkerDataJson)) {
        const qint64 nDataStart = nFrame + kMarkerSize;
        const qint64 nDataClosing = findMarker(file, nDataStart, kMarkerDataJson);
        if (nDataClosing >= 0) {
            out.bHasDataJson = true;
            readDataJson(file.mid(int(nDataStart), int(nDataClosing - nDataStart)), true, out.data);
            nFrame = nDataClosing + kMarkerSize;
        }
    }
    return takeFrame(file, nFrame, out);
}

ReadError parseCameraTrailer(const QByteArray& file, qint64 nPngEnd, PhotoFileContent& out) {
    if (file.size() - nPngEnd - 1 < kFrameBytes) {
        return ReadError::NoTempData;
    }
    out.srcImageBytes = file.left(int(nPngEnd));
    if (markerAt(file, nPngEnd, kMarkerDataJson)) {
        const qint64 nDataStart = nPngEnd + kMarkerSize;
        const qint64 nDataClosing = findMarker(file, nDataStart, kMarkerDataJson);
        if (nDataClosing >= 0) {
            out.eVariant = Variant::CameraData;
            out.bHasDataJson = true;
            readDataJson(file.mid(int(nDataStart), int(nDataClosing - nDataStart)), false,
                         out.data);
            return takeFrame(file, nDataClosing + kMarkerSize, out);
        }
    }
    out.eVariant = Variant::CameraLegacy;
    out.data.nMultiple = int(static_cast<unsigned char>(file.at(int(nPngEnd))));
    return takeFrame(file, nPngEnd + 1, out);
}

bool writeAll(QFileDevice& file, const QByteArray& bytes) {
    return file.write(bytes) == bytes.size();
}

QString saveFailure(const QString& sWhat, const QString& sPath) {
    return sWhat + QLatin1Char(' ') + sPath;
}

// Writes picture and trailer into an open file, honouring the injected failures.
bool writeContent(QFileDevice& file, const QByteArray& bytes, int nPictureSize) {
    if (failsAt(SaveStep::WritePicture) || !writeAll(file, bytes.left(nPictureSize))) {
        return false;
    }
    return !failsAt(SaveStep::WriteTrailer) && writeAll(file, bytes.mid(nPictureSize));
}

bool replaceFile(const QString& sPath, const QByteArray& bytes, int nPictureSize, QString* pLog) {
    QSaveFile file(sPath);
    if (failsAt(SaveStep::Open) || !file.open(QIODevice::WriteOnly)) {
        *pLog = saveFailure(QStringLiteral("文件打开失败"), sPath);
        return false;
    }
    if (!writeContent(file, bytes, nPictureSize)) {
        file.cancelWriting();
        *pLog = saveFailure(QStringLiteral("Failed to open PNG file for writing:"), sPath);
        return false;
    }
    if (failsAt(SaveStep::Commit)) {
        file.cancelWriting();
        file.commit();
        *pLog = saveFailure(QStringLiteral("Failed to save PNG file:"), sPath);
        return false;
    }
    if (!file.commit()) {
        *pLog = saveFailure(QStringLiteral("Failed to save PNG file:"), sPath);
        return false;
    }
    return true;
}

QString createNewFile(const QString& sPath, const QByteArray& bytes, int nPictureSize,
                      QString* pLog) {
    const QFileInfo info(sPath);
    const QString sTemp =
        failsAt(SaveStep::Open)
            ? QString()
            : FreeFileName::createFreeFile(info.path() + QStringLiteral("/.") + info.fileName() +
                                           QStringLiteral(".part"));
    if (sTemp.isEmpty()) {
        *pLog = saveFailure(QStringLiteral("文件打开失败"), sPath);
        return QString();
    }
    QFile file(sTemp);
    bool bOk = file.open(QIODevice::WriteOnly) && writeContent(file, bytes, nPictureSize) &&
               file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    bOk = bOk && file.error() == QFileDevice::NoError;
    if (!bOk) {
        QFile::remove(sTemp);
        *pLog = saveFailure(QStringLiteral("Failed to open PNG file for writing:"), sPath);
        return QString();
    }
    const QString sFinal =
        failsAt(SaveStep::Commit) ? QString() : FreeFileName::linkToFreePath(sTemp, sPath);
    if (sFinal.isEmpty()) {
        QFile::remove(sTemp);
        *pLog = saveFailure(QStringLiteral("Failed to save PNG file:"), sPath);
    }
    return sFinal;
}

}  // namespace

ReadError parsePhotoBytes(const QByteArray& file, PhotoFileContent& out) {
    out.eVariant = Variant::Application;
    out.srcImageBytes.clear();
    out.sItemJson.clear();
    out.bHasDataJson = false;
    out.tempFrame.clear();
    const PngWalk displayed = walkPng(file, 0);
    if (displayed.nEnd < 0) {
        return ReadError::NotPng;
    }
    if (markerAt(file, displayed.nEnd, kMarkerImageSrc)) {
        return parseApplicationTrailer(file, displayed.nEnd, out);
    }
    if (!sizeIsSane(displayed)) {
        return ReadError::BadSourcePicture;
    }
    return parseCameraTrailer(file, displayed.nEnd, out);
}

ReadError readPhotoFile(const QString& sPath, PhotoFileContent& out) {
    QFile file(sPath);
    // Only regular files: opening a FIFO would wait for a writer.
    if (!QFileInfo(sPath).isFile() || !file.open(QIODevice::ReadOnly)) {
        return ReadError::OpenFailed;
    }
    const qint64 nSize = file.size();
    if (nSize > kMaxFileSize) {
        return ReadError::FileTooLarge;
    }
    // Exactly the size found (QIODevice::read reserves what it is asked for up front).
    const QByteArray bytes = file.read(nSize);
    if (file.error() != QFileDevice::NoError || bytes.size() != nSize) {
        return ReadError::OpenFailed;
    }
    return parsePhotoBytes(bytes, out);
}

QString readErrorLog(ReadError eError, const QString& sPath) {
    switch (eError) {
        case ReadError::OpenFailed:
            return QStringLiteral("Failed to open PNG file: ") + sPath;
        case ReadError::FileTooLarge:
            return QStringLiteral("PNG file too large: ") + sPath;
        case ReadError::NotPng:
        case ReadError::BadSourcePicture:
            return QStringLiteral("Image loadFromData failed: ") + sPath;
        case ReadError::NoItemJson:
            return QStringLiteral("image json data is none");
        case ReadError::NoTempData:
            return QStringLiteral("No TempData found in PNG file: ") + sPath;
        case ReadError::SourceUnpaired:
        case ReadError::None:
            break;
    }
    return QString();
}

QImage decodeSourcePicture(const QByteArray& srcImageBytes) {
    const PngWalk walk = walkPng(srcImageBytes, 0);
    if (walk.nEnd < 0 || !sizeIsSane(walk)) {
        return QImage();
    }
    QBuffer buffer;
    buffer.setData(srcImageBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

bool isRadiometricPhoto(const QString& sPath) {
    QFile file(sPath);
    // Only regular files: opening a FIFO would wait for a writer.
    if (!QFileInfo(sPath).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const qint64 nSize = file.size();
    if (nSize > kMaxFileSize) {
        return false;
    }
    // The displayed picture is walked chunk by chunk, so an ordinary PNG is never read whole.
    const auto readAt = [&file](qint64 nPos, char* dst, int n) {
        return file.seek(nPos) && file.read(dst, n) == n;
    };
    const PngWalk displayed = walkPng(readAt, nSize, 0);
    if (displayed.nEnd < 0 || nSize - displayed.nEnd <= kFrameBytes) {
        return false;
    }
    if (!file.seek(0)) {
        return false;
    }
    const QByteArray bytes = file.read(nSize);
    if (bytes.size() != nSize) {
        return false;
    }
    PhotoFileContent content;
    return parsePhotoBytes(bytes, content) == ReadError::None;
}

QByteArray dataJsonText(const PhotoDataParam& data) {
    QJsonObject obj;
    obj.insert(QStringLiteral("multiple"), data.nMultiple);
    obj.insert(QStringLiteral("colorize_id"), data.nColorizeId);
    obj.insert(QStringLiteral("isuse_ruler"), data.bIsUseRuler);
    obj.insert(QStringLiteral("tempunit_id_ruler"), data.nTempUnitIdRuler);
    obj.insert(QStringLiteral("maxtemp_ruler"), double(data.fMaxTempRuler));
    obj.insert(QStringLiteral("mintemp_ruler"), double(data.fMinTempRuler));
    obj.insert(QStringLiteral("gain"), data.nGain);
    obj.insert(QStringLiteral("correct_dist"), double(data.fCorrectDist));
    obj.insert(QStringLiteral("correct_ems"), double(data.fCorrectEms));
    obj.insert(QStringLiteral("correct_ta"), double(data.fCorrectTa));
    if (!data.sDeviceType.isEmpty()) {
        obj.insert(QStringLiteral("device_type"), data.sDeviceType);
    }
    return QJsonDocument(obj).toJson(QJsonDocument::Indented);
}

bool textEndsItsBlock(const QByteArray& text, const char* marker) {
    // The reader ends a block at the first closing marker after its opening, so the text must not
    // hold the marker, nor end in a part of it that the closing marker completes ("…HVItmeJson"
    // followed by "HVItmeJsonHV" spells the marker two bytes early).
    return (text + QByteArray(marker, kMarkerSize)).indexOf(marker) == text.size();
}

QByteArray buildPhotoBytes(const PhotoWriteInput& input) {
    const PngWalk displayed = walkPng(input.displayedPng, 0);
    const PngWalk src = walkPng(input.srcImageBytes, 0);
    const QByteArray itemJson = input.sItemJson.toUtf8();
    const QByteArray dataJson = dataJsonText(input.data);
    // Anything the reader could not find again is refused: pictures that are not whole PNGs, a
    // frame of another size, a text that would end its block early.
    if (displayed.nEnd != input.displayedPng.size() || src.nEnd != input.srcImageBytes.size() ||
        !sizeIsSane(src) || input.tempFrame.size() != kFrameBytes ||
        !textEndsItsBlock(itemJson, kMarkerItemJson) ||
        !textEndsItsBlock(dataJson, kMarkerDataJson)) {
        return QByteArray();
    }
    QByteArray bytes;
    bytes.reserve(input.displayedPng.size() + input.srcImageBytes.size() + itemJson.size() +
                  dataJson.size() + 6 * kMarkerSize + kFrameBytes);
    bytes.append(input.displayedPng);
    bytes.append(kMarkerImageSrc, kMarkerSize).append(input.srcImageBytes);
    bytes.append(kMarkerImageSrc, kMarkerSize);
    bytes.append(kMarkerItemJson, kMarkerSize).append(itemJson);
    bytes.append(kMarkerItemJson, kMarkerSize);
    bytes.append(kMarkerDataJson, kMarkerSize).append(dataJson);
    bytes.append(kMarkerDataJson, kMarkerSize);
    bytes.append(input.tempFrame);
    return bytes;
}

QByteArray encodePng(const QImage& image) {
    if (image.isNull()) {
        return QByteArray();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return QByteArray();
    }
    return bytes;
}

bool writePhotoFile(const QString& sPath, const PhotoWriteInput& input, SaveMode eMode,
                    QString* pWrittenPath, QString* pLog) {
    QString sLog;
    QString sWritten;
    const QByteArray bytes = buildPhotoBytes(input);
    bool bOk = false;
    if (bytes.isEmpty()) {
        sLog = saveFailure(QStringLiteral("Photo data incomplete, not written:"), sPath);
    } else if (eMode == SaveMode::ReplaceExisting) {
        bOk = replaceFile(sPath, bytes, input.displayedPng.size(), &sLog);
        sWritten = bOk ? sPath : QString();
    } else {
        sWritten = createNewFile(sPath, bytes, input.displayedPng.size(), &sLog);
        bOk = !sWritten.isEmpty();
    }
    if (pWrittenPath != nullptr) {
        *pWrittenPath = sWritten;
    }
    if (pLog != nullptr) {
        *pLog = sLog;
    }
    return bOk;
}

bool writePhotoFile(const QString& sPath, const QImage& displayed, PhotoWriteInput input,
                    SaveMode eMode, QString* pWrittenPath, QString* pLog) {
    input.displayedPng = encodePng(displayed);
    if (input.displayedPng.isEmpty()) {
        if (pWrittenPath != nullptr) {
            pWrittenPath->clear();
        }
        if (pLog != nullptr) {
            *pLog = saveFailure(QStringLiteral("Photo picture could not be encoded:"), sPath);
        }
        return false;
    }
    return writePhotoFile(sPath, input, eMode, pWrittenPath, pLog);
}

void injectSaveFailureForTest(SaveStep eStep) {
    g_injectedSaveFailure.store(int(eStep));
}

}  // namespace ThermalPhotoFile
