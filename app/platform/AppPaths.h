// The one place that knows where Vexmor's files live.
//
// Shipped data (cfg/stream_win.conf, config/tpform/...) is read from the executable's directory
// in a build tree, or from <prefix>/share/vexmor when the program is installed (found from the
// executable's own place, <prefix>/bin). The user's files live in the user's folders: the settings
// in $XDG_CONFIG_HOME/vexmor/config.ini (~/.config/vexmor/ by default), photos and recordings in
// Vexmor/Photo under the user's pictures folder. The home folder is $HOME when it is an absolute
// path, else the password database's; an XDG variable that is not an absolute path is ignored.
// Nothing is written beside the executable: an earlier version kept config/config.ini and Photo/
// there, which the carry-over at start-up reads (legacySettingsFilePath(), legacyPhotoDir()).
//
// Every path uses "/" and has no trailing "/". Tests redirect the roots with setRootDir() or the
// finer setters below.
#pragma once

#include <QString>

namespace AppPaths {

QString dataDir();               // shipped data, see above
QString streamConfigFilePath();  // <data>/cfg/stream_win.conf
QString correctionTableDir();    // <data>/config/tpform

QString settingsDir();       // $XDG_CONFIG_HOME/vexmor
QString settingsFilePath();  // <settings>/config.ini
QString photoDir();          // <pictures>/Vexmor/Photo; created by its first user

// Where the folder questions start (never the process's current directory, which is whatever
// started the program). A standard folder is made when missing; home when it cannot be made.
QString exportDir();  // the CSV export's: the user's documents folder
QString importDir();  // the library's add-folder question: the user's pictures folder
// Save as: the folder of the photo at `sPhotoPath` while it is one, else importDir().
QString saveAsDir(const QString& sPhotoPath);

QString legacyDir();               // the executable's directory
QString legacySettingsFilePath();  // <legacy>/config/config.ini
QString legacyPhotoDir();          // <legacy>/Photo

// For tests: every root in one folder, laid out as `sDir`/cfg, `sDir`/config/tpform,
// `sDir`/config/config.ini, `sDir`/Photo, with the export and add-folder questions starting in
// `sDir` and the earlier version's folder `sDir` itself. An empty text returns every root to its
// real place.
void setRootDir(const QString& sDir);
// For tests: only the data root, the folder holding config.ini, the photo folder, or the earlier
// version's folder; an empty text returns that one root to its real place.
void setDataDir(const QString& sDir);
void setSettingsDir(const QString& sDir);
void setPhotoDir(const QString& sDir);
void setLegacyDir(const QString& sDir);

// The user's home folder as the password database has it (HOME is not consulted); empty when
// there is none.
QString passwordHomeDir();
// Start-up: HOME, when unset or not absolute, is taken from the password database, and an XDG
// folder variable that is not an absolute path is removed, so Qt's own look-ups follow the same
// rules as these paths.
void normaliseEnvironment();

// The data root for an executable in `sAppDir`: the installed layout when `sAppDir`/<relative
// data folder> exists, else `sAppDir` (a build tree).
QString dataDirFor(const QString& sAppDir);

}  // namespace AppPaths
