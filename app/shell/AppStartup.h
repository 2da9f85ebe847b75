// The start-up routines of main(), each callable on its own. main() runs:
//   if (auto nExit = AppStartup::beforeApplication(argc, argv)) return *nExit;
//   SingleApplication app(argc, argv); if (app.isRunning()) return 0;
//   AppStartup::initApplication();  then builds, registers and shows its window and runs exec().
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

namespace AppStartup {

// The application fonts, in registration order (":/font/MiSans/...").
QStringList applicationFontNames();

// The installed font file that stands for `sFontName` (a name of applicationFontNames()).
QString fontFileFor(const QString& sFontName);

// Registers the fonts and maps the family "MiSans" to them; returns how many are available. An
// installed stand-in that fontconfig already lists is used as it is, not registered again.
int registerApplicationFonts();

// Before the application object exists: HOME and the XDG variables made usable
// (AppPaths::normaliseEnvironment), so that Qt's own set-up never acts on a relative folder; then
// the options that need no window are answered: "--help" ("-h") prints the usage, "--version"
// ("-v") the program's name and version, both on standard output without a display. Returns the
// exit code when the program ends here, else no value. Options after "--" are not looked at.
std::optional<int> beforeApplication(int argc, char** argv);

// The usage "--help" prints, in the installed translation.
QString helpText();
QString versionText();  // "vexmor 2.0"

// The program's icon in its sizes (48 and 128 pixels), the one the desktop entry names.
QIcon applicationIcon();

// Removes what writes cut short by a kill left in the program's own folders: temporary files of
// the settings file in the settings folder, and of photos and recordings in the photo folder, that
// no running instance is writing (FileStore::removeLeftovers). Returns the removed paths.
QStringList removeLeftovers();

// Everything between the instance check and the window, in order: HOME and the XDG variables
// made usable (AppPaths::normaliseEnvironment), double-click interval, the window icon, leftovers
// of killed writes removed, settings file created or completed, fonts, file sort, language,
// palette and unit, update service address, measurement parameters.
void initApplication();

}  // namespace AppStartup
