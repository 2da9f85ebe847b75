// The one place that knows where the files beside the executable live: config/config.ini,
// cfg/stream_win.conf, config/tpform/..., Photo/. The root is the executable's directory; tests
// redirect it to a scratch directory with setRootDir().
#pragma once

#include <QString>

namespace AppPaths {

// The application directory ("/"-separated, no trailing "/"). Until setRootDir() is called this is
// QCoreApplication::applicationDirPath() (or the working directory when no application exists).
QString rootDir();

// Redirects every path below to `sDir`; an empty text returns to the executable's directory.
void setRootDir(const QString& sDir);

// rootDir() + "/" + sRelative; `sRelative` uses "/" and has no leading "/".
QString filePath(const QString& sRelative);

QString settingsFilePath();      // <root>/config/config.ini
QString streamConfigFilePath();  // <root>/cfg/stream_win.conf
QString correctionTableDir();    // <root>/config/tpform
QString photoDir();              // <root>/Photo

}  // namespace AppPaths
