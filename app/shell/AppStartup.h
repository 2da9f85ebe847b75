// The start-up routines of main(), each callable on its own. main() runs:
//   SingleApplication app(argc, argv); if (app.isRunning()) return 0;
//   AppStartup::initApplication();  then builds, registers and shows its window and runs exec().
#pragma once

#include <QString>
#include <QStringList>

namespace AppStartup {

// The application fonts, in registration order (":/font/MiSans/...").
QStringList applicationFontNames();

// The installed font file that stands for `sFontName` (a name of applicationFontNames()).
QString fontFileFor(const QString& sFontName);

// Registers the fonts and maps the family "MiSans" to them; returns how many are available. An
// installed stand-in that fontconfig already lists is used as it is, not registered again.
int registerApplicationFonts();

// Everything between the instance check and the window, in order: HOME and the XDG variables
// made usable (AppPaths::normaliseEnvironment), double-click interval,
// settings file created or completed, fonts, file sort, language, palette and unit, update
// service address, measurement parameters.
void initApplication();

}  // namespace AppStartup
