/*
 * Turns the shown photos into one CSV text in memory and, as a separate step, hands the bytes to
 * the file store. buildCsv calls appendBlock once per photo, which sends its cells through
 * quoteCell into a single growing QString, converted to UTF-8 once at the end. Nothing is kept
 * between calls, and the raw frames are only pointed to, so they must stay loaded until buildCsv
 * returns.
 */
#include "OfflineCsvExport.h"

#include <QDebug>
#include <QFile>

#include "FileStore.h"
#include "ThermalFrameMath.h"

namespace OfflineCsvExport {

namespace {

const char kRowEnd[] = "\r\n";

void appendRow(QString& sOut, const QStringList& cells) {
    sOut += cells.join(QLatin1Char(','));
    sOut += QLatin1String(kRowEnd);
}

void appendBlock(QString& sOut, const Block& block, const HeaderTexts& texts, int nTempUnit) {
    appendRow(sOut, {quoteCell(texts.sFileNameTitle), quoteCell(block.sFileName, true),
                     quoteCell(texts.sUnitTitle)});
    appendRow(sOut, {quoteCell(texts.sRegionName), quoteCell(texts.sMaxTemp),
                     quoteCell(texts.sAverageTemp), quoteCell(texts.sMinTemp)});
    for (const QStringList& row : block.mapRows) {
        QStringList cells;
        for (const QString& sCell : row) {
            // Readout cells are quoted without the formula guard, which would turn a reading of
            // -5.0 into '-5.0.
            cells << quoteCell(sCell);
        }
        appendRow(sOut, cells);
    }
    sOut += QLatin1String(kRowEnd);

    // Column header: an empty first cell, then every number followed by a comma.
    sOut += QLatin1Char(',');
    for (int c = 1; c <= ThermalFrame::kRotatedWidth; ++c) {
        sOut += quoteCell(QString::number(c)) + QLatin1Char(',');
    }
    sOut += QLatin1String(kRowEnd);
    // A photo without a frame still gets its title, readouts and column header, only no table
    // rows.
    if (block.pTempData == nullptr) {
        return;
    }
    for (int r = 1; r <= ThermalFrame::kWidth; ++r) {
        sOut += quoteCell(QString::number(r)) + QLatin1Char(',');
        // The table shows the sensor frame turned by a quarter, so a table row walks along one
        // sensor column: row 1, column 1 reads pixel (255, 0) and row 256, column 192 reads pixel
        // (0, 191).
        const int x = ThermalFrame::kWidth - r;
        for (int c = 1; c <= ThermalFrame::kRotatedWidth; ++c) {
            const float fCelsius =
                ThermalFrame::rawToCelsius(ThermalFrame::rawAt(block.pTempData, x, c - 1));
            const float fValue = ThermalFrame::celsiusToUnit(fCelsius, nTempUnit);
            // QString::number formats in the C locale whatever the process's locale.
            sOut += quoteCell(QString::number(fValue, 'f', 1)) + QLatin1Char(',');
        }
        sOut += QLatin1String(kRowEnd);
    }
}

}  // namespace

QString quoteCell(const QString& sText, bool bGuardFormula) {
    QString sCell = sText;
    sCell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    if (bGuardFormula && !sText.isEmpty()) {
        const QChar ch = sText.at(0);
        if (ch == QLatin1Char('=') || ch == QLatin1Char('+') || ch == QLatin1Char('-') ||
            ch == QLatin1Char('@') || ch == QLatin1Char('\t') || ch == QLatin1Char('\r')) {
            sCell.prepend(QLatin1Char('\''));
        }
    }
    return QLatin1Char('"') + sCell + QLatin1Char('"');
}

QByteArray buildCsv(const std::vector<Block>& blocks, const HeaderTexts& texts, int nTempUnit) {
    QString sOut;
    // Room for 193 cells a row, the row number and 192 values; a cell such as "36.5", takes seven
    // characters, so eight each avoids repeated regrowth.
    sOut.reserve(static_cast<int>(blocks.size()) * 256 * 193 * 8);
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) {
            sOut += QLatin1String(kRowEnd);
            sOut += QLatin1String(kRowEnd);
        }
        appendBlock(sOut, blocks[i], texts, nTempUnit);
    }
    return sOut.toUtf8();
}

QString writeNewCsvFile(const QString& sWantedPath, const QByteArray& bytes) {
    const FileStore::WriteResult result = FileStore::writeNewFile(sWantedPath, {bytes});
    if (!result.bOk) {
        qDebug() << "Cannot write" << sWantedPath << result.sFailure;
        return QString();
    }
    return result.sPath;
}

}  // namespace OfflineCsvExport
