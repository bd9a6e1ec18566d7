// msgrender: plays a message file headless and writes a PNG at every stop. See --help.
#include "tools/RenderOptions.h"
#include "tools/Renderer.h"

#include <QApplication>
#include <cstdio>
#include <exception>

namespace {

// Qt's warnings are about the machine (no runtime folder, no session bus), not the message; they
// would break the promise of one line per error. Critical and fatal messages still come through.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "msgrender: Qt: %s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    RenderOptions options;
    const ParseResult parsed = parseArguments(args, options);
    if (parsed.outcome == ParseOutcome::Help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == ParseOutcome::Error) {
        std::fprintf(stderr, "msgrender: %s (see msgrender --help)\n", parsed.error.c_str());
        return 2;
    }

    // Nothing is ever shown, so no display is needed; the offscreen platform also keeps the
    // pictures the same on every machine (96 DPI). A platform chosen by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!options.verbose)
        qInstallMessageHandler(keepQtQuiet);
    // Qt reads its own options from the arguments; ours must not reach it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    try {
        const RenderResult result = renderFile(options);
        if (!options.quiet)
            for (const std::string& picture : result.pictures)
                std::printf("%s\n", picture.c_str());
    } catch (const RenderError& e) {
        std::fprintf(stderr, "msgrender: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "msgrender: unexpected failure: %s\n", e.what());
        return 1;
    }
    return 0;
}
