/*
 * Turns CSV bytes back into records and checks the temperature table inside them against the
 * fixture frame. The parser walks the decoded text once with a single index, filling a field, then
 * a record, then the list, and stops at the first violation with a message. The table check works
 * on the parser's output, so a test parses first and then passes the index of the record where the
 * column header stands.
 */
#include "csv_reader.h"

#include <gtest/gtest.h>

#include <QTextCodec>

#include "csv_fixture.h"

bool parseCsvStrict(const QByteArray& bytes, QList<QStringList>& records, QString& sError) {
    QTextCodec::ConverterState state;
    const QString sText =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // The converter puts replacement characters in place of malformed bytes and counts them in the
    // state; without this test they would go on as ordinary text.
    if (state.invalidChars > 0) {
        sError = QStringLiteral("not UTF-8");
        return false;
    }
    records.clear();
    QStringList record;
    QString sField;
    int i = 0;
    const int n = sText.size();
    while (i < n) {
        if (sText.at(i) == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n) {
                    sError = QStringLiteral("unterminated quote");
                    return false;
                }
                if (sText.at(i) == QLatin1Char('"')) {
                    // Two quotes in a row stand for one quote of the text and a single one closes
                    // the field, so the four characters """" read as one quote.
                    if (i + 1 < n && sText.at(i + 1) == QLatin1Char('"')) {
                        sField += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                sField += sText.at(i++);
            }
        } else {
            // A lone CR ends the field here as well and is then refused below, because a record
            // end needs the LF behind it.
            while (i < n && sText.at(i) != QLatin1Char(',') && sText.at(i) != QLatin1Char('\r')) {
                if (sText.at(i) == QLatin1Char('"') || sText.at(i) == QLatin1Char('\n')) {
                    sError = QStringLiteral("bare quote or line feed at %1").arg(i);
                    return false;
                }
                sField += sText.at(i++);
            }
        }
        if (i < n && sText.at(i) == QLatin1Char(',')) {
            record << sField;
            sField.clear();
            ++i;
            if (i == n) {
                sError = QStringLiteral("record without CRLF");
                return false;
            }
            continue;
        }
        if (i + 1 < n && sText.at(i) == QLatin1Char('\r') && sText.at(i + 1) == QLatin1Char('\n')) {
            record << sField;
            records << record;
            record.clear();
            sField.clear();
            i += 2;
            continue;
        }
        sError = QStringLiteral("junk after field at %1").arg(i);
        return false;
    }
    if (!record.isEmpty() || !sField.isEmpty()) {
        sError = QStringLiteral("record without CRLF");
        return false;
    }
    return true;
}

// Checks rows [nFirst, nFirst + 257) as the column header and the 256 table rows.
void expectFixtureTable(const QList<QStringList>& records, int nFirst, int nUnit) {
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_GE(records.size(), nFirst + 257);
    const QStringList& header = records[nFirst];
    ASSERT_EQ(header.size(), 194);  // empty cell, 1..192, and the empty field after the last comma
    EXPECT_EQ(header.first(), QString());
    EXPECT_EQ(header[1], QStringLiteral("1"));
    EXPECT_EQ(header[192], QStringLiteral("192"));
    EXPECT_EQ(header.last(), QString());
    for (int r = 1; r <= 256; ++r) {
        const QStringList& row = records[nFirst + r];
        ASSERT_EQ(row.size(), 194) << "row " << r;
        ASSERT_EQ(row[0], QString::number(r));
        for (int c = 1; c <= 192; ++c) {
            const QString& sCell = row[c];
            ASSERT_TRUE(sCell.contains(QLatin1Char('.')) && sCell.section('.', 1).size() == 1)
                << sCell.toStdString();
            bool bOk = false;
            const double fValue = sCell.toDouble(&bOk);
            ASSERT_TRUE(bOk);
            // Table row r is sensor column 256 - r and table column c is sensor row c - 1. Cell
            // (1,1) is therefore pixel (255,0): raw 1000 + 128 * 255 = 33640, which is 525.625 K
            // or 252.475 °C. One decimal rounds by up to 0.05, hence the tolerance of 0.06.
            ASSERT_NEAR(fValue, fixtureTemp(256 - r, c - 1, nUnit), 0.06)
                << "cell " << r << "," << c << " unit " << nUnit;
        }
        ASSERT_EQ(row.last(), QString());
    }
}
