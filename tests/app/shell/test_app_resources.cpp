// Every ":/..." resource the application's code names exists, every translation loads and holds
// messages, and the fonts the start-up registers are there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>

#include "AppStartup.h"
#include "PublicDefsData.h"

namespace {

// The ":/..." names written in the application's sources.
QSet<QString> resourceNamesInSources() {
    // A set, so a name written in several sources is checked once.
    QSet<QString> names;
    // Group 1 leaves out the quotes. The search runs over plain text, so names quoted inside
    // comments match too, and the caller has to filter those.
    const QRegularExpression literal(QStringLiteral("\"(:/[^\"]*)\""));
    // The root path is joined to "/app" by literal concatenation at compile time, so
    // VEXMOR_SOURCE_DIR must be defined as a quoted string.
    QDirIterator it(QStringLiteral(VEXMOR_SOURCE_DIR "/app"), {"*.cpp", "*.h", "*.ui"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        auto matches = literal.globalMatch(text);
        while (matches.hasNext()) {
            names.insert(matches.next().captured(1));
        }
    }
    return names;
}

TEST(AppResources, EveryNamedResourceExists) {
    const QSet<QString> names = resourceNamesInSources();
    // Guards the scan itself: with a wrong source path the set would be empty and the loop below
    // would pass without checking a thing.
    ASSERT_TRUE(names.contains(":/icon/image/icon/frame_success.png"));
    const QStringList fonts = AppStartup::applicationFontNames();
    for (const QString& name : names) {
        if (name.endsWith('/') || name.contains('<') || name.contains("...")) {
            continue;  // a prefix the code completes, or a pattern in a comment
        }
        if (fonts.contains(name)) {
            continue;  // served by installed font files, checked below
        }
        // EXPECT, not ASSERT, so one run lists all the missing names instead of stopping at the
        // first.
        EXPECT_TRUE(QFile::exists(name)) << qPrintable(name);
        if (name.endsWith(".png")) {
            // A file can exist and still not decode; QImage is null in that case.
            EXPECT_FALSE(QImage(name).isNull()) << qPrintable(name);
        }
    }
}

TEST(AppResources, PicturesOfThePagesExist) {
    // Pages name these without the prefix; the palette previews follow the palette ids.
    const char* const icons[] = {
        "move",    "track",   "point",   "line",  "rectangle",       "circle",
        "polygon", "enlarge", "zoomout", "turn",  "flip_horizontal", "flip_vertically",
        "save",    "saveas",  "csv",     "conpal"};
    // The full name is put together at run time, "move" giving ":/icon/image/icon/move.png", so
    // the scan of the sources cannot find it and the list is kept by hand.
    for (const char* icon : icons) {
        EXPECT_TRUE(QFile::exists(QString(":/icon/image/icon/%1.png").arg(icon))) << icon;
    }
    // Not the list above with a prefix: "flip_horizontal" becomes "horizontalflip",
    // "flip_vertically" becomes "vertically" and "conpal" becomes "contrast". Merging the two
    // lists would look for files under the wrong names.
    const char* const disabled[] = {
        "move",    "track",   "point",   "line",    "rectangle",      "circle",
        "polygon", "enlarge", "zoomout", "turn",    "horizontalflip", "vertically",
        "save",    "saveas",  "csv",     "contrast"};
    for (const char* icon : disabled) {
        EXPECT_TRUE(QFile::exists(QString(":/icon/image/icon/title_disable_%1.png").arg(icon)))
            << icon;
    }
    const char* const palettes[] = {"01-white hot", "02-rainbow", "03-jungle",     "04-black hot",
                                    "05-red hot",   "06-arctic",  "07-golden red", "08-iron red",
                                    "09-shimme",    "10-medical"};
    for (const char* palette : palettes) {
        const QImage image(QString(":/group/image/group/colorize/colorize-%1.png").arg(palette));
        EXPECT_FALSE(image.isNull()) << palette;
    }
    EXPECT_FALSE(QImage(":/logo/image/logo/logo.png").isNull());
    EXPECT_FALSE(QImage(":/group/image/group/Group 31.png").isNull());
}

TEST(AppResources, EveryTranslationLoadsAndHoldsMessages) {
    // The language ids run from 0 to 13. A new language needs this number raised, and an
    // accidentally shortened table fails here rather than passing with fewer rounds.
    ASSERT_EQ(PublicDefsData::mapLanguageIdToKey.size(), 14);
    for (const QString& key : PublicDefsData::mapLanguageIdToKey) {
        QTranslator translator;
        // The name has no suffix, so QTranslator tries ".qm" itself and, when nothing fits, cuts
        // the name back at "_" and "." and tries again. A missing "Language_zh_CN" could thus be
        // served by a shorter name, which is why the path is compared below.
        EXPECT_TRUE(translator.load(":/translation/" + key)) << qPrintable(key);
        EXPECT_FALSE(translator.isEmpty()) << qPrintable(key);
        EXPECT_TRUE(translator.filePath().endsWith(key + ".qm")) << qPrintable(key);
        // Every language has its own wording of the close question; zh_CN keeps the source.
        const QString text = translator.translate("TipMessageBox", "确定关闭软件？");
        // QTranslator::translate returns an empty string for an unknown message instead of the
        // source text, so this proves that the entry exists, in the source language too.
        EXPECT_FALSE(text.isEmpty()) << qPrintable(key);
        if (key == "Language_zh_CN") {
            EXPECT_EQ(text, QString::fromUtf8("确定关闭软件？"));
        } else {
            EXPECT_NE(text, QString::fromUtf8("确定关闭软件？")) << qPrintable(key);
        }
    }
}

// Every counted text has a form for every number in every language, each form carrying the
// count, and the languages that tell one from many do so.
TEST(AppResources, CountedTextsHaveAPluralFormForEveryNumber) {
    const char* const kCounted[] = {"%n个项目", "%n个项目 选中%1个项目",
                                    "另有%n个文件因文件名无法识别而未显示", "正在删除%1/%n个项目"};
    for (const QString& key : PublicDefsData::mapLanguageIdToKey) {
        SCOPED_TRACE(key.toStdString());
        QTranslator translator;
        ASSERT_TRUE(translator.load(":/translation/" + key));
        // Asking the translator directly returns the raw form with "%n" still in it;
        // QCoreApplication::translate would already have put the number in its place.
        auto form = [&translator](const char* pszSource, int n) {
            return translator.translate("QDocumentWidget", pszSource, nullptr, n);
        };
        for (const char* pszSource : kCounted) {
            SCOPED_TRACE(pszSource);
            // The numbers reach the different plural classes. In Russian, for example, 21 takes
            // the form of 1 and 22 that of 2, while 11 and 12 take the form of 5.
            for (int n : {0, 1, 2, 3, 4, 5, 11, 12, 21, 22, 25, 101, 1000}) {
                EXPECT_TRUE(form(pszSource, n).contains("%n")) << n;
            }
            // Compared in both directions: a language with one form must give equal texts for 1
            // and 5, and the others must give different ones, so a plural form filled with a copy
            // of the singular is noticed.
            const bool bOneForm = key == "Language_ja" || key.startsWith("Language_zh");
            EXPECT_EQ(form(pszSource, 1) == form(pszSource, 5), bOneForm)
                << form(pszSource, 1).toStdString() << " / " << form(pszSource, 5).toStdString();
        }
    }
}

TEST(AppResources, FontFilesArePresent) {
    // These are the names the resource scan skips, so a font is checked here through the installed
    // file it maps to.
    for (const QString& name : AppStartup::applicationFontNames()) {
        const QString file = AppStartup::fontFileFor(name);
        EXPECT_TRUE(QFile::exists(file)) << qPrintable(name) << " -> " << qPrintable(file);
    }
    // An unknown name yields an empty path, not some fallback font.
    EXPECT_TRUE(AppStartup::fontFileFor("nothing").isEmpty());
}

}  // namespace
