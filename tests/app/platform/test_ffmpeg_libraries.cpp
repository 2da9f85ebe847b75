// FFmpeg is loaded at its first use, never with the program; a library that is missing, is not
// FFmpeg's, is of another major version or lacks a function leaves FFmpeg unloaded with a warning,
// and then every user of it fails as on a file it cannot open, without touching FFmpeg. As a load
// is for the whole process, each refusal runs in a child process of its own (a death test).
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>

#include "AvDeviceLoader.h"
#include "DocumentMedia.h"
#include "FfmpegLibraries.h"
#include "RecorderThread.h"
#include "VideoPlayerThread.h"
#include "loaded_libraries.h"

namespace {

// The children of the death tests load; this process never does before the last test.
struct Refusal {
    const char* pLibrary;
    const char* pFile;
    const char* pWarning;  // a regular expression
};

TEST(FfmpegLibraries, RefusedLibrariesLeaveFfmpegUnloaded) {
    const Refusal refusals[] = {
        {"avformat", "libvexmor-no-such-library.so.1", "FFmpeg not loaded: .*no-such-library"},
        {"avutil", "libz.so.1", "libz.so.1 has no avutil_version"},
        {"avutil", VEXMOR_FAKE_AVUTIL_OF_ANOTHER_VERSION,
         "is version [0-9]+ where [0-9]+ is needed"},
        {"avformat", VEXMOR_FAKE_AVFORMAT_WITHOUT_FUNCTIONS, "has no av_find_input_format"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.pFile);
        EXPECT_EXIT(
            {
                ffmpeg::setLibraryFileForTest(refusal.pLibrary, QString::fromLatin1(refusal.pFile));
                const bool bRefused = !ffmpeg::load() && !ffmpeg::load() && !ffmpeg::loaded();
                std::exit(bRefused ? 0 : 1);
            },
            testing::ExitedWithCode(0), refusal.pWarning);
    }
    EXPECT_FALSE(ffmpeg::loaded());
}

TEST(FfmpegLibraries, WithoutFfmpegEveryUserFailsCleanly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sVideo = dir.filePath("clip.mp4");
    {
        QFile file(sVideo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not read: FFmpeg is missing");
    }
    const QString sRecording = dir.filePath("recording.mp4");
    EXPECT_EXIT(
        {
            ffmpeg::setLibraryFileForTest("avcodec", "libvexmor-no-such-library.so.1");
            bool bAllFailed = true;
            {
                RecorderThread recorder;
                // The load is tried on the recorder's thread; the stop reports its failure.
                bAllFailed &= recorder.StartRecord(sRecording) && !recorder.StopRecord();
                // Once FFmpeg is known not to load, a recording is refused at once.
                bAllFailed &= !recorder.StartRecord(sRecording);
                VideoPlayerThread player;
                bAllFailed &= !player.OpenVideo(sVideo);
                bAllFailed &= !player.InitPlayer();
                QImage image;
                bAllFailed &= !DocumentMedia::getVideoFirstFrame(sVideo, image) && image.isNull();
                bAllFailed &= !AvDeviceLoader::registerDevices();
            }  // and the destructors free nothing
            std::exit(bAllFailed && !QFile::exists(sRecording) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "FFmpeg not loaded");
}

// Last: this process loads for real.
TEST(FfmpegLibraries, LoadsAtFirstUseOnly) {
    // Nothing of the program's own linking brought FFmpeg in.
    EXPECT_FALSE(libraryMapped("libavformat"));
    EXPECT_FALSE(libraryMapped("libavcodec"));
    EXPECT_FALSE(ffmpeg::loaded());

    ASSERT_TRUE(ffmpeg::load());
    EXPECT_TRUE(ffmpeg::loaded());
    EXPECT_TRUE(ffmpeg::load());
    EXPECT_TRUE(libraryMapped("libavformat"));
    EXPECT_TRUE(libraryMapped("libswscale"));
    // The functions are FFmpeg's own: an encoder and a demuxer the program uses are there.
    EXPECT_NE(ffmpeg::avcodec_find_encoder(AV_CODEC_ID_H264), nullptr);
    EXPECT_NE(ffmpeg::av_find_input_format("mov"), nullptr);
    AVFrame* pFrame = ffmpeg::av_frame_alloc();
    ASSERT_NE(pFrame, nullptr);
    pFrame->format = AV_PIX_FMT_YUV420P;
    pFrame->width = 16;
    pFrame->height = 8;
    EXPECT_EQ(ffmpeg::av_frame_get_buffer(pFrame, 0), 0);
    ffmpeg::av_frame_free(&pFrame);
    EXPECT_EQ(pFrame, nullptr);
}

}  // namespace
