#include "OfflineCsvExport.h"

#include <QFile>
#include <QSaveFile>

#include "FreeFileName.h"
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
    if (block.pTempData == nullptr) {
        return;
    }
    for (int r = 1; r <= ThermalFrame::kWidth; ++r) {
        sOut += quoteCell(QString::number(r)) + QLatin1Char(',');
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
    const QString sPath = FreeFileName::createFreeFile(sWantedPath);
    if (sPath.isEmpty()) {
        qDebug("Cannot open file for writing");
        return QString();
    }
    QSaveFile file(sPath);
    bool bIsOk = file.open(QIODevice::WriteOnly);
    if (!bIsOk) {
        qDebug("Cannot open file for writing");
    } else if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        bIsOk = false;
    } else {
        bIsOk = file.commit();
    }
    if (!bIsOk) {
        // The claimed name is ours and still empty: take it back.
        QFile::remove(sPath);
        return QString();
    }
    return sPath;
}

}  // namespace OfflineCsvExport
