/*
 * Runs start-up steps that may end the process early, then one main widget until the event loop
 * ends.
 */
#include <QDir>

#include "AppSettings.h"
#include "AppStartup.h"
#include "AppWidget.h"
#include "EndSignals.h"
#include "SingleApplication.h"

int main(int argc, char** argv) {
    // Any value returned, even 0, ends the process with that exit code.
    if (const std::optional<int> nExit = AppStartup::beforeApplication(argc, argv)) {
        return *nExit;
    }
    SingleApplication app(argc, argv);
    if (app.isRunning()) {
        return 0;
    }
    EndSignals::install();
    AppStartup::initApplication();
    AppSettings::setBackgroundWrites(true);

    auto* pAppWidget = new AppWidget();
    app.setMainWidget(pAppWidget);
    pAppWidget->show();
    const int nResult = SingleApplication::exec();
    // Deleted before the flush, so that settings changed during its destruction are included.
    delete pAppWidget;
    AppSettings::flushSettings();
    return nResult;
}
