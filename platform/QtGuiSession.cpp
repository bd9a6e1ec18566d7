#include "QtGuiSession.h"

#include <QGuiApplication>
#include <QString>
#include <clocale>
#include <cstdio>
#include <string>

namespace {

void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "Qt: %s\n", text.toLocal8Bit().constData());
}

bool makeGuiApplication() {
    if (QCoreApplication::instance())
        return false;
    // Qt keeps pointers to the arguments for the application's whole life. "-platform" wins
    // over QT_QPA_PLATFORM, so a user's setting for other Qt programs cannot make text fail.
    static int argc = 3;
    static char name[] = "msgview";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    qInstallMessageHandler(keepQtQuiet);
    // Qt sets the locale from the environment as its application starts.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string locale = current ? current : "C";
    new QGuiApplication(argc, argv);
    std::setlocale(LC_ALL, locale.c_str());
    return true;
}

} // namespace

void EnsureQtGui() {
    static const bool made = makeGuiApplication();
    (void)made;
}
