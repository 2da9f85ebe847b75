#include "ThermalPhotoFile.h"

#include "MediaStructure.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <cerrno>

namespace ThermalPhotoFile {

const char kMarkerImageSrc[] = "HVImageSrcHV";
const char kMarkerItemJson[] = "HVItmeJsonHV";
const char kMarkerDataJson[] = "HVDataJsonHV";

namespace {

std::atomic<int> g_injectedSaveFailure{int(SaveStep::None)};

using MediaStructure::PngWalk;
using MediaStructure::walkPng;

bool sizeIsSane(const PngWalk& walk) {
    return MediaStructure::pictureSizeIsSane(walk);
}

using MediaStructure::Source;

// `n` bytes at `nPos`; empty when they are not all there.
QByteArray readRange(const Source& source, qint64 nPos, qint64 n) {
    if (nPos < 0 || n <= 0 || n > source.size() - nPos) {
        return QByteArray();
    }
    QByteArray bytes(int(n), Qt::Uninitialized);
    if (!source.readAt(nPos, bytes.data(), n)) {
        return QByteArray();
    }
    return bytes;
}

bool markerAt(const Source& source, qint64 nPos, const char* marker) {
    char bytes[kMarkerSize];
    return nPos >= 0 && source.size() - nPos >= kMarkerSize &&
           source.readAt(nPos, bytes, kMarkerSize) && std::memcmp(bytes, marker, kMarkerSize) == 0;
}

// The first `marker` at or after `nFrom` that closes a text of at most kMaxBlockTextBytes (a
// block's closing marker within the bound); -1 if none. Nothing past that is read.
qint64 findMarkerWithinBound(const Source& source, qint64 nFrom, const char* marker) {
    const QByteArray window = readRange(
        source, nFrom, std::min<qint64>(source.size() - nFrom, kMaxBlockTextBytes + kMarkerSize));
    const int i = window.indexOf(QByteArray::fromRawData(marker, kMarkerSize));
    return i < 0 ? -1 : nFrom + i;
}

// The offset of the last marker before the frame, in a file that ends with its frame.
qint64 trailerMarkerPos(const Source& source) {
    return source.size() - kFrameBytes - kMarkerSize;
}

// Where the data block whose text starts at `nDataStart` closes: within the bound, or, for a text
// over it, just before the frame that ends the file; -1 when it does not close.
qint64 dataClosing(const Source& source, qint64 nDataStart) {
    const qint64 nClosing = findMarkerWithinBound(source, nDataStart, kMarkerDataJson);
    if (nClosing >= 0) {
        return nClosing;
    }
    const qint64 nLast = trailerMarkerPos(source);
    return nLast > nDataStart + kMaxBlockTextBytes && markerAt(source, nLast, kMarkerDataJson)
               ? nLast
               : -1;
}

// Where a shapes block over the bound, whose text starts at `nItemStart`, closes: read from the
// file's end, where the frame, the data block (a text within the bound) and their markers stand,
// so that the shapes past the bound are never read; -1 when they are not there.
qint64 itemClosingFromEnd(const Source& source, qint64 nItemStart) {
    const qint64 nLast = trailerMarkerPos(source);
    const qint64 nMin = nItemStart + kMaxBlockTextBytes + 1;
    if (nLast < nMin) {
        return -1;
    }
    if (markerAt(source, nLast, kMarkerItemJson)) {
        return nLast;
    }
    if (!markerAt(source, nLast, kMarkerDataJson)) {
        return -1;
    }
    // The data block opens right after the shapes' closing marker.
    const qint64 nFrom = std::max(nMin, nLast - kMaxBlockTextBytes - 2 * kMarkerSize);
    const QByteArray window = readRange(source, nFrom, nLast - nFrom);
    const int i = window.lastIndexOf(QByteArray(kMarkerItemJson, kMarkerSize) +
                                     QByteArray(kMarkerDataJson, kMarkerSize));
    // That data block must close where the frame begins, as a forward read would find it.
    if (i < 0 ||
        findMarkerWithinBound(source, nFrom + i + 2 * kMarkerSize, kMarkerDataJson) != nLast) {
        return -1;
    }
    return nFrom + i;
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

// False when the text is not a JSON object: then nothing is read.
bool readDataJson(const QByteArray& text, bool bWithRuler, PhotoDataParam& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonObject obj = document.object();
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
    return true;
}

// A data block over the bound is skipped: its parameters keep the caller's defaults. A text that
// does not parse is a damaged file: its parameters are not known, and defaults in their place
// would pass for the photo's own.
bool readDataBlock(const Source& file, qint64 nStart, qint64 nClosing, bool bWithRuler,
                   PhotoFileContent& out) {
    if (nClosing - nStart > kMaxBlockTextBytes) {
        out.nSkippedDataJsonBytes = nClosing - nStart;
        return true;
    }
    return readDataJson(readRange(file, nStart, nClosing - nStart), bWithRuler, out.data);
}

// Whether a shapes text read whole is a JSON array (blank: a photo without shapes).
bool shapesTextParses(const QByteArray& items) {
    if (items.trimmed().isEmpty()) {
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(items, &error);
    return error.error == QJsonParseError::NoError && document.isArray();
}

ReadError takeFrame(const Source& file, qint64 nPos, PhotoFileContent& out) {
    // A short frame is refused: zeros in its place would show -273.15 degrees as measured.
    out.tempFrame = readRange(file, nPos, kFrameBytes);
    return out.tempFrame.isEmpty() ? ReadError::NoTempData : ReadError::None;
}

ReadError parseApplicationTrailer(const Source& file, qint64 nOpening, PhotoFileContent& out) {
    out.eVariant = Variant::Application;
    const qint64 nSrcStart = nOpening + kMarkerSize;
    const PngWalk src = walkPng(file, nSrcStart);
    if (src.nEnd < 0 || !sizeIsSane(src)) {
        return ReadError::BadSourcePicture;
    }
    if (!markerAt(file, src.nEnd, kMarkerImageSrc)) {
        return ReadError::SourceUnpaired;
    }
    out.srcImageBytes = readRange(file, nSrcStart, src.nEnd - nSrcStart);
    if (out.srcImageBytes.isEmpty()) {
        return ReadError::BadSourcePicture;
    }
    const qint64 nItemOpening = src.nEnd + kMarkerSize;
    // At least the frame and one more byte follow the source block in any readable file.
    if (file.size() - nItemOpening < qint64(kFrameBytes) + 1) {
        return ReadError::NoTempData;
    }
    if (!markerAt(file, nItemOpening, kMarkerItemJson)) {
        return ReadError::NoItemJson;
    }
    const qint64 nItemStart = nItemOpening + kMarkerSize;
    qint64 nItemClosing = findMarkerWithinBound(file, nItemStart, kMarkerItemJson);
    if (nItemClosing < 0) {
        nItemClosing = itemClosingFromEnd(file, nItemStart);
    }
    if (nItemClosing < 0) {
        return ReadError::NoItemJson;
    }
    const qint64 nItemSize = nItemClosing - nItemStart;
    const qint64 nHead = std::min<qint64>(nItemSize, kMaxBlockTextBytes);
    const QByteArray head = readRange(file, nItemStart, nHead);
    if (head.size() != nHead) {
        return ReadError::NoItemJson;  // the file changed under the reader
    }
    const QByteArray items = jsonArrayPrefix(head.constData(), nItemSize, kMaxBlockTextBytes);
    if (nItemSize > kMaxBlockTextBytes) {
        out.nSkippedItemJsonBytes = nItemSize - (items.size() - 1);
    }
    if (nItemSize <= kMaxBlockTextBytes && !shapesTextParses(items)) {
        out.bItemJsonDamaged = true;
        out.sItemJson = QStringLiteral("[]");
    } else {
        // Whole, NUL bytes included (the QByteArray overload would stop at the first one).
        out.sItemJson = QString::fromUtf8(items.constData(), items.size());
    }
    qint64 nFrame = nItemClosing + kMarkerSize;
    if (markerAt(file, nFrame, kMarkerDataJson)) {
        const qint64 nDataStart = nFrame + kMarkerSize;
        const qint64 nDataClosing = dataClosing(file, nDataStart);
        if (nDataClosing >= 0) {
            out.bHasDataJson = true;
            if (!readDataBlock(file, nDataStart, nDataClosing, true, out)) {
                return ReadError::DataJsonDamaged;
            }
            nFrame = nDataClosing + kMarkerSize;
        }
    }
    return takeFrame(file, nFrame, out);
}

ReadError parseCameraTrailer(const Source& file, qint64 nPngEnd, PhotoFileContent& out) {
    if (file.size() - nPngEnd - 1 < kFrameBytes) {
        return ReadError::NoTempData;
    }
    out.srcImageBytes = readRange(file, 0, nPngEnd);
    if (out.srcImageBytes.isEmpty()) {
        return ReadError::BadSourcePicture;
    }
    if (markerAt(file, nPngEnd, kMarkerDataJson)) {
        const qint64 nDataStart = nPngEnd + kMarkerSize;
        const qint64 nDataClosing = dataClosing(file, nDataStart);
        if (nDataClosing >= 0) {
            out.eVariant = Variant::CameraData;
            out.bHasDataJson = true;
            if (!readDataBlock(file, nDataStart, nDataClosing, false, out)) {
                return ReadError::DataJsonDamaged;
            }
            return takeFrame(file, nDataClosing + kMarkerSize, out);
        }
    }
    out.eVariant = Variant::CameraLegacy;
    char multiple = 0;
    if (!file.readAt(nPngEnd, &multiple, 1)) {
        return ReadError::NoTempData;
    }
    out.data.nMultiple = int(static_cast<unsigned char>(multiple));
    return takeFrame(file, nPngEnd + 1, out);
}

QString saveFailure(const QString& sWhat, const QString& sPath) {
    return sWhat + QLatin1Char(' ') + sPath;
}

// The injected failure as the file-system helper's step: the picture is the first piece written,
// the trailer the second.
int injectedFault(FileStore::WriteStep eStep, int nPiece) {
    switch (SaveStep(g_injectedSaveFailure.load())) {
        case SaveStep::Open:
            return eStep == FileStore::WriteStep::Create ? EACCES : 0;
        case SaveStep::WritePicture:
            return eStep == FileStore::WriteStep::Write && nPiece == 0 ? ENOSPC : 0;
        case SaveStep::WriteTrailer:
            return eStep == FileStore::WriteStep::Write && nPiece == 1 ? ENOSPC : 0;
        case SaveStep::Commit:
            return eStep == FileStore::WriteStep::Rename ? EIO : 0;
        case SaveStep::None:
            break;
    }
    return 0;
}

// The debug-log text of a failed write, by the step it failed at.
QString writeFailureLog(const FileStore::WriteResult& result, const QString& sPath) {
    const QString& sWhy = result.sFailure;
    if (sWhy.startsWith(QLatin1String("cannot create"))) {
        return saveFailure(QStringLiteral("文件打开失败"), sPath) + QStringLiteral(": ") + sWhy;
    }
    if (sWhy.startsWith(QLatin1String("cannot write")) ||
        sWhy.startsWith(QLatin1String("cannot sync"))) {
        return saveFailure(QStringLiteral("Failed to open PNG file for writing:"), sPath) +
               QStringLiteral(": ") + sWhy;
    }
    return saveFailure(QStringLiteral("Failed to save PNG file:"), sPath) + QStringLiteral(": ") +
           sWhy;
}

}  // namespace

ReadError parsePhoto(const Source& file, PhotoFileContent& out) {
    out.eVariant = Variant::Application;
    out.srcImageBytes.clear();
    out.sItemJson.clear();
    out.bHasDataJson = false;
    out.nSkippedItemJsonBytes = 0;
    out.nSkippedDataJsonBytes = 0;
    out.bItemJsonDamaged = false;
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

ReadError parsePhotoBytes(const QByteArray& file, PhotoFileContent& out) {
    return parsePhoto(MediaStructure::MemorySource(file.constData(), file.size()), out);
}

ReadError readPhotoFile(const QString& sPath, PhotoFileContent& out, FileStore::Stamp* pStamp) {
    // Only regular files: opening a FIFO would wait for a writer. Only the blocks are read, never
    // the file whole: a shapes block over the bound is not read past it.
    const MediaStructure::FileSource source(sPath);
    if (pStamp != nullptr) {
        *pStamp = FileStore::stampOfHandle(source.handle());
    }
    if (!source.isOpen()) {
        return ReadError::OpenFailed;
    }
    if (source.size() > kMaxFileSize) {
        return ReadError::FileTooLarge;
    }
    return parsePhoto(source, out);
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
        case ReadError::DataJsonDamaged:
            return QStringLiteral("Photo data text damaged: ") + sPath;
        case ReadError::SourceUnpaired:
        case ReadError::None:
            break;
    }
    return QString();
}

QByteArray jsonArrayPrefix(const char* text, qint64 nSize, qint64 nBound) {
    if (nSize <= nBound) {
        return QByteArray(text, int(nSize));
    }
    // Only the first nBound bytes are looked at: the elements that end within them are kept.
    const qint64 nEnd = nBound - 1;  // room for the closing "]"
    qint64 i = 0;
    while (i < nEnd && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) {
        ++i;
    }
    if (i >= nEnd || text[i] != '[') {
        return QByteArray("[]");
    }
    const qint64 nOpen = i;
    qint64 nLastElementEnd = -1;
    int nDepth = 0;
    bool bInString = false;
    bool bEscape = false;
    for (; i < nEnd; ++i) {
        const char c = text[i];
        if (bInString) {
            if (bEscape) {
                bEscape = false;
            } else if (c == '\\') {
                bEscape = true;
            } else if (c == '"') {
                bInString = false;
            }
            continue;
        }
        if (c == '"') {
            bInString = true;
        } else if (c == '[' || c == '{') {
            ++nDepth;
        } else if (c == ']' || c == '}') {
            if (--nDepth <= 0) {
                // The array closed within the bound: what follows it is not the shapes' text.
                return QByteArray(text + nOpen, int(i + 1 - nOpen));
            }
            if (nDepth == 1) {
                nLastElementEnd = i + 1;
            }
        }
    }
    if (nLastElementEnd < 0) {
        return QByteArray("[]");
    }
    return QByteArray(text + nOpen, int(nLastElementEnd - nOpen)) + ']';
}

QString skippedBlocksLog(const PhotoFileContent& content, const QString& sPath) {
    QStringList parts;
    if (content.nSkippedItemJsonBytes > 0) {
        parts << QStringLiteral(
                     "shapes block over %2 bytes: its last %1 bytes skipped, the shapes before "
                     "them read")
                     .arg(content.nSkippedItemJsonBytes)
                     .arg(kMaxBlockTextBytes);
    }
    if (content.nSkippedDataJsonBytes > 0) {
        parts << QStringLiteral(
                     "data block of %1 bytes skipped (over %2 bytes): default parameters kept")
                     .arg(content.nSkippedDataJsonBytes)
                     .arg(kMaxBlockTextBytes);
    }
    return parts.isEmpty() ? QString()
                           : parts.join(QStringLiteral("; ")) + QStringLiteral(": ") + sPath;
}

QImage decodeSourcePicture(const QByteArray& srcImageBytes) {
    return MediaStructure::decodePng(srcImageBytes);
}

bool isRadiometricPhoto(const QString& sPath) {
    const MediaStructure::FileSource source(sPath);
    if (!source.isOpen() || source.size() > kMaxFileSize) {
        return false;
    }
    // One walk of the displayed picture: an ordinary PNG is refused by its size after it, and
    // never read whole.
    PhotoFileContent content;
    return parsePhoto(source, content) == ReadError::None;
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
        itemJson.size() > kMaxBlockTextBytes || dataJson.size() > kMaxBlockTextBytes ||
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
                    QString* pWrittenPath, QString* pLog, const FileStore::Stamp* pReplacedStamp,
                    bool* pbChangedOnDisk) {
    if (pbChangedOnDisk != nullptr) {
        *pbChangedOnDisk = false;
    }
    QString sLog;
    QString sWritten;
    const QByteArray bytes = buildPhotoBytes(input);
    bool bOk = false;
    if (bytes.isEmpty()) {
        sLog = saveFailure(QStringLiteral("Photo data incomplete, not written:"), sPath);
    } else {
        const int nPicture = input.displayedPng.size();
        const QVector<QByteArray> pieces = {bytes.left(nPicture), bytes.mid(nPicture)};
        const FileStore::WriteResult result =
            eMode == SaveMode::ReplaceExisting
                ? FileStore::replaceFile(sPath, pieces, injectedFault, pReplacedStamp)
                : FileStore::writeNewFile(sPath, pieces, injectedFault);
        bOk = result.bOk;
        if (pbChangedOnDisk != nullptr) {
            *pbChangedOnDisk = result.bChangedOnDisk;
        }
        sWritten = result.sPath;
        if (!bOk) {
            sLog = writeFailureLog(result, sPath);
        }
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
                    SaveMode eMode, QString* pWrittenPath, QString* pLog,
                    const FileStore::Stamp* pReplacedStamp, bool* pbChangedOnDisk) {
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
    return writePhotoFile(sPath, input, eMode, pWrittenPath, pLog, pReplacedStamp, pbChangedOnDisk);
}

void injectSaveFailureForTest(SaveStep eStep) {
    g_injectedSaveFailure.store(int(eStep));
}

}  // namespace ThermalPhotoFile
