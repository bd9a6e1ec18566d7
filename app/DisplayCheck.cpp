#include "DisplayCheck.h"

#include <QtGlobal>

bool DisplayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

const char* NoDisplayMessage() {
    return "msg3test: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
           "start it on a desktop, under xvfb-run, or with QT_QPA_PLATFORM=offscreen\n";
}
