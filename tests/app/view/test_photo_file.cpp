// Radiometric photo files on disk: round trips of every variant, a table of hostile files, and
// saves that fail at each step without touching the file they were replacing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>
#include <sys/stat.h>

#include "MediaStructure.h"
#include "ThermalPhotoFile.h"

using namespace ThermalPhotoFile;

namespace {

// One pixel differs from the rest, so the picture is not entirely uniform. Tests that check the
// fill colour read pixel (5, 5).
QByteArray pngOf(int nWidth, int nHeight, QRgb color) {
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    image.fill(color);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    return encodePng(image);
}

// A frame whose values differ from pixel to pixel, so a frame read from the wrong offset shows.
QByteArray rampFrame() {
    QByteArray frame(kFrameBytes, '\0');
    for (int i = 0; i < kFrameBytes / 2; ++i) {
        // Raw values run from 17000 to 21999 in steps of 7, and as 7 and 5000 share no factor a
        // value comes back after 5000 pixels at the earliest.
        const quint16 raw = quint16(17000 + (i * 7) % 5000);
        // Low byte first: 17000 is 0x4268 and is stored as 68 42.
        frame[2 * i] = char(raw & 0xff);
        frame[2 * i + 1] = char(raw >> 8);
    }
    return frame;
}

// Two pixels reading 4.0 and 0.07 degrees spell "IEND"; markers are written at pixel boundaries
// too. A reader that searches the file finds them in the frame.
QByteArray frameSpelling(const QByteArray& text, int nCopies) {
    QByteArray frame = rampFrame();
    for (int i = 0; i < nCopies; ++i) {
        // Replaces as many bytes as it writes, so the frame keeps its length. The offsets 1000,
        // 21000, 41000 and so on are even and therefore start a pixel.
        frame.replace(1000 + i * 20000, text.size(), text);
    }
    return frame;
}

// Kept with its indentation and final newline, because the text is compared after reading exactly
// as it was written.
const char kShapesJson[] =
    "[\n    {\n        \"type\": 1,\n        \"index\": 1,\n        \"rect\": [10, 20, 30, 40]\n"
    "    }\n]\n";

// A complete input that the writer accepts; tests change one part of it. The shown picture is red
// and the source blue, so mixing them up is noticed.
PhotoWriteInput sampleInput(const QByteArray& frame = rampFrame()) {
    PhotoWriteInput input;
    input.displayedPng = pngOf(240, 320, qRgb(200, 40, 40));
    input.srcImageBytes = pngOf(240, 320, qRgb(20, 20, 180));
    input.sItemJson = QString::fromUtf8(kShapesJson);
    input.tempFrame = frame;
    input.data.nMultiple = 2;
    input.data.nColorizeId = 7;
    input.data.bIsUseRuler = true;
    input.data.nTempUnitIdRuler = 2;
    input.data.fMaxTempRuler = 98.6f;
    input.data.fMinTempRuler = -4.25f;
    input.data.nGain = 0;
    input.data.fCorrectDist = 0.3f;
    input.data.fCorrectEms = 0.95f;
    input.data.fCorrectTa = 21.5f;
    input.data.sDeviceType = QStringLiteral("Lx48");
    return input;
}

// Compares all eleven fields, floats for exact equality: a value must survive the way through JSON
// without losing a bit.
void expectSameData(const PhotoDataParam& a, const PhotoDataParam& b) {
    EXPECT_EQ(a.nMultiple, b.nMultiple);
    EXPECT_EQ(a.nColorizeId, b.nColorizeId);
    EXPECT_EQ(a.bIsUseRuler, b.bIsUseRuler);
    EXPECT_EQ(a.nTempUnitIdRuler, b.nTempUnitIdRuler);
    EXPECT_EQ(a.fMaxTempRuler, b.fMaxTempRuler);
    EXPECT_EQ(a.fMinTempRuler, b.fMinTempRuler);
    EXPECT_EQ(a.nGain, b.nGain);
    EXPECT_EQ(a.fCorrectDist, b.fCorrectDist);
    EXPECT_EQ(a.fCorrectEms, b.fCorrectEms);
    EXPECT_EQ(a.fCorrectTa, b.fCorrectTa);
    EXPECT_EQ(a.sDeviceType, b.sDeviceType);
}

// The same marker opens and closes a block, so there is no separate end marker and no length
// field.
QByteArray block(const char* marker, const QByteArray& content) {
    return QByteArray(marker, kMarkerSize) + content + QByteArray(marker, kMarkerSize);
}

// `photo` with the text of its `marker` block replaced by `text`.
QByteArray withBlockText(const QByteArray& photo, const char* marker, const QByteArray& text) {
    // Works on the first occurrence of the marker, so the block has to come before a frame that
    // spells the same marker. The photo must hold both markers.
    const int nAt = photo.indexOf(marker) + kMarkerSize;
    // The change is made to a copy, and callers go on using the sound photo.
    return QByteArray(photo).replace(nAt, photo.indexOf(marker, nAt) - nAt, text);
}

QByteArray readAll(const QString& sPath) {
    QFile file(sPath);
    // A file that cannot be opened gives the same empty result as an empty file, so callers
    // compare with bytes known not to be empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& sPath, const QByteArray& bytes) {
    // WriteOnly truncates an existing file, so one path can serve several cases in a row.
    QFile file(sPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class PhotoFileTest : public ::testing::Test {
protected:
    // The injected failure outlives the test that sets it. Without this reset a test that stops at
    // an ASSERT would make the saves of later tests fail.
    void TearDown() override { injectSaveFailureForTest(SaveStep::None); }
    QString path(const QString& sName) const { return m_dir.path() + QLatin1Char('/') + sName; }
    QStringList entries() const {
        // Hidden files are listed too, so a temporary file with a leading dot that a failed save
        // left behind is seen.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Each test gets a directory of its own, which is removed together with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(PhotoFileTest, WrittenPhotoReadsBackWithFrameShapesAndAllKeys) {
    const PhotoWriteInput input = sampleInput();
    QString sWritten;
    ASSERT_TRUE(writePhotoFile(path("a.png"), input, SaveMode::ReplaceExisting, &sWritten));
    EXPECT_EQ(sWritten, path("a.png"));

    // Any image viewer shows the displayed picture.
    const QImage shown(path("a.png"));
    // An image reader stops at the picture's IEND chunk, so the blocks and the frame behind it do
    // not disturb it.
    EXPECT_EQ(shown.size(), QSize(240, 320));
    EXPECT_EQ(shown.pixel(5, 5), qRgb(200, 40, 40));

    PhotoFileContent content;
    content.data = PhotoDataParam();
    ASSERT_EQ(readPhotoFile(path("a.png"), content), ReadError::None);
    EXPECT_EQ(content.eVariant, Variant::Application);
    EXPECT_TRUE(content.bHasDataJson);
    EXPECT_EQ(content.tempFrame, input.tempFrame);
    EXPECT_EQ(content.srcImageBytes, input.srcImageBytes);
    EXPECT_EQ(content.sItemJson, input.sItemJson);
    expectSameData(content.data, input.data);
    // Blue is the source picture's colour; red here would mean that the shown picture had been
    // stored in its place.
    EXPECT_EQ(decodeSourcePicture(content.srcImageBytes).pixel(5, 5), qRgb(20, 20, 180));
    EXPECT_TRUE(isRadiometricPhoto(path("a.png")));

    // The data block: all eleven keys, floats widened with their single-precision rounding.
    const QByteArray text = dataJsonText(input.data);
    // Looks for the exact bytes, markers included, so the spacing and number format of the text
    // are checked and not just its meaning.
    EXPECT_TRUE(readAll(path("a.png")).contains(block(kMarkerDataJson, text)));
    // 0.3f is not exactly 0.3. Widened to double it prints with these digits, and reading them
    // back gives the same float.
    EXPECT_TRUE(text.contains("\"correct_dist\": 0.30000001192092896")) << text.constData();
    const QJsonObject obj = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(obj.size(), 11);
    EXPECT_EQ(obj.value("isuse_ruler"), QJsonValue(true));
    EXPECT_EQ(obj.value("device_type"), QJsonValue("Lx48"));
    // A device of no known type leaves its key out.
    PhotoDataParam unknown;
    // Leaving the key out is different from writing an empty string: the reader then keeps the
    // default.
    EXPECT_FALSE(QJsonDocument::fromJson(dataJsonText(unknown)).object().contains("device_type"));
}

TEST_F(PhotoFileTest, ShapesTextReadsBackWholeWhateverItsCharacters) {
    // The array form keeps the NUL and sizeof counts past it: 16 characters without the closing
    // terminator. As a plain C string the text would end after 11.
    static const char kNulInside[] = "[{\"name\":\"a\0b\"}]";
    const QString cases[] = {
        QString::fromUtf8(kNulInside, sizeof(kNulInside) - 1),
        QString::fromUtf8("[{\"name\":\"点 ℃\"}]"),
    };
    for (const QString& sText : cases) {
        PhotoWriteInput input = sampleInput();
        input.sItemJson = sText;
        const QByteArray bytes = buildPhotoBytes(input);
        ASSERT_FALSE(bytes.isEmpty()) << qPrintable(sText);
        PhotoFileContent content;
        ASSERT_EQ(parsePhotoBytes(bytes, content), ReadError::None);
        // The size is compared on its own so that a text cut at the NUL shows how much was lost.
        EXPECT_EQ(content.sItemJson.size(), sText.size());
        EXPECT_EQ(content.sItemJson, sText);
    }
}

TEST_F(PhotoFileTest, SaveInPlaceKeepsSourceAndFrame) {
    const PhotoWriteInput input = sampleInput();
    ASSERT_TRUE(writePhotoFile(path("a.png"), input, SaveMode::ReplaceExisting));

    // As the view cell saves: read the file, then write it again over itself with a new picture.
    PhotoFileContent read;
    ASSERT_EQ(readPhotoFile(path("a.png"), read), ReadError::None);
    PhotoWriteInput again;
    // Source picture and frame go back as the bytes that were read. Decoding and encoding them
    // again could change the file a little with each save.
    again.srcImageBytes = read.srcImageBytes;
    again.tempFrame = read.tempFrame;
    again.sItemJson = QStringLiteral("[]\n");
    again.data = read.data;
    // The shown picture is loaded completely from this path before the call, so replacing the file
    // cannot disturb it.
    ASSERT_TRUE(writePhotoFile(path("a.png"), QImage(path("a.png")).mirrored(), again,
                               SaveMode::ReplaceExisting));

    PhotoFileContent reread;
    ASSERT_EQ(readPhotoFile(path("a.png"), reread), ReadError::None);
    // The new picture is mirrored and the shapes are gone, yet the source is still the first one,
    // byte for byte.
    EXPECT_EQ(reread.srcImageBytes, input.srcImageBytes);
    EXPECT_EQ(reread.tempFrame, input.tempFrame);
    EXPECT_EQ(reread.sItemJson, QStringLiteral("[]\n"));
    expectSameData(reread.data, input.data);
    EXPECT_EQ(entries(), QStringList{"a.png"});
}

TEST_F(PhotoFileTest, CameraPhotosReadAndSaveAsApplicationPhotos) {
    const QByteArray cameraPng = pngOf(256, 192, qRgb(90, 90, 90));
    // The frame ends in "IEND": only a walk of the PNG finds the picture's real end.
    const QByteArray frame = frameSpelling(QByteArray("IEND\xae\x42\x60\x82", 8), 4);

    // Legacy: one "multiple" byte between the picture and the frame.
    ASSERT_TRUE(writeBytes(path("legacy.png"), cameraPng + QByteArray(1, '\x05') + frame));
    PhotoFileContent legacy;
    ASSERT_EQ(readPhotoFile(path("legacy.png"), legacy), ReadError::None);
    EXPECT_EQ(legacy.eVariant, Variant::CameraLegacy);
    // The single byte 0x05 between picture and frame is read as the multiple.
    EXPECT_EQ(legacy.data.nMultiple, 5);
    EXPECT_EQ(legacy.srcImageBytes, cameraPng);
    // Had the reader stopped at an "IEND" inside the frame, picture and frame would both be cut at
    // the wrong place.
    EXPECT_EQ(legacy.tempFrame, frame);
    EXPECT_TRUE(isRadiometricPhoto(path("legacy.png")));

    // Saving it embeds the camera's whole PNG as the source picture and keeps multiple 5.
    PhotoWriteInput input;
    input.srcImageBytes = legacy.srcImageBytes;
    input.tempFrame = legacy.tempFrame;
    input.data = legacy.data;
    // The pixels of this image are never set; what it shows does not matter, as the test looks at
    // the embedded parts.
    ASSERT_TRUE(writePhotoFile(path("saved.png"), QImage(240, 320, QImage::Format_ARGB32), input,
                               SaveMode::ReplaceExisting));
    PhotoFileContent saved;
    ASSERT_EQ(readPhotoFile(path("saved.png"), saved), ReadError::None);
    EXPECT_EQ(saved.eVariant, Variant::Application);
    // The camera picture is embedded without being scaled or encoded again: it stays 256 x 192
    // beside a shown picture of 240 x 320.
    EXPECT_EQ(saved.srcImageBytes, cameraPng);
    EXPECT_EQ(saved.tempFrame, frame);
    EXPECT_EQ(saved.data.nMultiple, 5);

    // With a data block: the camera keys are read, the ruler keys are not.
    const QByteArray json =
        "{\"multiple\": 3, \"colorize_id\": 4, \"gain\": 0, \"correct_dist\": 1.5, "
        "\"correct_ems\": 0.9, \"correct_ta\": 30, \"device_type\": \"RV227New\", "
        "\"isuse_ruler\": true, \"tempunit_id_ruler\": 1, \"maxtemp_ruler\": 50}";
    ASSERT_TRUE(writeBytes(path("data.png"), cameraPng + block(kMarkerDataJson, json) + frame));
    PhotoFileContent data;
    ASSERT_EQ(readPhotoFile(path("data.png"), data), ReadError::None);
    EXPECT_EQ(data.eVariant, Variant::CameraData);
    EXPECT_EQ(data.tempFrame, frame);
    // Starts from the defaults, so the ruler keys in the text above (true, 1 and 50) would show as
    // a difference if the reader took them from a camera photo.
    PhotoDataParam expected;
    expected.nMultiple = 3;
    expected.nColorizeId = 4;
    expected.nGain = 0;
    expected.fCorrectDist = 1.5f;
    expected.fCorrectEms = 0.9f;
    expected.fCorrectTa = 30.0f;
    expected.sDeviceType = QStringLiteral("RV227New");
    expectSameData(data.data, expected);
}

TEST_F(PhotoFileTest, BlocksAreFoundByStructureNotBySearch) {
    // Frames that spell every marker and "IEND" read right in every layout; a file without its
    // data block takes the frame right after the shapes.
    const QByteArray spelled = frameSpelling(kMarkerImageSrc, 1)
                                   .replace(30000, kMarkerSize, kMarkerItemJson)
                                   .replace(50000, kMarkerSize, kMarkerDataJson)
                                   .replace(70000, 4, "IEND");
    const PhotoWriteInput input = sampleInput(spelled);
    const QByteArray full = buildPhotoBytes(input);
    ASSERT_FALSE(full.isEmpty());
    PhotoFileContent content;
    ASSERT_EQ(parsePhotoBytes(full, content), ReadError::None);
    // Markers inside the frame are plain temperature data. The reader must have used up its blocks
    // in order before it comes to them.
    EXPECT_EQ(content.tempFrame, spelled);
    EXPECT_EQ(content.sItemJson, input.sItemJson);

    // Put together by hand, since the writer adds a data block. After the shapes the reader meets
    // bytes that are not the data marker and has to take them as the start of the frame.
    const QByteArray noData = input.displayedPng + block(kMarkerImageSrc, input.srcImageBytes) +
                              block(kMarkerItemJson, kShapesJson) + spelled;
    PhotoFileContent old;
    // Set before parsing: keys the file does not have leave the caller's values alone, so a caller
    // can fill in its own first.
    old.data.fCorrectEms = 0.5f;
    ASSERT_EQ(parsePhotoBytes(noData, old), ReadError::None);
    EXPECT_FALSE(old.bHasDataJson);
    EXPECT_EQ(old.tempFrame, spelled);
    EXPECT_EQ(old.data.fCorrectEms, 0.5f);  // the caller's default stays
}

TEST_F(PhotoFileTest, WriterRefusesTextsThatWouldEndTheirBlockEarly) {
    // The reader ends a block at the first closing marker, so a text holding the marker, or ending
    // in a part of it that the closing marker completes, could not be read back as written.
    struct Case {
        const char* name;
        QString sItemJson;
        QString sDeviceType;
        bool bWritten;
    };
    // With "[]HVItmeJson" the closing marker adds "HV", so a marker is complete at offset 2 and
    // the text would read back as "[]". With "[]HV" the bytes become "[]HVHVItmeJsonHV", where the
    // first complete marker is at offset 4, the true end.
    const std::vector<Case> cases = {
        {"plain", QStringLiteral("[]"), QStringLiteral("Lx48"), true},
        {"shapes holding the marker", QStringLiteral("[\"HVItmeJsonHV\"]"), QString(), false},
        {"shapes ending in the marker's head", QStringLiteral("[]HVItmeJson"), QString(), false},
        // Written and found whole (the data and frame after it read back), though not JSON.
        {"shapes ending in its first letters", QStringLiteral("[]HV"), QString(), true},
        {"device type holding the data marker", QString(), QStringLiteral("HVDataJsonHV"), false},
    };
    for (const Case& c : cases) {
        PhotoWriteInput input = sampleInput();
        // A null string means that the case keeps the sample's shapes. That is not the same as an
        // empty one, which would be written.
        if (!c.sItemJson.isNull()) {
            input.sItemJson = c.sItemJson;
        }
        input.data.sDeviceType = c.sDeviceType;
        const QByteArray bytes = buildPhotoBytes(input);
        // An empty result is how the writer refuses; it never hands out part of a photo.
        EXPECT_EQ(!bytes.isEmpty(), c.bWritten) << c.name;
        if (!bytes.isEmpty()) {
            PhotoFileContent content;
            ASSERT_EQ(parsePhotoBytes(bytes, content), ReadError::None) << c.name;
            // "[]HV" is found whole but is no JSON, so it is reported as damaged. No other
            // accepted case may end up here.
            if (content.bItemJsonDamaged) {
                EXPECT_EQ(c.sItemJson, QStringLiteral("[]HV"));
            } else {
                EXPECT_EQ(content.sItemJson, input.sItemJson) << c.name;
            }
            // Data and frame lie behind the shapes, so they read right only if the shapes block
            // ended where it should.
            expectSameData(content.data, input.data);
            EXPECT_EQ(content.tempFrame, input.tempFrame) << c.name;
        }
    }
}

// The bytes come from a function so that each file is built when its case runs. The lambdas refer
// to locals of the test and must not outlive it.
struct HostileCase {
    const char* name;
    std::function<QByteArray()> bytes;
    ReadError expected;
};

// Overwrites the length of the first chunk, highest byte first as PNG stores it. The argument is a
// copy, so the caller's picture stays sound.
QByteArray withChunkLength(QByteArray png, quint32 nLength) {
    // The IHDR chunk's length field sits right after the signature.
    png[8] = char(nLength >> 24);
    png[9] = char(nLength >> 16);
    png[10] = char(nLength >> 8);
    png[11] = char(nLength);
    return png;
}

QByteArray withDeclaredSize(QByteArray png, quint32 nWidth, quint32 nHeight) {
    for (int i = 0; i < 4; ++i) {
        // Width is at bytes 16 to 19 and height at 20 to 23: 8 bytes of signature, 4 of length and
        // 4 of type come first. 1 << 20 becomes 00 10 00 00. The chunk's CRC is left as it was.
        png[16 + i] = char(nWidth >> (24 - 8 * i));
        png[20 + i] = char(nHeight >> (24 - 8 * i));
    }
    return png;
}

TEST_F(PhotoFileTest, HostileFilesAreRefusedWithTheirReason) {
    const PhotoWriteInput in = sampleInput();
    const QByteArray shown = in.displayedPng;
    const QByteArray items = block(kMarkerItemJson, kShapesJson);
    const QByteArray data = block(kMarkerDataJson, dataJsonText(in.data));
    const QByteArray frame = in.tempFrame;
    const QByteArray src = block(kMarkerImageSrc, in.srcImageBytes);
    const QByteArray camera = pngOf(256, 192, qRgb(9, 9, 9));
    // A case damages one part and keeps the rest sound, so the expected reason names that part.
    // 0x7ffffff0 is a length PNG allows but the file does not have, while 0xfffffff0 is over the
    // format's limit of 2^31 - 1 and negative as a signed int. The IEND chunk is 12 bytes long, so
    // taking 12 off the picture removes just that chunk.
    const std::vector<HostileCase> cases = {
        {"empty", [] { return QByteArray(); }, ReadError::NotPng},
        {"not a PNG", [&] { return QByteArray(200000, 'x'); }, ReadError::NotPng},
        {"chunk length past the end",
         [&] { return withChunkLength(shown, 0x7ffffff0) + src + items + data + frame; },
         ReadError::NotPng},
        {"chunk length over PNG's limit",
         [&] { return withChunkLength(shown, 0xfffffff0) + src + items + data + frame; },
         ReadError::NotPng},
        {"picture cut before IEND", [&] { return shown.left(shown.size() - 12); },
         ReadError::NotPng},
        {"one source marker",
         [&] {
             // The source marker opens and never comes again, so the source picture has no end.
             return shown + QByteArray(kMarkerImageSrc, kMarkerSize) + in.srcImageBytes + items +
                    data + frame;
         },
         ReadError::SourceUnpaired},
        {"source not a PNG",
         [&] { return shown + block(kMarkerImageSrc, "GIF89a....") + items + data + frame; },
         ReadError::BadSourcePicture},
        {"source of absurd declared size",
         [&] {
             // The picture is small and claims about a million pixels on each side. It has to be
             // refused by its header, before a decoder reserves memory for it.
             return shown +
                    block(kMarkerImageSrc, withDeclaredSize(in.srcImageBytes, 1 << 20, 1 << 20)) +
                    items + data + frame;
         },
         ReadError::BadSourcePicture},
        {"camera picture of absurd declared size",
         [&] { return withDeclaredSize(camera, 0x7fffffff, 2) + '\x01' + frame; },
         ReadError::BadSourcePicture},
        {"no shapes block", [&] { return shown + src + data + frame; }, ReadError::NoItemJson},
        {"shapes block never closed",
         [&] { return shown + src + QByteArray(kMarkerItemJson, kMarkerSize) + "[]" + frame; },
         ReadError::NoItemJson},
        {"exactly one frame after the source",
         [&] {
             // Shapes, data and the cut frame together are exactly one frame long. A reader that
             // counts all bytes behind the source as temperatures would accept this; the count has
             // to start after the data block.
             return shown + src + items + data +
                    frame.left(kFrameBytes - items.size() - data.size());
         },
         ReadError::NoTempData},
        {"frame one byte short",
         [&] { return shown + src + items + data + frame.left(kFrameBytes - 1); },
         ReadError::NoTempData},
        {"legacy frame one byte short",
         [&] { return camera + '\x01' + frame.left(kFrameBytes - 1); }, ReadError::NoTempData},
        {"camera data frame short", [&] { return camera + data + frame.left(kFrameBytes - 10); },
         ReadError::NoTempData},
        {"plain PNG", [&] { return camera; }, ReadError::NoTempData},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sPath = path(QStringLiteral("hostile.png"));
        ASSERT_TRUE(writeBytes(sPath, c.bytes()));
        PhotoFileContent content;
        EXPECT_EQ(readPhotoFile(sPath, content), c.expected);
        // A refusal leaves no frame in the content, so a caller that misses the error does not get
        // half-read temperatures.
        EXPECT_TRUE(content.tempFrame.isEmpty());
        // The quick test has to agree with the full reader, or a library would list photos that do
        // not open.
        EXPECT_FALSE(isRadiometricPhoto(sPath));
        QFile::remove(sPath);
    }
}

TEST_F(PhotoFileTest, MissingOversizeAndReadOnlyFiles) {
    PhotoFileContent content;
    EXPECT_EQ(readPhotoFile(path("missing.png"), content), ReadError::OpenFailed);
    EXPECT_FALSE(isRadiometricPhoto(path("missing.png")));
    // Opening for writing would have created the missing file.
    EXPECT_TRUE(entries().isEmpty());  // a test never creates the file it looks at
    // A directory exists and has a path like a file, but is refused as one that cannot be opened.
    EXPECT_EQ(readPhotoFile(m_dir.path(), content), ReadError::OpenFailed);
    // A FIFO among the photos would block an open until someone writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.png")).constData(), 0644), 0);
    EXPECT_EQ(readPhotoFile(path("fifo.png"), content), ReadError::OpenFailed);
    EXPECT_FALSE(isRadiometricPhoto(path("fifo.png")));
    QFile::remove(path("fifo.png"));
    EXPECT_EQ(readErrorLog(ReadError::OpenFailed, "x.png"), "Failed to open PNG file: x.png");

    // A valid photo grown past the cap (sparse, so the test writes little) is refused.
    ASSERT_TRUE(writePhotoFile(path("big.png"), sampleInput(), SaveMode::ReplaceExisting));
    {
        // The inner block closes the file before it is read again below.
        QFile big(path("big.png"));
        // One byte over the cap. The photo at its front is sound, so its size is the sole reason
        // to refuse it.
        ASSERT_TRUE(big.resize(kMaxFileSize + 1));
    }
    EXPECT_EQ(readPhotoFile(path("big.png"), content), ReadError::FileTooLarge);
    EXPECT_FALSE(isRadiometricPhoto(path("big.png")));

    // A read-only photo reads.
    ASSERT_TRUE(writePhotoFile(path("ro.png"), sampleInput(), SaveMode::ReplaceExisting));
    // Without write permission an open for reading and writing fails for an ordinary user, so this
    // shows that reading asks for no more than it needs.
    ASSERT_TRUE(QFile::setPermissions(path("ro.png"), QFile::ReadOwner | QFile::ReadGroup));
    EXPECT_EQ(readPhotoFile(path("ro.png"), content), ReadError::None);
    EXPECT_TRUE(isRadiometricPhoto(path("ro.png")));
}

TEST_F(PhotoFileTest, DataJsonValuesOutOfRangeKeepTheDefault) {
    struct Case {
        const char* json;
        // Changes the defaults into what the case expects; an empty function means that all of
        // them stay.
        std::function<void(PhotoDataParam&)> expect;  // applied to the defaults
    };
    // 1e40 and 1e39 are finite as doubles but beyond the largest float, about 3.4e38, so a bare
    // cast would not keep them. -300 is below absolute zero. The last case holds values that are
    // accepted, among them 255 for the multiple and 9 for the palette, while 10 is refused.
    const std::vector<Case> cases = {
        {"{\"multiple\": 1e300, \"colorize_id\": 10, \"gain\": -1, \"tempunit_id_ruler\": 3}",
         [](PhotoDataParam&) {}},
        {"{\"correct_dist\": 1e40, \"correct_ems\": 0, \"correct_ta\": -300, "
         "\"maxtemp_ruler\": 1e39, \"mintemp_ruler\": -1e39}",
         [](PhotoDataParam&) {}},
        // A wrong type reads as 0 / false / empty, as the format always has.
        {"{\"multiple\": \"7\", \"colorize_id\": 2.5, \"isuse_ruler\": 1, "
         "\"device_type\": 5, \"correct_ta\": \"hot\"}",
         [](PhotoDataParam& d) {
             d.nMultiple = 0;
             d.nColorizeId = 0;
             d.fCorrectTa = 0.0f;
         }},
        // A wrong type whose zero is outside the range keeps the default.
        {"{\"correct_ems\": \"x\"}", [](PhotoDataParam&) {}},
        {"{\"multiple\": 255, \"colorize_id\": 9, \"correct_ems\": 1, \"correct_ta\": -40}",
         [](PhotoDataParam& d) {
             d.nMultiple = 255;
             d.nColorizeId = 9;
             d.fCorrectEms = 1.0f;
             d.fCorrectTa = -40.0f;
         }},
    };
    const PhotoWriteInput in = sampleInput();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Assembled by hand because the writer could not produce these values from a
        // PhotoDataParam. The order of the parts is the one the reader walks.
        const QByteArray bytes = in.displayedPng + block(kMarkerImageSrc, in.srcImageBytes) +
                                 block(kMarkerItemJson, "[]") + block(kMarkerDataJson, c.json) +
                                 in.tempFrame;
        PhotoFileContent content;
        ASSERT_EQ(parsePhotoBytes(bytes, content), ReadError::None);
        PhotoDataParam expected;
        // Applied to a fresh set of defaults in each round, so no case inherits the changes of the
        // one before.
        c.expect(expected);
        expectSameData(content.data, expected);
    }
}

// A text that does not parse is a damaged file, not one without keys: a damaged data text refuses
// the photo (its temperatures would be measured with parameters that are not its own), a damaged
// shapes text is told and reads no shape.
TEST_F(PhotoFileTest, TextsThatDoNotParseAreToldNotTakenForDefaults) {
    PhotoWriteInput in = sampleInput();
    in.data.fCorrectEms = 0.5f;
    in.sItemJson = QStringLiteral(R"([{"id":1,"type":"P","x":20,"y":30}])");
    const QByteArray sound = buildPhotoBytes(in);
    ASSERT_FALSE(sound.isEmpty());
    // Position of the first byte of the text, just behind the opening marker; the search in
    // withByte() starts from here.
    const int nData = sound.indexOf(kMarkerDataJson) + kMarkerSize;
    const int nItems = sound.indexOf(kMarkerItemJson) + kMarkerSize;
    // Changes the first matching byte from there on, in a copy, so markers and lengths stay right
    // and the text alone is damaged.
    const auto withByte = [&](int nFrom, char from, char to) {
        QByteArray bytes = sound;
        const int i = bytes.indexOf(from, nFrom);
        bytes[i] = to;
        return bytes;
    };
    // A camera photo has no shapes and no source block, so its data text is read on another path
    // and needs a case of its own.
    QByteArray camera = in.displayedPng + block(kMarkerDataJson, "{\"correct_ems\";0.5}");
    camera += in.tempFrame;
    const struct {
        const char* what;
        QByteArray bytes;
        ReadError expected;
        bool bShapesDamaged;
    } cases[] = {
        {"sound", sound, ReadError::None, false},
        {"data text: one ':' become ';'", withByte(nData, ':', ';'), ReadError::DataJsonDamaged,
         false},
        {"data text: an array", withBlockText(sound, kMarkerDataJson, "[1, 2]"),
         ReadError::DataJsonDamaged, false},
        {"data text: cut", withBlockText(sound, kMarkerDataJson, "{\"correct_ems\": 0.5"),
         ReadError::DataJsonDamaged, false},
        {"camera photo's data text", camera, ReadError::DataJsonDamaged, false},
        {"shapes text: one ':' become ';'", withByte(nItems, ':', ';'), ReadError::None, true},
        {"shapes text: an object", withBlockText(sound, kMarkerItemJson, "{}"), ReadError::None,
         true},
        {"shapes text: a NUL first", withBlockText(sound, kMarkerItemJson, QByteArray("\0[]", 3)),
         ReadError::None, true},
        {"shapes text: blank", withBlockText(sound, kMarkerItemJson, " \n"), ReadError::None,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PhotoFileContent content;
        ASSERT_EQ(parsePhotoBytes(c.bytes, content), c.expected);
        if (c.expected != ReadError::None) {
            EXPECT_FALSE(readErrorLog(c.expected, "p.png").isEmpty());
            // For a refused photo the reason and its message are all there is to check.
            continue;
        }
        EXPECT_EQ(content.bItemJsonDamaged, c.bShapesDamaged);
        // A photo with damaged shapes opens but is not whole, so a caller can tell it from one
        // that never had shapes.
        EXPECT_EQ(content.isWhole(), !c.bShapesDamaged);
        // Damage to the shapes does not reach the data block: 0.5 is the value that was written.
        EXPECT_FLOAT_EQ(content.data.fCorrectEms, 0.5f);
        EXPECT_EQ(content.tempFrame, in.tempFrame);
        if (c.bShapesDamaged) {
            // A damaged text is handed on as a valid empty list, so code that parses it later does
            // not fail. The flag tells what happened.
            EXPECT_EQ(content.sItemJson, QStringLiteral("[]"));
        }
        // The library's test says the same.
        const QString sPath = path("texts.png");
        ASSERT_TRUE(writeBytes(sPath, c.bytes));
        EXPECT_TRUE(isRadiometricPhoto(sPath));
    }
}

TEST_F(PhotoFileTest, FailedSaveLeavesTheOldFileByteIdentical) {
    ASSERT_TRUE(writePhotoFile(path("a.png"), sampleInput(), SaveMode::ReplaceExisting));
    const QByteArray before = readAll(path("a.png"));
    // Frame and shapes both differ from the old file, so a save that got through at any step would
    // change its bytes.
    PhotoWriteInput changed = sampleInput(frameSpelling("changed", 3));
    changed.sItemJson = QStringLiteral("[]");
    // The steps of a save in their order: opening the new file, writing the picture, writing what
    // follows it, and putting the file in place.
    for (SaveStep step :
         {SaveStep::Open, SaveStep::WritePicture, SaveStep::WriteTrailer, SaveStep::Commit}) {
        SCOPED_TRACE(int(step));
        // Stays set until it is changed, so it covers both saves in this round.
        injectSaveFailureForTest(step);
        // Filled beforehand to show that a failed save clears the name; a caller must not take an
        // old value for a written file.
        QString sWritten = "stale";
        QString sLog;
        EXPECT_FALSE(
            writePhotoFile(path("a.png"), changed, SaveMode::ReplaceExisting, &sWritten, &sLog));
        EXPECT_TRUE(sWritten.isEmpty());
        EXPECT_FALSE(sLog.isEmpty());
        EXPECT_EQ(readAll(path("a.png")), before);
        EXPECT_EQ(entries(), QStringList{"a.png"});  // no temporary file left behind

        // A new file would get another name beside a.png, so the listing must show that no second
        // file was left.
        EXPECT_FALSE(writePhotoFile(path("a.png"), changed, SaveMode::NewFile, &sWritten));
        EXPECT_TRUE(sWritten.isEmpty());
        EXPECT_EQ(entries(), QStringList{"a.png"});
    }
    // The saves below have to fail for their own reasons, not because of the last injected step.
    injectSaveFailureForTest(SaveStep::None);

    // Incomplete input and unwritable places fail without touching anything.
    PhotoWriteInput shortFrame = changed;
    // One byte short is enough: the reader needs a full frame behind the blocks, so such a photo
    // could not be read back.
    shortFrame.tempFrame.chop(1);
    EXPECT_FALSE(writePhotoFile(path("a.png"), shortFrame, SaveMode::ReplaceExisting));
    EXPECT_FALSE(writePhotoFile(path("a.png"), QImage(), changed, SaveMode::ReplaceExisting));
    PhotoWriteInput markerInJson = changed;
    markerInJson.sItemJson = QStringLiteral("[\"HVItmeJsonHV\"]");
    EXPECT_FALSE(writePhotoFile(path("a.png"), markerInJson, SaveMode::ReplaceExisting));
    // Here the parent is a file, and below it is a directory that does not exist. The writer makes
    // no directories.
    EXPECT_FALSE(writePhotoFile(path("a.png/x.png"), changed, SaveMode::ReplaceExisting));
    EXPECT_FALSE(writePhotoFile(path("no/dir/x.png"), changed, SaveMode::NewFile));
    EXPECT_EQ(readAll(path("a.png")), before);
    EXPECT_EQ(entries(), QStringList{"a.png"});
}

TEST_F(PhotoFileTest, NewPhotoNeverReplacesAFile) {
    // The file in the way is not a photo at all. The name being taken is enough, whatever the file
    // holds.
    ASSERT_TRUE(writeBytes(path("20260101120000.png"), "someone else's"));
    QString sFirst;
    QString sSecond;
    ASSERT_TRUE(
        writePhotoFile(path("20260101120000.png"), sampleInput(), SaveMode::NewFile, &sFirst));
    ASSERT_TRUE(
        writePhotoFile(path("20260101120000.png"), sampleInput(), SaveMode::NewFile, &sSecond));
    // The number goes before the extension and counts up past the names that exist: the first save
    // finds the plain name taken, the second also finds _1.
    EXPECT_EQ(sFirst, path("20260101120000_1.png"));
    EXPECT_EQ(sSecond, path("20260101120000_2.png"));
    EXPECT_EQ(readAll(path("20260101120000.png")), "someone else's");
    PhotoFileContent content;
    EXPECT_EQ(readPhotoFile(sSecond, content), ReadError::None);
    EXPECT_EQ(entries().size(), 3);

    // The new file gets the usual permissions of a user's file, not a temporary file's 0600.
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(sFirst).constData(), &st), 0);
    // umask can be read only by setting it, so it is set to 0 and put back on the next line.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 this is 0644, what a file created in the ordinary way would get.
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST_F(PhotoFileTest, SourcePictureDecodesAsPngOnly) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bmp;
    {
        // The buffer's block ends here so that it is closed before the bytes are used.
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));
    }
    // Qt could decode this picture, so the null result shows that the format is fixed to PNG and
    // not guessed from the content.
    EXPECT_TRUE(decodeSourcePicture(bmp).isNull());
    // A real PNG with a false size in its header is refused as well.
    EXPECT_TRUE(decodeSourcePicture(withDeclaredSize(encodePng(image), 100000, 100000)).isNull());
    EXPECT_EQ(decodeSourcePicture(encodePng(image)).pixel(3, 3), QColor(Qt::green).rgb());
}

}  // namespace

// ---- structure checks before a decoder -------------------------------------------------------

namespace {

QByteArray be32(quint32 n) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // Highest byte first: 1000 is 0x000003e8 and gives 00 00 03 e8.
        b[i] = char((n >> (24 - 8 * i)) & 0xff);
    }
    return b;
}

QByteArray box(const char* type, const QByteArray& payload) {
    // The length counts its own 8 header bytes, so 30 bytes of payload give a box of 38. The type
    // is taken as four characters without a terminator.
    return be32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

MediaStructure::VideoCheck checkBytes(const QByteArray& bytes) {
    return MediaStructure::checkVideo(
        MediaStructure::MemorySource(bytes.constData(), bytes.size()));
}

}  // namespace

TEST(MediaStructure, LengthsClaimingMoreThanTheFileAreRefusedBeforeAnyDecoder) {
    using MediaStructure::VideoCheck;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = encodePng(image);
    // The untouched picture passes both functions, so the refusals below come from the changes
    // made to it.
    ASSERT_EQ(MediaStructure::walkPng(png, 0).nEnd, png.size());
    EXPECT_FALSE(MediaStructure::decodePng(png).isNull());
    // A text chunk claiming 0x7ffffff0 bytes inside a small file.
    const QByteArray claiming =
        png.left(33) + be32(0x7ffffff0u) + "tEXt" + QByteArray(40, 'x') + png.mid(33);
    // The false chunk is put in at byte 33, right behind the 8 bytes of signature and the 25 of
    // the IHDR chunk, so the walk meets it second.
    EXPECT_LT(MediaStructure::walkPng(claiming, 0).nEnd, 0);
    EXPECT_TRUE(MediaStructure::decodePng(claiming).isNull());
    // A picture declaring a side beyond the bound.
    QByteArray huge = png;
    // Bytes 16 to 19 are the width; the height stays 3.
    huge.replace(16, 4, be32(100000));
    EXPECT_TRUE(MediaStructure::decodePng(huge).isNull());

    const QByteArray ftyp = box("ftyp", QByteArray("isom\0\0\0\0isom", 12));
    // Version and flags, a common sample size of 0 (so that a table follows), 2 entries, and their
    // sizes 10 and 20.
    const QByteArray stsz =
        box("stsz", QByteArray(4, '\0') + be32(0) + be32(2) + be32(10) + be32(20));
    // Wraps a table in the boxes it has in a real movie, so the check has to go down five levels
    // to reach it.
    auto moovWith = [](const QByteArray& leaf) {
        return box("moov", box("trak", box("mdia", box("minf", box("stbl", leaf)))));
    };
    // A fragmented movie (its index says so in an "mvex") and one fragment of two samples.
    const QByteArray fragmentedMoov =
        box("moov", box("mvex", box("trex", QByteArray(24, '\0'))) +
                        box("trak", box("mdia", box("minf", box("stbl", stsz)))));
    // Flags 0x201 say that a data offset and a size for each sample are present: 2 samples, offset
    // 0, sizes 10 and 20, together the 30 bytes of the mdat.
    const QByteArray trun = box("trun", be32(0x000201u) + be32(2) + be32(0) + be32(10) + be32(20));
    const QByteArray fragment = box("moof", box("traf", box("tfhd", QByteArray(8, '\0')) + trun)) +
                                box("mdat", QByteArray(30, 'm'));
    const QByteArray fragmented = ftyp + fragmentedMoov + fragment + fragment;
    // Fragment index boxes of 1 MiB each, together over what an index may be.
    QByteArray manyIndexes = ftyp + fragmentedMoov;
    const QByteArray bigMoof = box("moof", QByteArray(1024 * 1024, '\0'));
    // Runs once more than the bound divided by the box size, so the sum is just over the bound
    // while each single box is well under it.
    for (qint64 n = 0; n <= MediaStructure::kMaxVideoIndexBytes / bigMoof.size(); ++n) {
        manyIndexes += bigMoof;
    }
    // Most cases come down to a length compared with what holds it. 1000 chunk offsets would need
    // 4000 bytes where the box has 4. A RIFF length is stored lowest byte first, so 0c 00 00 00 is
    // 12: 4 for "AVI " and 8 of data. A fragmented recording that breaks off at its end still
    // counts as sound, since the earlier fragments carry their own index, but a plain movie cut in
    // its data does not.
    const struct {
        const char* what;
        QByteArray bytes;
        VideoCheck expected;
    } cases[] = {
        {"sound boxes", ftyp + moovWith(stsz) + box("mdat", QByteArray(30, 'm')),
         VideoCheck::Sound},
        {"mdat claiming past the end", ftyp + be32(0x7fffff00u) + "mdat" + QByteArray(30, 'm'),
         VideoCheck::Damaged},
        {"sample table claiming 0x3fffffff entries",
         ftyp + moovWith(box("stsz", QByteArray(4, '\0') + be32(0) + be32(0x3fffffffu))),
         VideoCheck::Damaged},
        {"chunk offsets claiming more than their box",
         ftyp + moovWith(box("stco", QByteArray(4, '\0') + be32(1000) + be32(8))),
         VideoCheck::Damaged},
        {"a box inside the index running past it",
         ftyp + box("moov", be32(500) + "trak" + QByteArray(8, '\0')), VideoCheck::Damaged},
        {"box shorter than its header", ftyp + be32(3) + "free", VideoCheck::Damaged},
        {"RIFF claiming past the end",
         QByteArray("RIFF") + "\xff\xff\xff\x0f" + "AVI " + QByteArray(20, '\0'),
         VideoCheck::Damaged},
        {"sound RIFF",
         QByteArray("RIFF") + QByteArray("\x0c\0\0\0", 4) + "AVI " + QByteArray(8, 'a'),
         VideoCheck::Sound},
        {"FLV header offset past the end",
         QByteArray("FLV\x01\x05") + be32(100000) + QByteArray(10, '\0'), VideoCheck::Damaged},
        {"neither picture nor video", QByteArray("just some text here"), VideoCheck::Damaged},
        {"no movie index (cut before it)", ftyp + box("mdat", QByteArray(30, 'm')),
         VideoCheck::Damaged},
        {"fragmented recording", fragmented, VideoCheck::Sound},
        {"fragmented recording cut inside its last fragment", fragmented.chopped(7),
         VideoCheck::Sound},
        {"fragmented recording cut inside a box header", fragmented + QByteArray("\0\0\0", 3),
         VideoCheck::Sound},
        {"a plain movie cut inside its data", ftyp + moovWith(stsz) + box("mdat", "xyz").left(9),
         VideoCheck::Damaged},
        {"a fragment before the movie index", ftyp + fragment + fragmentedMoov,
         VideoCheck::Damaged},
        {"two movie indexes", ftyp + fragmentedMoov + fragmentedMoov + fragment,
         VideoCheck::Damaged},
        {"fragment indexes over the bound together", manyIndexes, VideoCheck::Damaged},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkBytes(c.bytes), c.expected) << c.what;
    }
}

namespace {

// A source that counts its reads.
class CountingSource : public MediaStructure::Source {
public:
    // Keeps a reference, so the bytes must outlive the source.
    explicit CountingSource(const QByteArray& bytes) : m_bytes(bytes) {}
    qint64 size() const override { return m_bytes.size(); }
    bool readAt(qint64 nPos, char* dst, qint64 n) const override {
        // The counters are mutable because readAt is const in the interface. The requested length
        // is added whether or not the read succeeds.
        ++m_nReads;
        m_nBytesRead += n;
        // Bounds and copying are left to MemorySource, so the counted source answers as the plain
        // one does.
        return MediaStructure::MemorySource(m_bytes.constData(), m_bytes.size())
            .readAt(nPos, dst, n);
    }
    mutable int m_nReads = 0;
    mutable qint64 m_nBytesRead = 0;

private:
    const QByteArray& m_bytes;
};

QByteArray withEmptyChunks(const QByteArray& png, int nChunks) {
    // An empty private chunk: length 0, type, and the type's CRC (not checked by the walk).
    const QByteArray chunk = be32(0) + "prVt" + be32(0x12345678u);
    QByteArray many;
    // Reserved in one go, as hundreds of thousands of pieces are appended.
    many.reserve(chunk.size() * nChunks);
    for (int i = 0; i < nChunks; ++i) {
        many += chunk;
    }
    // Put in behind signature and IHDR, 33 bytes together, since a PNG has to start with its IHDR.
    return png.left(33) + many + png.mid(33);
}

}  // namespace

TEST(MediaStructure, APngOfManyEmptyChunksIsWalkedInFewReadsAndRefusedPastTheBound) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QByteArray png = encodePng(image);
    const QByteArray many = withEmptyChunks(png, 200000);  // 2.4 MB of headers
    CountingSource source(many);
    // The end is found at the last byte, so the walk went through all 200000 chunks and did not
    // give up on the way.
    EXPECT_EQ(MediaStructure::walkPng(source, 0).nEnd, many.size());
    // Reads of tens of KB each, never one per chunk, and the file read about once.
    EXPECT_LE(source.m_nReads, 64);
    // Allows for some overlap between neighbouring reads, but not for reading the file again and
    // again.
    EXPECT_LE(source.m_nBytesRead, 2 * many.size());

    // The picture's own chunks come on top of the inserted ones, so the total is over the bound.
    const QByteArray tooMany = withEmptyChunks(png, MediaStructure::kMaxPngChunks);
    EXPECT_LT(MediaStructure::walkPng(tooMany, 0).nEnd, 0);
    EXPECT_TRUE(MediaStructure::decodePng(tooMany).isNull());
}

TEST(PhotoFile, ShapesBeyondTheBoundAreNeverLookedAt) {
    // 33 bytes long, which the bound in the second case is built on.
    const QByteArray element = R"({"id":1,"type":"P","x":20,"y":30})";
    const struct {
        const char* what;
        QByteArray text;
        // The number of bytes the function may look at, brackets and commas included.
        int nBound;
        QByteArray expected;
    } cases[] = {
        {"fits whole", "[" + element + "]", 1000, "[" + element + "]"},
        {"cut inside the third element", "[" + element + "," + element + "," + element + "]",
         int(element.size()) * 2 + 10, "[" + element + "," + element + "]"},
        {"a bracket inside a string", R"([{"a":"]}"},{"b":1},{"c":2}])", 24,
         R"([{"a":"]}"},{"b":1}])"},
        {"an escaped quote", R"([{"a":"\"]"},{"b":1}])", 15, R"([{"a":"\"]"}])"},
        {"no element within the bound", "[" + element + "]", 10, "[]"},
        {"not an array", "  {\"a\":1}" + QByteArray(100, ' '), 20, "[]"},
    };
    for (const auto& c : cases) {
        const QByteArray got = jsonArrayPrefix(c.text.constData(), c.text.size(), c.nBound);
        EXPECT_EQ(got, c.expected) << c.what;
        // The empty list is the shortest possible answer, hence at least 2 bytes.
        EXPECT_LE(got.size(), qMax(c.nBound, 2)) << c.what;
    }
}

namespace {

// Bytes in memory that remember every range read from them.
class RecordingSource : public MediaStructure::Source {
public:
    explicit RecordingSource(const QByteArray& bytes) : m_bytes(bytes.constData(), bytes.size()) {}
    qint64 size() const override { return m_bytes.size(); }
    bool readAt(qint64 nPos, char* dst, qint64 n) const override {
        // Noted before the read is made, as a range whose end is not included, so a read that
        // fails is remembered too.
        m_reads.emplace_back(nPos, nPos + n);
        return m_bytes.readAt(nPos, dst, n);
    }
    // Whether a read touched a byte of [nFrom, nTo).
    bool touched(qint64 nFrom, qint64 nTo) const {
        return std::any_of(m_reads.begin(), m_reads.end(), [&](const std::pair<qint64, qint64>& r) {
            // Two such ranges overlap when each begins before the other ends. [0, 10) and [10, 20)
            // merely meet: 10 < 10 is false, so that does not count.
            return r.first < nTo && nFrom < r.second;
        });
    }

private:
    MediaStructure::MemorySource m_bytes;
    mutable std::vector<std::pair<qint64, qint64>> m_reads;
};

}  // namespace

// A block longer than a photo can hold is found from the file's end: what lies past the bound is
// never read, the frame and parameters still are, and a file that does not end in its trailer is
// refused.
TEST_F(PhotoFileTest, TextsOverTheBoundAreNeverReadPastIt) {
    PhotoWriteInput input = sampleInput();
    input.data.nColorizeId = 7;
    const QByteArray sound = buildPhotoBytes(input);
    ASSERT_FALSE(sound.isEmpty());
    const QByteArray element = R"({"type":1,"index":1,"rect":[1,2,3,4]},)";
    // 40000 elements of 38 bytes are about 1.5 MB. The last element has index 2, unlike the
    // others.
    const QByteArray manyShapes = "[" + element.repeated(40000) + R"({"type":1,"index":2}])";
    // Valid JSON that is too long because of its padding. The 3 at its front must not be taken
    // over, so the case expects the default 0 and not 3.
    const QByteArray bigData = "{\"colorize_id\": 3, \"pad\": \"" + QByteArray(200000, 'p') + "\"}";
    const QByteArray dataBlock = block(kMarkerDataJson, dataJsonText(input.data));
    const QByteArray shapesOver = withBlockText(sound, kMarkerItemJson, manyShapes);
    QByteArray shapesOverNoData = shapesOver;
    // Removes the data block with both its markers. The size check below makes sure that it was
    // found and taken out whole.
    shapesOverNoData.remove(shapesOverNoData.indexOf(dataBlock), dataBlock.size());
    ASSERT_EQ(shapesOverNoData.size(), shapesOver.size() - dataBlock.size());

    // In the last case the four bytes behind the frame spoil the search from the end, which relies
    // on the frame being the last thing in the file. The photo is then refused rather than read at
    // a shifted place.
    const struct {
        const char* what;
        QByteArray bytes;
        ReadError expected;
        int nColorize;      // as read
        QByteArray unread;  // a text whose bytes past the bound must not be read
    } cases[] = {
        {"shapes over the bound, with data", shapesOver, ReadError::None, 7, manyShapes},
        {"shapes over the bound, no data", shapesOverNoData, ReadError::None, 0, manyShapes},
        {"data over the bound", withBlockText(sound, kMarkerDataJson, bigData), ReadError::None, 0,
         bigData},
        {"shapes over the bound, bytes after the frame", shapesOver + "tail", ReadError::NoItemJson,
         0, manyShapes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingSource source(c.bytes);
        PhotoFileContent content;
        ASSERT_EQ(parsePhoto(source, content), c.expected);
        // Where the long text starts in the file; the range that must stay unread is counted from
        // here.
        const qint64 nText = c.bytes.indexOf(c.unread);
        ASSERT_GT(nText, 0);
        // The reader may look one bound and a marker into the text from the front and about as far
        // from the back, where it searches for the closing marker. What lies between must stay
        // untouched.
        EXPECT_FALSE(
            source.touched(nText + kMaxBlockTextBytes + kMarkerSize,
                           nText + c.unread.size() - kMaxBlockTextBytes - 2 * kMarkerSize));
        if (c.expected != ReadError::None) {
            continue;
        }
        EXPECT_EQ(content.tempFrame, input.tempFrame);
        EXPECT_EQ(content.srcImageBytes, input.srcImageBytes);
        // 7 shows that the data block behind the long shapes was still found. Without that block,
        // or with one over the bound, the default 0 stays.
        EXPECT_EQ(content.data.nColorizeId, c.nColorize);
        if (c.unread == manyShapes) {
            // The shapes kept are whole elements from the front, closed to a valid list.
            EXPECT_TRUE(content.sItemJson.startsWith(QLatin1String("[{\"type\":1,\"index\":1")));
            EXPECT_TRUE(content.sItemJson.endsWith(QLatin1String("}]")));
            EXPECT_LE(content.sItemJson.size(), kMaxBlockTextBytes);
            // The closing bracket of the shortened text was added by the reader, so one byte less
            // than its size came from the file; the rest was skipped.
            EXPECT_EQ(content.nSkippedItemJsonBytes,
                      manyShapes.size() - (content.sItemJson.size() - 1));
        } else {
            EXPECT_EQ(content.sItemJson, input.sItemJson);
            // A data text over the bound is not used in part: all of its bytes count as skipped.
            EXPECT_EQ(content.nSkippedDataJsonBytes, bigData.size());
        }
        // The file on disk reads the same way.
        const QString sPath = path("over.png");
        // Repeats the check through a real file, so the file reader and the in-memory source have
        // to agree on frame and shapes.
        ASSERT_TRUE(writeBytes(sPath, c.bytes));
        PhotoFileContent fromFile;
        ASSERT_EQ(readPhotoFile(sPath, fromFile), ReadError::None);
        EXPECT_EQ(fromFile.tempFrame, content.tempFrame);
        EXPECT_EQ(fromFile.sItemJson, content.sItemJson);
    }
}
