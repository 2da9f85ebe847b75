// How a file name is laid out on the library's tiles: on two lines of a document tile (new tile,
// renamed tile) or cut to one line of an offline-list tile. Names that do not fit end in "...".
#pragma once

#include <QFontMetrics>
#include <QString>

namespace DocumentNameLayout {

struct TwoLines {
    QString sLine1;
    QString sLine2;
    int nLine1Width = 0;  // width the first line's label is fixed to (renamed tiles only)
};

// A new document tile: each character is allowed 1.5 px of spacing beyond its advance. The first
// line takes as many characters as fit in `nWidth1`; the rest goes on the second line, cut with
// "..." when it is wider than `nWidth2`. A name that fits (or whose first character does not)
// stands whole on the first line. Neither split breaks a name inside its extension: the first
// line then ends before the dot, and a second line that is cut keeps a short extension after
// its "…" ("2026….png").
TwoLines splitNewName(const QFontMetrics& metrics, int nWidth1, int nWidth2, const QString& sName);

// A renamed document tile: plain advances; the first line ends before the character that reaches
// `nWidth1`; the second keeps a 12 px margin and loses one more character before "...".
// nLine1Width is 140 when the first line was cut or is wider than 120, else its advance.
TwoLines splitRenamedName(const QFontMetrics& metrics, int nWidth1, int nWidth2,
                          const QString& sName);

// One line of an offline-list tile: the whole name when it fits with its spacing allowance, else
// cut with "...".
QString elideFileName(const QFontMetrics& metrics, int nWidth, const QString& sName);

}  // namespace DocumentNameLayout
