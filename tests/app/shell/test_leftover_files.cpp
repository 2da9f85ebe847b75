// What a write killed half-way leaves in the program's own folders is removed at the next start,
// while a file another instance is still writing, and every file the user keeps, stays as it is.
//
// The killed writes are real ones: this binary started again in "writer" mode writes the settings
// file or a new photo and is held inside the write, after its temporary file is made (see main()
// below).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "AppPaths.h"
#include "AppStartup.h"
#include "FileStore.h"
#include "SettingsFile.h"

namespace {

// Bound of the waits for the writer (a process of its own): a safety net against a hang only.
constexpr int kSafetyNetMs = 60000;
const char* const kWriterVar = "VEXMOR_LEFTOVER_WRITER";

void holdHere() {
    std::printf("writing\n");
    std::fflush(stdout);
    std::fgetc(stdin);  // held here until killed
}

// Writes `sPath` the way the program writes the file of that name, stopping in the middle of the
// write until the test ends this process: the settings file through its own writer, a photo through
// the file-system helper every new photo goes through.
int runWriter(const QString& sPath) {
    if (sPath.endsWith(QLatin1String(".png"))) {
        const FileStore::WriteResult result =
            FileStore::writeNewFile(sPath, {QByteArray("picture"), QByteArray("trailer")},
                                    [](FileStore::WriteStep eStep, int nPiece) {
                                        if (eStep == FileStore::WriteStep::Write && nPiece == 1) {
                                            holdHere();
                                        }
                                        return 0;
                                    });
        return result.bOk ? 0 : 1;
    }
    SettingsFile::setFaultHook([](SettingsFile::IoStep eStep, const QString&) {
        if (eStep == SettingsFile::IoStep::Write) {
            holdHere();
        }
        return 0;
    });
    SettingsFile file(sPath);
    file.setValue(QStringLiteral("software/language"), 3);
    return file.sync() ? 0 : 1;
}

QByteArray readAll(const QString& sPath) {
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

class LeftoverFiles : public testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_leftover_files";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QCoreApplication>(argc, argv);
        ASSERT_TRUE(m_dir.isValid());
        m_sSettings = m_dir.path() + "/config";
        m_sPhotos = m_dir.path() + "/Photo";
        ASSERT_TRUE(QDir().mkpath(m_sSettings));
        ASSERT_TRUE(QDir().mkpath(m_sPhotos));
        AppPaths::setSettingsDir(m_sSettings);
        AppPaths::setPhotoDir(m_sPhotos);
    }

    void TearDown() override { AppPaths::setRootDir(QString()); }

    std::unique_ptr<QCoreApplication> m_pApp;
    QTemporaryDir m_dir;
    QString m_sSettings;
    QString m_sPhotos;
};

TEST_F(LeftoverFiles, AKilledWriteLeavesNothingAfterTheNextStart) {
    // The file each writer replaces or, for a new photo, the one already there under that name.
    const std::pair<QString, QByteArray> kept[] = {
        {m_sSettings + "/config.ini", "[software]\nlanguage=1\n"},
        {m_sPhotos + "/20260101120000.png", "a photo kept whole"},
    };
    for (const auto& [sPath, before] : kept) {
        SCOPED_TRACE(qPrintable(sPath));
        {
            QFile file(sPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(before), before.size());
        }
        const QFileInfo info(sPath);
        auto temporaries = [&] {
            return QDir(info.path())
                .entryList({"." + info.fileName() + ".*"}, QDir::Files | QDir::Hidden);
        };

        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kWriterVar, sPath);
        writer.setProcessEnvironment(env);
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(), QStringList());
        ASSERT_TRUE(writer.waitForStarted(kSafetyNetMs));
        QByteArray seen;
        while (!seen.contains("writing\n")) {
            ASSERT_TRUE(writer.waitForReadyRead(kSafetyNetMs));
            seen += writer.readAllStandardOutput();
        }
        ASSERT_EQ(temporaries().size(), 1);

        // Another instance is writing it: a start leaves it alone.
        EXPECT_TRUE(AppStartup::removeLeftovers().isEmpty());
        EXPECT_EQ(temporaries().size(), 1);

        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(kSafetyNetMs));
        ASSERT_EQ(temporaries().size(), 1);  // what the kill left

        EXPECT_EQ(AppStartup::removeLeftovers().size(), 1);
        EXPECT_TRUE(temporaries().isEmpty());
        EXPECT_EQ(readAll(sPath), before);
    }
}

// Only the temporary names of the program's own writers, in its own folders, for files of the
// kinds it writes there, go; a file a writer holds, a link, a folder and anything else stay.
TEST_F(LeftoverFiles, OnlyTheProgramsOwnUnheldTemporaryFilesGo) {
    enum Kind { File, Held, Link, Folder };
    struct Case {
        QString sDir;
        const char* name;
        Kind eKind;
        bool bRemoved;
    };
    const QString sElsewhere = m_dir.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(sElsewhere));
    const Case cases[] = {
        {m_sSettings, ".config.ini.a1B2c3", File, true},
        {m_sSettings, ".config.ini.Zz9Zz9", Held, false},
        {m_sSettings, ".config.ini.q1w2e3", Link, false},
        {m_sSettings, ".config.ini.r4t5y6", Folder, false},
        {m_sSettings, "config.ini", File, false},
        {m_sSettings, "config.ini.unusable_1", File, false},
        {m_sSettings, "instance.lock", File, false},
        {m_sSettings, ".config.ini.bak", File, false},           // not the temporary form
        {m_sSettings, ".other.ini.a1B2c3", File, false},         // not the settings file's
        {m_sSettings, ".20260101120000.png.part", File, false},  // not in the photo folder
        // The earlier photo writer's temporary names.
        {m_sPhotos, ".20260101120000.png.part", File, true},
        {m_sPhotos, ".20260101120000.png_2.part", File, true},
        {m_sPhotos, ".20260101120001.png.a1B2c3", File, true},
        {m_sPhotos, ".20260101120002.mp4.a1B2c3", File, true},
        {m_sPhotos, ".20260101120003.png.part", Held, false},
        {m_sPhotos, ".20260101120004.png.part", Link, false},
        {m_sPhotos, "20260101120000.png", File, false},
        {m_sPhotos, "20260101120000.png.part", File, false},  // not hidden
        {m_sPhotos, ".hidden.png", File, false},
        {m_sPhotos, ".notes.txt.part", File, false},  // not a kind written there
        {m_sPhotos, ".config.ini.a1B2c3", File, false},
        {sElsewhere, ".20260101120000.png.part", File, false},  // not the program's folder
    };
    std::vector<int> heldFds;
    const QString sTarget = sElsewhere + "/target.png";
    ASSERT_TRUE(QFile(sTarget).open(QIODevice::WriteOnly));
    for (const Case& c : cases) {
        const QString sPath = c.sDir + "/" + c.name;
        switch (c.eKind) {
            case File:
            case Held: {
                QFile file(sPath);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_EQ(file.write("photo or settings"), 17);
                break;
            }
            case Link:
                ASSERT_TRUE(QFile::link(sTarget, sPath));
                break;
            case Folder:
                ASSERT_TRUE(QDir().mkpath(sPath));
                break;
        }
        if (c.eKind == Held) {
            // Held the way a writer of another instance holds it.
            const int fd = ::open(QFile::encodeName(sPath).constData(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            heldFds.push_back(fd);
        }
    }

    const QStringList removed = AppStartup::removeLeftovers();

    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.sDir + "/" + c.name));
        const QString sPath = c.sDir + "/" + c.name;
        EXPECT_EQ(removed.contains(sPath), c.bRemoved);
        EXPECT_EQ(QFileInfo(sPath).exists() || QFileInfo(sPath).isSymLink(), !c.bRemoved);
    }
    EXPECT_TRUE(QFileInfo::exists(sTarget));
    for (const int fd : heldFds) {
        ::close(fd);
    }
}

}  // namespace

// Started by a test as the writer (the variable set), the binary is that writer and runs no test;
// otherwise it runs its tests.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty(kWriterVar)) {
        return runWriter(qEnvironmentVariable(kWriterVar));
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
