/*
 * Writes photo files from generated pictures and frames, then derives variants of their bytes for
 * reader tests. Each variant leaves the bytes it is given unchanged and returns new ones. Chunk
 * insertions rely on the data starting with a PNG, whose first 33 bytes stay in front. Two
 * variants return an empty array when the photo does not parse or the byte sought is not found.
 * The last function works on the disk, occupying time-stamped names before it runs a command.
 */
#include "view_cell_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

QImage makeSourcePicture(int nSeed) {
    QImage image(192, 256, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The seed shifts red and blue but not green: with seed 5, pixel (10, 20) is red 15,
            // green 20, blue 205.
            image.setPixel(x, y, qRgb((x + nSeed) % 256, y % 256, (x * y + nSeed) % 256));
        }
    }
    return image;
}

bool writePhotoFixture(const QString& sPath, const std::vector<uint8_t>& frame,
                       const QString& sItemJson, const PhotoDataParam& data, const QImage& source) {
    ThermalPhotoFile::PhotoWriteInput input;
    // Both sides grow by 1.25 from 192 x 256, so the displayed picture keeps the source's
    // proportions.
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

bool writeWholeFile(const QString& sPath, const QByteArray& bytes) {
    QFile file(sPath);
    // Opening truncates an existing file, and a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray withClaimingTextChunk(const QByteArray& png, quint32 nClaimed) {
    QByteArray chunk(8, '\0');
    for (int i = 0; i < 4; ++i) {
        // PNG lengths are big-endian: 0x7ffffff0 becomes 7f ff ff f0.
        chunk[i] = char((nClaimed >> (24 - 8 * i)) & 0xff);
    }
    chunk.replace(4, 4, "tEXt");
    // The explicit size keeps the zero byte that ends the keyword. Only 72 data bytes follow,
    // whatever length is claimed, and no checksum.
    chunk += QByteArray("Comment\0", 8) + QByteArray(64, 'x');
    return png.left(33) + chunk + png.mid(33);  // signature (8) + IHDR (25)
}

namespace {

QByteArray displayedPart(const QByteArray& photo) {
    return photo.left(int(MediaStructure::walkPng(photo, 0).nEnd));
}

}  // namespace

QByteArray photoWithClaimingText(const QByteArray& photo) {
    const QByteArray displayed = displayedPart(photo);
    // Only the leading PNG is altered; the rest of the photo follows it byte for byte.
    return withClaimingTextChunk(displayed, 0x7ffffff0u) + photo.mid(displayed.size());
}

QByteArray photoWithUndecodablePicture(const QByteArray& photo) {
    ThermalPhotoFile::PhotoFileContent content;
    if (ThermalPhotoFile::parsePhotoBytes(photo, content) != ThermalPhotoFile::ReadError::None) {
        return QByteArray();
    }
    QByteArray source = content.srcImageBytes;
    const int nIdat = source.indexOf("IDAT");
    // Overwrites at most 20 bytes right after the chunk type, starting with the zlib header.
    // Stopping 16 bytes before the end spares the closing IEND chunk (12 bytes) and the checksum
    // before it (4).
    for (int i = nIdat + 4; i < nIdat + 24 && i < source.size() - 16; ++i) {
        source[i] = char(0xff);
    }
    ThermalPhotoFile::PhotoWriteInput input;
    input.displayedPng = displayedPart(photo);
    input.srcImageBytes = source;
    input.sItemJson = content.sItemJson;
    input.data = content.data;
    input.tempFrame = content.tempFrame;
    // Rebuilding the photo from its parts lets the writer lay out the file around the altered
    // picture.
    return ThermalPhotoFile::buildPhotoBytes(input);
}

QByteArray photoWithTextByte(const QByteArray& photo, const char* marker, char from, char to) {
    const int nAt = photo.indexOf(marker) + ThermalPhotoFile::kMarkerSize;
    const int i = photo.indexOf(from, nAt);
    // The same marker opens and closes the block, so a match at or past the second one lies
    // outside the text. A missing opening marker leaves nAt one below kMarkerSize; a missing
    // closing one gives -1, which fails the last test.
    if (nAt < ThermalPhotoFile::kMarkerSize || i < 0 || i >= photo.indexOf(marker, nAt)) {
        return QByteArray();
    }
    QByteArray out = photo;
    out[i] = to;
    return out;
}

QByteArray photoWithEmptyChunks(const QByteArray& photo, int nChunks) {
    // Length 0, a private ancillary type, and a CRC the walk does not check.
    static const char kChunk[12] = {0, 0, 0, 0, 'p', 'r', 'V', 't', 0x12, 0x34, 0x56, 0x78};
    QByteArray out;
    out.reserve(photo.size() + 12 * nChunks);
    out += photo.left(33);  // signature (8) + IHDR (25)
    for (int i = 0; i < nChunks; ++i) {
        // The size is passed because the chunk starts with zero bytes, which would end a C string
        // at once.
        out.append(kChunk, sizeof(kChunk));
    }
    out += photo.mid(33);
    return out;
}

QByteArray photoWithShapes(const QByteArray& photo, int nShapes) {
    const QByteArray one = R"({"id":1,"type":"P","x":20,"y":30},)";
    QByteArray shapes;
    shapes.reserve(one.size() * nShapes + 2);
    shapes += '[';
    // Each repeated shape carries its own trailing comma, so the last shape can close the array:
    // nShapes 3 gives two with id 1, then id 2.
    shapes += one.repeated(nShapes - 1);
    shapes += R"({"id":2,"type":"P","x":21,"y":31}])";
    const QByteArray marker(ThermalPhotoFile::kMarkerItemJson);
    const int nAt = photo.indexOf(marker) + marker.size();
    const int nEnd = photo.indexOf(marker, nAt);
    QByteArray out = photo;
    return out.replace(nAt, nEnd - nAt, shapes);
}

QStringList writeAmongTakenNames(const QString& sDir, const QString& sPrefix,
                                 const QString& sSuffix, const std::function<void()>& write) {
    constexpr int kTakenSeconds = 3;
    QDir().mkpath(sDir);
    for (int nTry = 0; nTry < 20; ++nTry) {
        // Taken before the names are occupied, so that a failed try can remove both the premade
        // files and the command's output.
        const QStringList listBefore = QDir(sDir).entryList(QDir::Files);
        const QDateTime start = QDateTime::currentDateTime();
        QStringList listTaken;
        for (int s = 0; s < kTakenSeconds; ++s) {
            listTaken << sDir + QLatin1Char('/') + sPrefix +
                             start.addSecs(s).toString(QStringLiteral("yyyyMMddhhmmss")) + sSuffix;
            // Closed at the end of each pass, so the content is on disk before the command runs.
            QFile file(listTaken.last());
            if (!file.open(QIODevice::WriteOnly) || file.write("premade") != 7) {
                return {};
            }
        }
        write();
        // The command ran in one of the taken seconds when the clock has not left them yet.
        const qint64 nSecondsLater =
            QDateTime::currentDateTime().toSecsSinceEpoch() - start.toSecsSinceEpoch();
        // Whole seconds are compared: a start at 10:00:00.9 takes seconds 00 to 02, so an end at
        // 10:00:02.5 counts 2 and is accepted, while 10:00:03.0 counts 3 and is retried.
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
