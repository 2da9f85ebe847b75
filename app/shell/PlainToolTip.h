#pragma once

#include <QString>

// A tool tip is shown by a label that takes any text that looks like markup for markup: a name
// such as "<b>roof</b>.png" or "a &lt; b.png" would read bold or as "a < b.png". The tool tip of a
// text the user or the file system gave (a file or folder name, a path) goes through here; a text
// that cannot be read as markup is given back as it is, so it looks as it always did.
QString plainToolTip(const QString& sText);
