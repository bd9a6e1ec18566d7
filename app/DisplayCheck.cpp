#include "DisplayCheck.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

namespace {

// A local X display (":N" or ":N.S") is a socket in /tmp/.X11-unix; a display left over from a
// session that has ended names a socket that is no longer there. Remote displays cannot be
// judged without connecting and count as there.
bool x11DisplayExists(const QString& display) {
    static const QRegularExpression local(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch m = local.match(display);
    if (!m.hasMatch())
        return true;
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + m.captured(2));
}

} // namespace

bool DisplayAvailable() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") &&
           x11DisplayExists(qEnvironmentVariable("DISPLAY"));
}

const char* NoDisplayMessage() {
    return "msg3test: no display to open the window on (none is set, or the X display set is not "
           "running); start it on a desktop, under xvfb-run, or with QT_QPA_PLATFORM=offscreen\n";
}
