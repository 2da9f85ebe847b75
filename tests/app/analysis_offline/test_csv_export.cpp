/*
 * Checks the CSV export without the page: blocks are built in memory, turned into bytes and read
 * back with the strict parser. The layout tests count records to find where a block starts, then
 * hand the table's first index to the shared table check. The remaining tests cover quoting and
 * formula guarding of file names, independence from the locale, and how a new file gets its name
 * on disk.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextCodec>

#include <clocale>

#include "OfflineCsvExport.h"
#include "csv_fixture.h"
#include "csv_reader.h"

using namespace OfflineCsvExport;

namespace {

// The order of the initialisers matters: the expected records below show the first two in the
// title row and the other four as the shape columns.
HeaderTexts headerTexts(const QString& sUnit) {
    return {QStringLiteral("文件名称"), QStringLiteral("单位(%1)").arg(sUnit),
            QStringLiteral("区域名称"), QStringLiteral("最高温"),
            QStringLiteral("平均温"),   QStringLiteral("最低温")};
}

// A violation fails the test but still returns the records read so far, so callers check the size
// before they index.
QList<QStringList> parse(const QByteArray& bytes) {
    QList<QStringList> records;
    QString sError;
    EXPECT_TRUE(parseCsvStrict(bytes, records, sError)) << sError.toStdString();
    return records;
}

}  // namespace

// Builds the same block in the three units and compares the whole output, from the title row to
// the last table cell.
TEST(CsvExport, BlockLayoutAndDisplayedOrientationInEachUnit) {
    const std::vector<uint8_t> frame = makeFixtureFrame();
    const struct {
        int nUnit;
        const char* sSymbol;
    } units[] = {{0, "℃"}, {1, "K"}, {2, "℉"}};
    for (const auto& unit : units) {
        Block block{QStringLiteral("a.png"),
                    {{0, {"C1", "30.5", "25.0", "-5.2"}}, {1, {"P1", "20.0", "20.0", "20.0"}}},
                    frame.data()};
        const QList<QStringList> records =
            parse(buildCsv({block}, headerTexts(QString::fromUtf8(unit.sSymbol)), unit.nUnit));
        // Title, column names, two shapes and an empty row make 5; the table adds its header and
        // 256 rows, 262 in all.
        ASSERT_EQ(records.size(), 5 + 257);
        EXPECT_EQ(records[0],
                  (QStringList{"文件名称", "a.png",
                               QStringLiteral("单位(%1)").arg(QString::fromUtf8(unit.sSymbol))}));
        EXPECT_EQ(records[1], (QStringList{"区域名称", "最高温", "平均温", "最低温"}));
        // A negative readout is a number, not a formula: it keeps its sign unguarded.
        EXPECT_EQ(records[2], (QStringList{"C1", "30.5", "25.0", "-5.2"}));
        EXPECT_EQ(records[3], (QStringList{"P1", "20.0", "20.0", "20.0"}));
        // A bare CRLF parses as a record with one empty field, not as a record without fields.
        EXPECT_EQ(records[4], QStringList{QString()});
        expectFixtureTable(records, 5, unit.nUnit);
    }
}

TEST(CsvExport, ComparisonBlockFollowsAfterTwoEmptyRowsAndAFramelessBlockEndsAtTheHeader) {
    const std::vector<uint8_t> frame = makeFixtureFrame();
    const QByteArray bytes = buildCsv(
        {Block{QStringLiteral("left.png"), {}, nullptr},
         Block{QStringLiteral("right.png"), {{0, {"R1", "1.0", "1.0", "1.0"}}}, frame.data()}},
        headerTexts(QStringLiteral("℃")), 0);
    const QList<QStringList> records = parse(bytes);
    // Left: title, header, empty row, column header; two empty rows; right block with a table.
    ASSERT_EQ(records.size(), 4 + 2 + 5 + 256);
    EXPECT_EQ(records[1].size(), 4);
    EXPECT_EQ(records[2], QStringList{QString()});
    // The column header is written even without a frame; the next record is already one of the two
    // separating rows.
    EXPECT_EQ(records[3].size(), 194);
    EXPECT_EQ(records[4], QStringList{QString()});
    EXPECT_EQ(records[5], QStringList{QString()});
    EXPECT_EQ(records[6][1], QStringLiteral("right.png"));
    EXPECT_EQ(records[8], (QStringList{"R1", "1.0", "1.0", "1.0"}));
    // The right block starts at record 6, so its column names are 7, the shape 8, the empty row 9
    // and the table header 10.
    expectFixtureTable(records, 10, 0);
    EXPECT_TRUE(bytes.endsWith(",\r\n"));
}

// Pairs a file name with the text expected after parsing. Names that start with =, +, -, @, tab or
// CR gain a leading apostrophe, while "x=1.png" stays as it is because its = is not the first
// character.
TEST(CsvExport, FileNamesReadBackExactlyAndFormulasAreDefused) {
    const struct {
        const char* sName;
        const char* sReadBack;
    } cases[] = {
        {"say \"hi\".png", "say \"hi\".png"},
        {"a,b.png", "a,b.png"},
        {"two\nlines.png", "two\nlines.png"},
        {"\"", "\""},
        {"=HYPERLINK(\"x\").png", "'=HYPERLINK(\"x\").png"},
        {"+1.png", "'+1.png"},
        {"-1.png", "'-1.png"},
        {"@sum.png", "'@sum.png"},
        {"\tx.png", "'\tx.png"},
        {"\rx.png", "'\rx.png"},
        {"中文 名.png", "中文 名.png"},
        {"x=1.png", "x=1.png"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = buildCsv({Block{QString::fromUtf8(c.sName), {}, nullptr}},
                                          headerTexts(QStringLiteral("K")), 1);
        const QList<QStringList> records = parse(bytes);
        // Title, column names, empty row and table header. A line feed inside a name must not add
        // a record, so "two\nlines.png" also gives 4.
        ASSERT_EQ(records.size(), 4) << c.sName;
        EXPECT_EQ(records[0][1], QString::fromUtf8(c.sReadBack)) << c.sName;
    }
}

// Exports once under the starting locale and once under a German one with a Latin-1 codec; a
// decimal comma or another encoding would make the bytes differ.
TEST(CsvExport, BytesDoNotDependOnTheLocale) {
    const std::vector<uint8_t> frame = makeFixtureFrame();
    const std::vector<Block> blocks{
        Block{QStringLiteral("Grüße.png"), {{0, {"L1", "-3.5", "0.5", "-7.0"}}}, frame.data()}};
    const QByteArray reference = buildCsv(blocks, headerTexts(QStringLiteral("℉")), 2);

    QTextCodec* pOldCodec = QTextCodec::codecForLocale();
    const QLocale oldLocale;
    // Copied into a string because a later setlocale() call may overwrite the buffer it returned.
    const std::string sOldNumeric = setlocale(LC_NUMERIC, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; QLocale covers Qt's side
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const QByteArray underGerman = buildCsv(blocks, headerTexts(QStringLiteral("℉")), 2);
    // All three settings are process-wide, so they go back before the checks and later tests start
    // from the old ones.
    QTextCodec::setCodecForLocale(pOldCodec);
    QLocale::setDefault(oldLocale);
    setlocale(LC_NUMERIC, sOldNumeric.c_str());

    EXPECT_EQ(underGerman, reference);
    // The literal is split because an 'e' directly after \x9f would be read as another hex digit.
    EXPECT_TRUE(
        reference.contains("Gr\xc3\xbc\xc3\x9f"
                           "e.png"));
    EXPECT_TRUE(reference.contains("\xe2\x84\x89"));  // ℉ in UTF-8
}

// With the wanted name taken, the text goes to a name ending in _1 and the file that was there
// keeps its content. A folder that does not exist gives an empty result.
TEST(CsvExport, NewFileNeverReplacesOneAndFailuresLeaveNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sWanted = dir.filePath(QStringLiteral("VX_20260101120000.csv"));
    {
        QFile premade(sWanted);
        ASSERT_TRUE(premade.open(QIODevice::WriteOnly));
        premade.write("keep me");
    }
    const QString sWritten = writeNewCsvFile(sWanted, QByteArrayLiteral("\"a\"\r\n"));
    EXPECT_EQ(sWritten, dir.filePath(QStringLiteral("VX_20260101120000_1.csv")));
    QFile written(sWritten);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArrayLiteral("\"a\"\r\n"));
    QFile kept(sWanted);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArrayLiteral("keep me"));

    const QString sMissing = dir.filePath(QStringLiteral("missing/VX_1.csv"));
    EXPECT_TRUE(writeNewCsvFile(sMissing, QByteArrayLiteral("x")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(sMissing));
    // The premade file and the _1 file; the failed write has added nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}
