// MP4 recording and playback with FFmpeg.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "MediaStructure.h"
#include "QVideoPlayer.h"
#include "recorder_clock.h"
#include "scoped_thread.h"
#include "event_wait.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

QImage syntheticPicture(int n) {
    QImage image(240, 320, QImage::Format_RGB32);
    image.fill(qRgb(20, 40 + n % 100, 60));
    QPainter painter(&image);
    painter.fillRect((n * 3) % 200, (n * 5) % 280, 40, 40, Qt::white);
    return image;
}

// Records `nFrames` synthetic pictures into `sPath`, one every 40 ms.
bool record(const QString& sPath, int nFrames) {
    return recordPictures(sPath, nFrames, syntheticPicture);
}

struct VideoFacts {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    int frames = 0;
    double duration = 0.0;      // seconds, of the video stream
    std::vector<double> times;  // of each decoded picture, in seconds
    std::vector<int> luma;      // mean luma of the centre of each decoded picture
};

// Mean luma of the 16 x 16 pixels at the centre of a decoded YUV picture.
int centreLuma(const AVFrame* pFrame) {
    int nSum = 0;
    for (int y = pFrame->height / 2 - 8; y < pFrame->height / 2 + 8; ++y) {
        for (int x = pFrame->width / 2 - 8; x < pFrame->width / 2 + 8; ++x) {
            nSum += pFrame->data[0][y * pFrame->linesize[0] + x];
        }
    }
    return nSum / 256;
}

// Reads a file back with FFmpeg, decoding every frame.
VideoFacts readBack(const QString& sPath) {
    VideoFacts facts;
    AVFormatContext* pFormat = nullptr;
    if (avformat_open_input(&pFormat, sPath.toUtf8().constData(), nullptr, nullptr) != 0) {
        return facts;
    }
    avformat_find_stream_info(pFormat, nullptr);
    const int nIndex = av_find_best_stream(pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (nIndex >= 0) {
        AVStream* pStream = pFormat->streams[nIndex];
        facts.codec = pStream->codecpar->codec_id;
        facts.width = pStream->codecpar->width;
        facts.height = pStream->codecpar->height;
        facts.duration = pStream->duration * av_q2d(pStream->time_base);
        const AVCodec* pCodec = avcodec_find_decoder(facts.codec);
        AVCodecContext* pContext = avcodec_alloc_context3(pCodec);
        avcodec_parameters_to_context(pContext, pStream->codecpar);
        avcodec_open2(pContext, pCodec, nullptr);
        AVPacket* pPacket = av_packet_alloc();
        AVFrame* pFrame = av_frame_alloc();
        auto drain = [&] {
            while (avcodec_receive_frame(pContext, pFrame) == 0) {
                ++facts.frames;
                facts.times.push_back(double(pFrame->best_effort_timestamp) *
                                      av_q2d(pStream->time_base));
                facts.luma.push_back(centreLuma(pFrame));
                av_frame_unref(pFrame);
            }
        };
        while (av_read_frame(pFormat, pPacket) >= 0) {
            if (pPacket->stream_index == nIndex) {
                avcodec_send_packet(pContext, pPacket);
                drain();
            }
            av_packet_unref(pPacket);
        }
        avcodec_send_packet(pContext, nullptr);
        drain();
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
        avcodec_free_context(&pContext);
    }
    avformat_close_input(&pFormat);
    return facts;
}

// What a view cell sees of a playback.
struct PlaybackLog {
    std::vector<int> times;
    int nFinished = 0;
    int64_t nDuration = -1;

    void attach(QVideoPlayer& player) {
        QObject::connect(&player, &QVideoPlayer::signal_sendVideoFrameData,
                         [this](QPixmap pixMap, int nTime) {
                             EXPECT_EQ(pixMap.size(), QSize(240, 320));
                             times.push_back(nTime);
                         });
        QObject::connect(&player, &QVideoPlayer::signal_sendPlayFinish, [this] { ++nFinished; });
        QObject::connect(&player, &QVideoPlayer::signal_sendVideoTime,
                         [this](int64_t n) { nDuration = n; });
    }
};

bool nonDecreasing(const std::vector<int>& times, size_t nFrom = 0) {
    for (size_t i = nFrom + 1; i < times.size(); ++i) {
        if (times[i] < times[i - 1]) {
            return false;
        }
    }
    return true;
}

class Playback : public testing::Test {
protected:
    static constexpr int kFrames = 75;  // 3 s
    static void SetUpTestSuite() {
        s_pDir = new QTemporaryDir();
        s_sVideo = s_pDir->filePath("clip.mp4");
        ASSERT_TRUE(record(s_sVideo, kFrames));
    }
    static void TearDownTestSuite() {
        delete s_pDir;
        s_pDir = nullptr;
    }
    // A player on the clip, paced without waiting.
    void open(QVideoPlayer& player) {
        log.attach(player);
        player.PlayerThread()->SetBaseFrameIntervalMs(0);
        ASSERT_TRUE(player.OpenVideo(s_sVideo));
        ASSERT_TRUE(player.InitPlayer(1));
    }
    // Lets queued signals arrive after the thread has ended.
    void settle(QVideoPlayer& player) {
        player.PlayerThread()->wait();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    static QTemporaryDir* s_pDir;
    static QString s_sVideo;
    PlaybackLog log;
};

QTemporaryDir* Playback::s_pDir = nullptr;
QString Playback::s_sVideo;

}  // namespace

TEST(Recording, FramesReadBackAsH264At25FramesASecond) {
    QTemporaryDir dir;
    const QString sPath = dir.filePath("20240101120000.mp4");
    RecorderClock clock;
    QVideoPlayer player(false);
    ASSERT_TRUE(player.StartRecord(sPath));
    ASSERT_NE(player.Recorder(), nullptr);
    EXPECT_TRUE(player.Recorder()->IsRecording());
    const int nFrames = 38;
    for (int i = 0; i < nFrames; ++i) {
        clock.advance(RecorderThread::kFrameMs);
        player.slot_encodeFrame(syntheticPicture(i));
        if (i == 5) {
            // Wrong format and wrong size are dropped and do not advance the time.
            player.slot_encodeFrame(syntheticPicture(i).convertToFormat(QImage::Format_ARGB32));
            player.slot_encodeFrame(QImage(320, 240, QImage::Format_RGB32));
        }
    }
    EXPECT_TRUE(player.StopRecord());
    // Every slot was encoded once, the last picture's included (it waited in the recorder until
    // the stop told how long it showed).
    EXPECT_EQ(player.Recorder()->FrameIndex(), nFrames);
    EXPECT_FALSE(player.Recorder()->IsRecording());
    EXPECT_TRUE(player.StopRecord());  // nothing left to finish

    const VideoFacts facts = readBack(sPath);
    EXPECT_EQ(facts.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(facts.width, 240);
    EXPECT_EQ(facts.height, 320);
    EXPECT_EQ(facts.frames, nFrames);  // the encoder was drained: no lost tail
    EXPECT_NEAR(facts.duration, nFrames / 25.0, 1e-6);
}

namespace {

// A child run of this binary that records until it is killed (see the test below).
constexpr const char* kRecordUntilKilledVariable = "VEXMOR_TEST_RECORD_UNTIL_KILLED";
constexpr int kKilledAfterFrames = 150;  // 6 s

// The frames a player of the program delivers from `sPath`, with the last one's time.
struct PlayedFacts {
    int nPictures = 0;
    int nLastTime = -1;
    int64_t nDuration = -1;
};

PlayedFacts playWithTheProgramsPlayer(const QString& sPath) {
    PlayedFacts facts;
    QVideoPlayer player(true);
    PlaybackLog log;
    log.attach(player);
    player.PlayerThread()->SetBaseFrameIntervalMs(0);
    if (!player.OpenVideo(sPath) || !player.InitPlayer(1)) {
        return facts;
    }
    player.StartPlay();
    EXPECT_TRUE(processUntil([&] { return log.nFinished > 0; }, 60000));
    player.PlayerThread()->wait();
    QCoreApplication::sendPostedEvents();
    facts.nPictures = int(log.times.size());
    facts.nLastTime = log.times.empty() ? -1 : log.times.back();
    facts.nDuration = log.nDuration;
    return facts;
}

}  // namespace

// Run only as the child of the test below: records 6 s of pictures (by the virtual clock, as
// fast as the encoder goes), says so on its output, then waits for the kill.
TEST(RecordingChild, RecordsUntilKilled) {
    const QByteArray path = qgetenv(kRecordUntilKilledVariable);
    if (path.isEmpty()) {
        GTEST_SKIP() << "run by RecordingSurvives.AKillKeepsAllButTheLastMoments";
    }
    RecorderClock clock;
    QVideoPlayer player(false);
    ASSERT_TRUE(player.StartRecord(QString::fromUtf8(path)));
    // One picture after another as the encoder takes them (a set-up slowed by a busy machine
    // would otherwise see more of them waiting than it keeps).
    for (int i = 0; i < kKilledAfterFrames; ++i) {
        clock.advance(RecorderThread::kFrameMs);
        player.slot_encodeFrame(syntheticPicture(i));
        // Every picture before this one has gone into the encoder; this one waits to learn how
        // long it shows.
        ASSERT_TRUE(processUntil([&] { return player.Recorder()->FrameIndex() >= i; }));
    }
    // From here on the program is as it is 6 s into a recording.
    std::printf("recorded\n");
    std::fflush(stdout);
    std::getchar();  // the parent never writes: this waits for the kill
}

// A recording ended by SIGKILL after 6 s is a video of at least its first 4 s, for FFmpeg's own
// tool and for the program's player alike.
TEST(RecordingSurvives, AKillKeepsAllButTheLastMoments) {
    QTemporaryDir dir;
    const QString sPath = dir.filePath("20240101120000.mp4");
    QFile claimed(sPath);  // the recording's name is claimed before the recording starts
    ASSERT_TRUE(claimed.open(QIODevice::WriteOnly));
    claimed.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kRecordUntilKilledVariable), sPath);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordingChild.RecordsUntilKilled")});
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray said;
    ASSERT_TRUE(processUntil(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains("recorded") || child.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_TRUE(said.contains("recorded")) << said.constData();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(MediaStructure::checkVideoFile(sPath), MediaStructure::VideoCheck::Sound);
    // FFmpeg's command-line reader (a package the project installs): the last picture's time.
    const QString sProbe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    ASSERT_FALSE(sProbe.isEmpty());
    QProcess probe;
    probe.start(sProbe, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                         "packet=pts_time", "-of", "csv=p=0", sPath});
    ASSERT_TRUE(probe.waitForFinished(60000));
    double fLast = -1;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        bool bOk = false;
        const double f = line.trimmed().toDouble(&bOk);
        fLast = bOk ? std::max(fLast, f) : fLast;
    }
    EXPECT_GE(fLast + 0.04, 4.0);
    const VideoFacts facts = readBack(sPath);
    EXPECT_EQ(facts.codec, AV_CODEC_ID_H264);
    EXPECT_GE(facts.frames, 100);
    const PlayedFacts played = playWithTheProgramsPlayer(sPath);
    EXPECT_GE(played.nPictures, 100);
    EXPECT_GE(played.nLastTime, 3);  // the picture at 3.96 s or later
    EXPECT_GE(played.nDuration, 4000000);
}

// The set-up runs on the recorder's thread: its failure arrives as a signal, frames handed over
// then reach no file, and the stop reports false and leaves nothing behind.
TEST(Recording, FailedSetUpIsReportedAndLaterFramesAreIgnored) {
    RecorderClock clock;
    QVideoPlayer player(false);
    EXPECT_TRUE(player.StopRecord());  // no recorder yet
    QTemporaryDir dir;
    const QString paths[] = {QStringLiteral("/nonexistent-dir-of-vexmor/a.mp4"),
                             dir.filePath("a.not-a-container")};
    for (const QString& sPath : paths) {
        SCOPED_TRACE(sPath.toStdString());
        QSignalSpy failedSpy(&player, &QVideoPlayer::signal_recordFailed);
        ASSERT_TRUE(player.StartRecord(sPath));
        ASSERT_TRUE(failedSpy.wait(30000));
        clock.advance(RecorderThread::kFrameMs);
        player.slot_encodeFrame(syntheticPicture(0));
        EXPECT_FALSE(player.StopRecord());
        EXPECT_EQ(player.Recorder()->FrameIndex(), 0);
        EXPECT_FALSE(QFile::exists(sPath));
        EXPECT_EQ(failedSpy.count(), 1);
    }

    // A new recording after a failed one works.
    ASSERT_TRUE(player.StartRecord(dir.filePath("b.mp4")));
    clock.advance(RecorderThread::kFrameMs);
    player.slot_encodeFrame(syntheticPicture(0));
    EXPECT_TRUE(player.StopRecord());
    EXPECT_EQ(readBack(dir.filePath("b.mp4")).frames, 1);
}

TEST(Recording, DestroyingAPlayerFinishesItsRecording) {
    QTemporaryDir dir;
    {
        RecorderClock clock;
        QVideoPlayer player(false);
        ASSERT_TRUE(player.StartRecord(dir.filePath("c.mp4")));
        for (int i = 0; i < 10; ++i) {
            clock.advance(RecorderThread::kFrameMs);
            player.slot_encodeFrame(syntheticPicture(i));
        }
    }
    EXPECT_EQ(readBack(dir.filePath("c.mp4")).frames, 10);
}

// Pictures take their places from the clock, not from their count: ticks that come late (a GUI
// thread busy for a second) leave the previous picture showing, two ticks in one 40 ms slot keep
// the later picture, and the last picture lasts until the stop.
TEST(Recording, PicturesArePlacedByTheClockSoTheVideoLastsTheRecordedTime) {
    struct Tick {
        int64_t nAfterMs;  // since the previous tick (the first: since the start)
        int nGrey;         // the picture: a plain grey
    };
    const std::vector<Tick> ticks = {
        {40, 30},   {43, 40},  {37, 50},              // slots 0, 1, 2 (a little early or late)
        {1040, 60},                                   // the GUI thread stalled for a second
        {40, 70},   {5, 80},                          // two ticks in one slot: 80 is kept
        {75, 90},   {40, 100}, {40, 110}, {40, 120},  // a tick late by most of a slot
        {90, 130},                                    // then one a slot late
    };
    const int64_t nStopAfterMs = 30;
    const int nReplacedGrey = 70;

    QTemporaryDir dir;
    const QString sPath = dir.filePath("stall.mp4");
    RecorderClock clock;
    QVideoPlayer player(false);
    ASSERT_TRUE(player.StartRecord(sPath));
    const int64_t nStart = clock.now();
    for (const Tick& tick : ticks) {
        clock.advance(tick.nAfterMs);
        QImage picture(240, 320, QImage::Format_RGB32);
        picture.fill(qRgb(tick.nGrey, tick.nGrey, tick.nGrey));
        player.slot_encodeFrame(picture);
    }
    clock.advance(nStopAfterMs);
    const double fRecorded = (clock.now() - nStart) / 1000.0;
    ASSERT_TRUE(player.StopRecord());

    const VideoFacts facts = readBack(sPath);
    EXPECT_NEAR(facts.duration, fRecorded, 0.040);
    // 25 pictures a second, each slot filled once, in order.
    ASSERT_EQ(facts.frames, static_cast<int>(std::lround(facts.duration * 25)));
    for (int i = 0; i < facts.frames; ++i) {
        EXPECT_NEAR(facts.times[i], i / 25.0, 1e-6);
    }
    // Each picture shows from its tick to the next; the one replaced in its slot never.
    const auto greyAt = [&](double fSeconds) {
        return facts.luma[static_cast<size_t>(fSeconds * 25)];
    };
    const auto near = [](int nLuma, int nGrey) {
        // Full-range grey to limited-range luma.
        return std::abs(nLuma - (16 + nGrey * 219 / 255)) <= 2;
    };
    EXPECT_TRUE(near(greyAt(0.0), 30));
    EXPECT_TRUE(near(greyAt(0.09), 50));
    EXPECT_TRUE(near(greyAt(0.5), 50));  // held through the stall
    EXPECT_TRUE(near(greyAt(1.1), 50));
    EXPECT_TRUE(near(greyAt(1.13), 60));  // the tick a second late, at 1.16 s
    EXPECT_TRUE(near(greyAt(1.17), 80));
    EXPECT_TRUE(near(greyAt(1.21), 80));  // held over the late tick's slot
    EXPECT_TRUE(near(facts.luma.back(), 130));
    for (int nLuma : facts.luma) {
        EXPECT_FALSE(near(nLuma, nReplacedGrey));
    }
}

TEST_F(Playback, EveryPictureArrivesWithTimesThatNeverDecreaseThenFinishOnce) {
    QVideoPlayer player(true);
    open(player);
    EXPECT_NEAR(log.nDuration / 1e6, 3.0, 0.05);
    player.StartPlay();
    ASSERT_TRUE(processUntil([&] { return log.nFinished == 1; }));
    settle(player);
    EXPECT_EQ(log.nFinished, 1);
    EXPECT_EQ(static_cast<int>(log.times.size()), kFrames);
    EXPECT_TRUE(nonDecreasing(log.times));
    EXPECT_EQ(log.times.front(), 0);
    EXPECT_EQ(log.times.back(), 2);  // frame 74 at 2.96 s
}

TEST_F(Playback, SeekWhilePausedRunsOnTheDecodingThread) {
    QVideoPlayer player(true);
    open(player);
    player.PausePlay();
    player.StartPlay();
    player.SeekPlay(2);
    player.ResumePlay();
    ASSERT_TRUE(processUntil([&] { return log.nFinished == 1; }));
    settle(player);
    // The seek lands on the key frame at or before 2 s (at most 12 frames earlier).
    ASSERT_FALSE(log.times.empty());
    EXPECT_GE(log.times.front(), 1);
    EXPECT_LE(log.times.front(), 2);
    EXPECT_GE(log.times.size(), static_cast<size_t>(kFrames - 50));
    EXPECT_LE(log.times.size(), static_cast<size_t>(kFrames - 50 + 12));
    EXPECT_TRUE(nonDecreasing(log.times));
    EXPECT_EQ(log.nFinished, 1);
}

TEST_F(Playback, BackwardSeekMayGoBackOnceThenTimesNeverDecrease) {
    QVideoPlayer player(true);
    open(player);
    VideoPlayerThread* pThread = player.PlayerThread();
    std::vector<int> times;  // written on the decoding thread, read after it has ended
    bool bSeeked = false;
    QObject::connect(
        pThread, &VideoPlayerThread::signal_sendVideoFrameData, pThread,
        [&](const QImage&, int nTime) {
            times.push_back(nTime);
            if (nTime == 2 && !bSeeked) {
                bSeeked = true;
                pThread->SeekPlay(0);
            }
        },
        Qt::DirectConnection);
    player.StartPlay();
    ASSERT_TRUE(processUntil([&] { return log.nFinished == 1; }));
    settle(player);
    ASSERT_TRUE(bSeeked);
    size_t nBack = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i] < times[i - 1]) {
            EXPECT_EQ(times[i], 0);
            nBack = i;
        }
    }
    ASSERT_GT(nBack, 0u);
    EXPECT_TRUE(nonDecreasing(times, nBack));
    EXPECT_EQ(times.back(), 2);
    EXPECT_EQ(log.nFinished, 1);
}

TEST_F(Playback, StopWhilePausedReleasesThePauseAndJoins) {
    QVideoPlayer player(true);
    open(player);
    player.PausePlay();
    player.StartPlay();
    player.StopPlay();
    EXPECT_FALSE(player.PlayerThread()->isRunning());
    settle(player);
    EXPECT_EQ(log.nFinished, 1);
    EXPECT_TRUE(log.times.empty());
    player.StopPlay();  // a second stop is harmless
    // Stopped: the input is gone, so a new start ends at once.
    player.StartPlay();
    settle(player);
    EXPECT_EQ(log.nFinished, 2);
}

TEST_F(Playback, OpeningAndPreparingFailures) {
    QVideoPlayer player(true);
    EXPECT_FALSE(player.InitPlayer(1));  // "No video file opened"
    QTemporaryDir dir;
    QFile text(dir.filePath("not-a-video.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello, this is not a video");
    text.close();
    EXPECT_FALSE(player.OpenVideo(text.fileName()));
    EXPECT_FALSE(player.OpenVideo(dir.filePath("missing.mp4")));
    EXPECT_FALSE(player.InitPlayer(1));

    QVideoPlayer recorderOnly(false);
    EXPECT_FALSE(recorderOnly.OpenVideo(s_sVideo));
    recorderOnly.StartPlay();  // nothing to play: no effect
    recorderOnly.StopPlay();
}

TEST(PlaybackSpeed, PicturesArePacedBy36MillisecondsOverTheSpeed) {
    VideoPlayerThread thread;
    EXPECT_EQ(thread.FrameIntervalMs(), 36);
    thread.SetVideoSpeed(2);
    EXPECT_EQ(thread.FrameIntervalMs(), 18);
    thread.SetVideoSpeed(0);
    EXPECT_EQ(thread.VideoSpeed(), 1);
    EXPECT_EQ(thread.FrameIntervalMs(), 36);
}

namespace {

// Runs the ffmpeg program; false when it failed.
bool runFfmpeg(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                              QStringLiteral("error"), QStringLiteral("-y")} +
                      arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString clipName(const QString& sDir, QSize size, const char* pSuffix) {
    return QDir(sDir).filePath(
        QStringLiteral("%1x%2%3").arg(size.width()).arg(size.height()).arg(pSuffix));
}

// For each size, "<w>x<h>.mp4" in `sDir`: an H.264 clip of `nFrames` pictures of a moving test
// pattern; and "<w>x<h>.rgb": every picture of that clip as packed RGB, decoded and scaled by the
// ffmpeg program. One run makes all the clips, one more decodes them all.
bool makeClipsAndReferences(const QString& sDir, const std::vector<QSize>& sizes, int nFrames) {
    QStringList encode;
    QStringList decode;
    for (const QSize& size : sizes) {
        // Each source ends by itself: the program stops once every input has ended.
        encode << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
               << QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=%3")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(nFrames / 25.0);
        // One thread each: a decoder per clip with a thread per core only costs start-up time.
        decode << QStringLiteral("-threads") << QStringLiteral("1") << QStringLiteral("-i")
               << clipName(sDir, size, ".mp4");
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const QString sMap = QStringLiteral("%1:v").arg(i);
        encode << QStringLiteral("-map") << sMap << QStringLiteral("-frames:v")
               << QString::number(nFrames) << QStringLiteral("-c:v") << QStringLiteral("libx264")
               << QStringLiteral("-threads") << QStringLiteral("1") << QStringLiteral("-pix_fmt")
               << QStringLiteral("yuv420p") << clipName(sDir, sizes[i], ".mp4");
        decode << QStringLiteral("-map") << sMap << QStringLiteral("-sws_flags")
               << QStringLiteral("bilinear") << QStringLiteral("-f") << QStringLiteral("rawvideo")
               << QStringLiteral("-pix_fmt") << QStringLiteral("rgb24")
               << clipName(sDir, sizes[i], ".rgb");
    }
    return runFfmpeg(encode) && runFfmpeg(decode);
}

// Largest difference of one channel between a picture and its packed RGB reference.
int largestDifference(const QImage& image, const uint8_t* pReference) {
    int nLargest = 0;
    const int nRowBytes = image.width() * 3;
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* pRow = image.constScanLine(y);
        for (int x = 0; x < nRowBytes; ++x) {
            nLargest = std::max(nLargest, std::abs(pRow[x] - pReference[y * nRowBytes + x]));
        }
    }
    return nLargest;
}

}  // namespace

// Narrow pictures once made the scaler write past the rows of the picture it filled.
TEST(PlaybackSizes, NarrowAndWideClipsPlayToTheEndWithEveryPicture) {
    QTemporaryDir dir;
    const std::vector<QSize> sizes = {{2, 2}, {14, 14}, {30, 30}, {2, 320}, {4096, 16}};
    constexpr int kFrames = 6;
    ASSERT_TRUE(makeClipsAndReferences(dir.path(), sizes, kFrames));
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QString sClip = clipName(dir.path(), size, ".mp4");
        QFile referenceFile(clipName(dir.path(), size, ".rgb"));
        ASSERT_TRUE(referenceFile.open(QIODevice::ReadOnly));
        const QByteArray reference = referenceFile.readAll();
        const int nPictureBytes = size.width() * size.height() * 3;
        ASSERT_EQ(reference.size(), nPictureBytes * kFrames);

        VideoPlayerThread thread;
        thread.SetBaseFrameIntervalMs(0);
        std::vector<QImage> pictures;  // written on the decoding thread, read after it ended
        QObject::connect(
            &thread, &VideoPlayerThread::signal_sendVideoFrameData, &thread,
            [&](const QImage& image, int) { pictures.push_back(image); }, Qt::DirectConnection);
        ASSERT_TRUE(thread.OpenVideo(sClip));
        ASSERT_TRUE(thread.InitPlayer());
        thread.StartPlay();
        ASSERT_TRUE(thread.wait(60000));
        ASSERT_EQ(pictures.size(), static_cast<size_t>(kFrames));
        for (int i = 0; i < kFrames; ++i) {
            ASSERT_EQ(pictures[i].size(), size) << i;
            ASSERT_EQ(pictures[i].format(), QImage::Format_RGB888);
            const auto* pReference =
                reinterpret_cast<const uint8_t*>(reference.constData()) + i * nPictureBytes;
            EXPECT_LE(largestDifference(pictures[i], pReference), 4) << i;
        }
    }
}

// Files the player must refuse, each without blocking: a concatenation script named .mp4 that
// names a FIFO (opening the FIFO would wait for a writer for good), the FIFO itself, an image and
// a directory.
TEST(PlaybackSizes, FilesOfOtherKindsAreRefusedWithoutBlocking) {
    QTemporaryDir dir;
    const QString sFifo = dir.filePath(QStringLiteral("pipe.mp4"));
    ASSERT_EQ(mkfifo(QFile::encodeName(sFifo).constData(), 0600), 0);
    const QString sConcat = dir.filePath(QStringLiteral("list.mp4"));
    {
        QFile file(sConcat);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ffconcat version 1.0\nfile '" + QFile::encodeName(sFifo) + "'\n");
    }
    const QString sImage = dir.filePath(QStringLiteral("image.mp4"));
    {
        QImage image(8, 8, QImage::Format_RGB888);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(sImage, "PNG"));
    }
    const QString sFolder = dir.filePath(QStringLiteral("folder.mp4"));
    ASSERT_TRUE(QDir().mkpath(sFolder));

    // Should an open ever wait on the FIFO, a writer that comes and goes releases it after a
    // while, and the test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable done;
    bool bDone = false;
    bool bReleased = false;
    test_support::ScopedThread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        while (!bDone) {
            if (done.wait_for(lock, std::chrono::seconds(20)) == std::cv_status::timeout &&
                !bDone) {
                const int fd = open(QFile::encodeName(sFifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    bReleased = true;
                    close(fd);
                }
            }
        }
    });
    const auto finish = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            bDone = true;
        }
        done.notify_all();
    };
    watchdog.setUnblock(finish);
    for (const QString& sPath : {sConcat, sFifo, sImage, sFolder}) {
        VideoPlayerThread thread;
        EXPECT_FALSE(thread.OpenVideo(sPath)) << sPath.toStdString();
        EXPECT_FALSE(thread.InitPlayer());
    }
    finish();
    watchdog.join();
    EXPECT_FALSE(bReleased);
}
