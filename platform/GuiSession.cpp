#include "GuiSession.h"

#include <QGuiApplication>

void EnsureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    // Created once and never destroyed: Qt keeps pointers to the arguments for the
    // application's whole life, and fonts may be used until the process ends.
    static int argc = 1;
    static char name[] = "msgview";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}
