// New user files (photos, save-as, recordings, CSV exports) never replace an existing file: when
// the wanted name is taken they go to "<base>_N.<suffix>" with the smallest free N >= 1, e.g.
// "20260101120000.png" -> "20260101120000_1.png".
#pragma once

#include <QString>

namespace FreeFileName {

// The path with the number `n` appended to its base name ("dir/a.png", 2 -> "dir/a_2.png"); n <= 0
// gives the path itself.
QString numberedPath(const QString& sPath, int n);

// The first of sPath, numberedPath(sPath, 1), numberedPath(sPath, 2), ... that names nothing on
// disk. Only a hint: another writer may take the name before it is used; prefer the two calls
// below, which claim the name atomically.
QString nextFreePath(const QString& sPath);

// Creates an empty file at the first free name (exclusive create, so a file appearing meanwhile is
// never truncated) and returns its path; empty when no file could be created (missing or
// unwritable folder). For writers that open the file themselves (recordings, CSV).
QString createFreeFile(const QString& sPath);

// Gives the finished file `sTempPath` (same folder) the first free name derived from `sPath`
// without ever replacing a file (hard link, then the temporary name is removed) and returns the
// final path; empty on failure, the temporary file is then left for the caller to remove.
QString linkToFreePath(const QString& sTempPath, const QString& sPath);

}  // namespace FreeFileName
