// The offline page's CSV export, without widgets: one block per shown photo (a title row, the
// readout rows as the readout list shows them, the column header and the 256 x 192 temperature
// table in the displayed orientation), written as RFC 4180 text in UTF-8 with "." decimals.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace OfflineCsvExport {

// The translated texts of the title and header rows.
struct HeaderTexts {
    QString sFileNameTitle;  // "文件名称"
    QString sUnitTitle;      // "单位(℃)" with the current unit's symbol filled in
    QString sRegionName;     // "区域名称"
    QString sMaxTemp;        // "最高温"
    QString sAverageTemp;    // "平均温"
    QString sMinTemp;        // "最低温"
};

// One photo: its file name, the readout rows {0: [name, highest, average, lowest], ...} and its
// raw frame (256 x 192 little-endian u16 in 1/64 K; null when the cell holds no frame).
struct Block {
    QString sFileName;
    QMap<int, QStringList> mapRows;
    const uint8_t* pTempData = nullptr;
};

// A cell quoted as RFC 4180 asks: inside double quotes, each quote doubled. With bGuardFormula a
// text that a spreadsheet would take for a formula (leading = + - @, tab or CR) gets a leading '.
QString quoteCell(const QString& sText, bool bGuardFormula = false);

// The whole file: the blocks in order, two empty rows between two blocks, rows ending in CRLF.
// The table cell (r, c), r 1..256, c 1..192, holds sensor pixel (256 - r, c - 1), uncorrected,
// in the unit id (0 Celsius, 1 Kelvin, 2 Fahrenheit) with one decimal.
QByteArray buildCsv(const std::vector<Block>& blocks, const HeaderTexts& texts, int nTempUnit);

// Writes bytes to a new file at sWantedPath, or at the next free "_N" name when that is taken (an
// existing file is never replaced): written beside it and given the name when whole (FileStore.h).
// Returns the written path; empty (and no file left behind) when any step fails.
QString writeNewCsvFile(const QString& sWantedPath, const QByteArray& bytes);

}  // namespace OfflineCsvExport
