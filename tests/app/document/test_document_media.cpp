// Thumbnails of library files: the first frame of a video (size rule, stream choice, hostile
// files that must fail quickly and cleanly) and pictures read at the size they are shown; the
// offline list's tile built on them.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "DocumentMedia.h"
#include "QDocumentItemWidget.h"
#include "QFileItemWidget.h"
#include "document_test_support.h"
#include "scoped_thread.h"
#include "test_clips.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

using namespace DocumentTest;

const QSize kLabel(160, 212);

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return chunk + body + crc;
}

// A well-formed PNG header declaring `width` x `height` RGBA pixels, with no real image data.
QByteArray pngDeclaring(quint32 width, quint32 height) {
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 6;  // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
           pngChunk("IEND", QByteArray());
}

class DocumentMediaTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pDir = new QTemporaryDir;
        ASSERT_TRUE(s_pDir->isValid());
        ASSERT_TRUE(recordVideo(path("recorded.mp4")));
        ASSERT_TRUE(makeVideos({{path("wide.mp4"), QSize(1920, 1080)},
                                {path("tall.mp4"), QSize(1080, 1920)},
                                {path("strip.mp4"), QSize(4096, 16)},
                                {path("audiofirst.mp4"), QSize(64, 48), true},
                                {path("audio.mp4"), QSize(), true}}));
    }
    static void TearDownTestSuite() {
        delete s_pDir;
        s_pDir = nullptr;
    }
    static QString path(const QString& sName) { return s_pDir->filePath(sName); }

    static QTemporaryDir* s_pDir;
};

QTemporaryDir* DocumentMediaTest::s_pDir = nullptr;

TEST(VideoTargetSize, LongerSideFillsTheLabelBothRoundedDownToSixteen) {
    struct Case {
        QSize frame;
        QSize expected;
    } cases[] = {
        {{1920, 1080}, {160, 80}},   // 90 rounded down
        {{1080, 1920}, {112, 208}},  // 119 and 212 rounded down
        {{240, 320}, {144, 208}},    // the recorder's own videos
        {{100, 100}, {160, 160}},    // square: by width
        {{190, 212}, {160, 176}},    // portrait but too wide for the label's height: by width
        {{4096, 16}, {160, 16}},     // a side that would round to 0 stays 16
        {{16, 4096}, {16, 208}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(c.frame.width()).arg(c.frame.height()).toStdString());
        EXPECT_EQ(DocumentMedia::videoTargetSize(c.frame, kLabel), c.expected);
    }
}

TEST_F(DocumentMediaTest, FirstFrameAtTheTileSizeOrItsOwn) {
    struct Case {
        const char* name;
        QSize label;
        QSize expected;
    } cases[] = {
        {"recorded.mp4", kLabel, {144, 208}},
        {"recorded.mp4", QSize(), {240, 320}},  // the offline tile keeps the frame's size
        {"wide.mp4", kLabel, {160, 80}},
        {"tall.mp4", kLabel, {112, 208}},
        {"strip.mp4", kLabel, {160, 16}},
        {"audiofirst.mp4", kLabel, {160, 112}},  // audio is stream 0: the video stream is found
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        ASSERT_TRUE(DocumentMedia::getVideoFirstFrame(path(c.name), image, c.label));
        EXPECT_EQ(image.size(), c.expected);
        EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
    }
    // The recorded picture's colours come through: its top-left quarter is white.
    QImage frame;
    ASSERT_TRUE(DocumentMedia::getVideoFirstFrame(path("recorded.mp4"), frame));
    const QColor corner = frame.pixelColor(20, 20);
    EXPECT_GT(corner.lightness(), 200);
    const QColor body = frame.pixelColor(200, 280);
    EXPECT_LT(body.red(), 100);
    EXPECT_GT(body.blue(), 120);
}

// Largest difference of one channel between an RGBA picture and packed RGBA bytes.
int largestDifference(const QImage& image, const QByteArray& reference) {
    int nLargest = 0;
    const int nRowBytes = image.width() * 4;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* pRow = image.constScanLine(y);
        const auto* pReference =
            reinterpret_cast<const uchar*>(reference.constData()) + y * nRowBytes;
        for (int x = 0; x < nRowBytes; ++x) {
            nLargest = std::max(nLargest, std::abs(pRow[x] - pReference[x]));
        }
    }
    return nLargest;
}

// Frames whose rows are narrower than the scaler's vector stores, at their own size (the offline
// list's tiles) and at the library tile's size: each one whole, as the ffmpeg program converts it,
// and nothing written past the picture (which corrupted the heap).
TEST_F(DocumentMediaTest, NarrowVideosGiveTheirFirstFrameWholeAtEitherSize) {
    ASSERT_TRUE(testclips::makeClips(s_pDir->path(), testclips::narrowSizes(), true));
    for (const QSize& size : testclips::narrowSizes()) {
        const QString sName = testclips::sizeName(size);
        SCOPED_TRACE(sName.toStdString());
        const QString sClip = path(sName + ".mp4");
        QFile file(path(sName + ".rgba"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray reference = file.readAll();
        ASSERT_EQ(reference.size(), size.width() * size.height() * 4);

        QImage frame;
        ASSERT_TRUE(DocumentMedia::getVideoFirstFrame(sClip, frame));
        ASSERT_EQ(frame.size(), size);
        ASSERT_EQ(frame.format(), QImage::Format_RGBA8888);
        EXPECT_LE(largestDifference(frame, reference), 2);

        QImage fitted;
        ASSERT_TRUE(DocumentMedia::getVideoFirstFrame(sClip, fitted, kLabel));
        EXPECT_EQ(fitted.size(), DocumentMedia::videoTargetSize(size, kLabel));
        // What the library's tile shows: the frame covering its picture label.
        EXPECT_EQ(QDocumentItemWidget::makeThumbnail(sClip, true, nullptr).size(), kLabel);
    }
}

TEST_F(DocumentMediaTest, HostileFilesFailQuicklyAndLeaveTheImageAlone) {
    QFile good(path("recorded.mp4"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray video = good.readAll();
    ASSERT_TRUE(writeFile(path("empty.mp4"), QByteArray()));
    ASSERT_TRUE(writeFile(path("text.mp4"), "this is not a video\n"));
    ASSERT_TRUE(writeFile(path("cut.mp4"), video.left(600)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.mp4")).constData(), 0600), 0);
    // A playlist that names the FIFO: opening it with the concat reader would block for ever.
    ASSERT_TRUE(writeFile(path("concat.mp4"), "ffconcat version 1.0\nfile pipe\n"));
    ASSERT_TRUE(QDir(s_pDir->path()).mkdir("folder.mp4"));

    // A call that opened a FIFO would wait for a writer for ever: the calls run on a thread of
    // their own, which the test frees by opening the FIFOs for writing should they not all have
    // returned when the safety net runs out.
    std::mutex mutex;
    std::condition_variable returned;
    bool bReturned = false;
    test_support::ScopedThread calls([&] {
        for (const char* name : {"empty.mp4", "text.mp4", "cut.mp4", "audio.mp4", "fifo.mp4",
                                 "concat.mp4", "folder.mp4", "missing.mp4"}) {
            SCOPED_TRACE(name);
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            EXPECT_FALSE(DocumentMedia::getVideoFirstFrame(path(name), image, kLabel));
            EXPECT_EQ(image.size(), QSize(4, 4));
            EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
        }
        std::lock_guard<std::mutex> lock(mutex);
        bReturned = true;
        returned.notify_all();
    });
    calls.setUnblock([&] {
        std::unique_lock<std::mutex> lock(mutex);
        while (!bReturned) {
            for (const char* name : {"pipe", "fifo.mp4"}) {
                const int fd =
                    ::open(QFile::encodeName(path(name)).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                }
            }
            returned.wait_for(lock, std::chrono::milliseconds(10));
        }
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(returned.wait_for(lock, std::chrono::seconds(60), [&] { return bReturned; }))
            << "a call blocked";
    }

    // A cancelled decode gives nothing.
    const std::atomic<bool> cancelled{true};
    QImage image;
    EXPECT_FALSE(
        DocumentMedia::getVideoFirstFrame(path("recorded.mp4"), image, kLabel, &cancelled));
    EXPECT_TRUE(image.isNull());
}

TEST_F(DocumentMediaTest, PicturesAreReadFittedAndAbsurdOnesRefused) {
    ASSERT_TRUE(writeFile(path("plain.png"), plainPng(Qt::blue, QSize(24, 32))));
    // A picture followed by other data, as a radiometric photo's trailer follows its PNG.
    ASSERT_TRUE(writeFile(path("photo.png"),
                          plainPng(Qt::red, QSize(240, 320)) + QByteArray(100000, '\x5a')));
    ASSERT_TRUE(writeFile(path("wide.png"), plainPng(Qt::blue, QSize(400, 100))));
    const QImage plain = DocumentMedia::loadPictureThumbnail(path("plain.png"), kLabel);
    EXPECT_EQ(plain.size(), QSize(159, 212));
    EXPECT_EQ(DocumentMedia::loadPictureThumbnail(path("wide.png"), kLabel).size(), QSize(160, 40));
    // Only the PNG is read.
    const QImage photo = DocumentMedia::loadPictureThumbnail(path("photo.png"), kLabel);
    ASSERT_EQ(photo.size(), QSize(159, 212));
    EXPECT_EQ(photo.pixelColor(150, 200), QColor(Qt::red));

    const QByteArray png = plainPng();
    ASSERT_TRUE(writeFile(path("empty.png"), QByteArray()));
    ASSERT_TRUE(writeFile(path("cut.png"), png.left(30)));
    ASSERT_TRUE(writeFile(path("huge.png"), pngDeclaring(9000, 9000)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.png")).constData(), 0600), 0);
    for (const char* name : {"empty.png", "cut.png", "huge.png", "fifo.png", "missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(DocumentMedia::loadPictureThumbnail(path(name), kLabel).isNull());
    }
    // Just under the limit the size is still taken (the data is broken, so no picture).
    ASSERT_TRUE(writeFile(path("big.png"), pngDeclaring(8192, 8192)));
    EXPECT_TRUE(DocumentMedia::loadPictureThumbnail(path("big.png"), kLabel).isNull());
}

TEST(CoverImage, FillsTheBoxCutAroundTheCentre) {
    QImage frame(160, 80, QImage::Format_RGB32);
    frame.fill(Qt::black);
    for (int x = 70; x < 90; ++x) {
        for (int y = 0; y < 80; ++y) {
            frame.setPixelColor(x, y, Qt::white);
        }
    }
    const QImage cover = DocumentMedia::coverImage(frame, kLabel);
    ASSERT_EQ(cover.size(), kLabel);
    EXPECT_EQ(cover.pixelColor(80, 106), QColor(Qt::white));  // the centre stays in the middle
    EXPECT_EQ(cover.pixelColor(2, 106), QColor(Qt::black));
    EXPECT_TRUE(DocumentMedia::coverImage(QImage(), kLabel).isNull());
}

TEST_F(DocumentMediaTest, OfflineTileShowsThumbnailMarkAndName) {
    QFileItemWidget tile;
    auto* pPhoto = tile.findChild<QLabel*>("labelFileItemToPhoto");
    auto* pMark = tile.findChild<QLabel*>("labelFileItemToVideoIcon");
    auto* pText = tile.findChild<QLabel*>("labelFileItemToText");
    ASSERT_TRUE(pPhoto && pMark && pText);

    tile.setFileItem(3, "recorded.mp4", path("recorded.mp4"), true);
    EXPECT_EQ(tile.itemIndex(), 3);
    EXPECT_TRUE(pMark->isVisibleTo(&tile));
    EXPECT_EQ(tile.getVideoFrameImage().size(), QSize(240, 320));
    EXPECT_EQ(pPhoto->pixmap(Qt::ReturnByValue).size(), QSize(168, 225));
    EXPECT_EQ(pText->text(), "recorded.mp4");
    EXPECT_EQ(pText->toolTip(), "recorded.mp4");

    // A picture: no mark, no video frame; a long name is cut, whole in the tool tip.
    ASSERT_TRUE(writeFile(path("a\\b.png"), plainPng()));
    const QString sLong = QStringLiteral("a\\b") + QString(60, QLatin1Char('x')) + ".png";
    tile.setFileItem(4, sLong, path("a\\b.png"), false);
    EXPECT_FALSE(pMark->isVisibleTo(&tile));
    EXPECT_TRUE(tile.getVideoFrameImage().isNull());
    EXPECT_FALSE(pPhoto->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(pText->text().endsWith("..."));
    EXPECT_TRUE(sLong.startsWith(pText->text().chopped(3)));
    EXPECT_LE(pText->fontMetrics().horizontalAdvance(pText->text()), 168);
    EXPECT_EQ(pText->toolTip(), sLong);

    // An undecodable video leaves the thumbnail empty, still named.
    ASSERT_TRUE(writeFile(path("junk.mp4"), "junk"));
    tile.setFileItem(5, "junk.mp4", path("junk.mp4"), true);
    EXPECT_TRUE(tile.getVideoFrameImage().isNull());
    EXPECT_TRUE(pPhoto->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(pText->text(), "junk.mp4");
}

}  // namespace
