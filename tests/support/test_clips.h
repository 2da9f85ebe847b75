// Short H.264 clips of a moving test pattern made by the ffmpeg program, for the tests that decode
// videos, and the picture sizes whose rows are narrower than the scaler's vector stores.
#pragma once

#include <QDir>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

namespace testclips {

// 2 x 2 to 14 x 14, 30 x 30, 2 x 320 and 4096 x 16.
inline QVector<QSize> narrowSizes() {
    QVector<QSize> sizes;
    for (int n = 2; n <= 14; ++n) {
        sizes.append(QSize(n, n));
    }
    sizes << QSize(30, 30) << QSize(2, 320) << QSize(4096, 16);
    return sizes;
}

inline QString sizeName(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// "<w>x<h>.mp4" in `sDir` for each size: three pictures, lossless, with 4:2:0 chroma for even sizes
// and 4:4:4 for odd ones (4:2:0 would round an odd size down). With `bReferences` also
// "<w>x<h>.rgba": the first picture as packed RGBA, converted by the ffmpeg program from the same
// YUV picture the clip holds. One run of the ffmpeg program for all; false when it failed.
inline bool makeClips(const QString& sDir, const QVector<QSize>& sizes, bool bReferences = false) {
    QStringList inputs;
    QStringList outputs;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize& size = sizes[i];
        const QString sName = QDir(sDir).filePath(sizeName(size));
        const QString sFormat = size.width() % 2 == 0 && size.height() % 2 == 0
                                    ? QStringLiteral("yuv420p")
                                    : QStringLiteral("yuv444p");
        const QString sMap = QStringLiteral("%1:v").arg(i);
        inputs << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
               << QStringLiteral("testsrc=size=%1:rate=25:duration=0.12").arg(sizeName(size));
        outputs << QStringLiteral("-map") << sMap << QStringLiteral("-c:v")
                << QStringLiteral("libx264") << QStringLiteral("-preset")
                << QStringLiteral("ultrafast") << QStringLiteral("-qp") << QStringLiteral("0")
                << QStringLiteral("-pix_fmt") << sFormat << sName + QStringLiteral(".mp4");
        if (bReferences) {
            outputs << QStringLiteral("-map") << sMap << QStringLiteral("-frames:v")
                    << QStringLiteral("1") << QStringLiteral("-vf")
                    << QStringLiteral("format=%1,format=rgba").arg(sFormat) << QStringLiteral("-f")
                    << QStringLiteral("rawvideo") << sName + QStringLiteral(".rgba");
        }
    }
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                              QStringLiteral("error"), QStringLiteral("-y")} +
                      inputs + outputs);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace testclips
