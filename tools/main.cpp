// msgrender: plays a message file headless and writes a PNG at every stop, or an animated WebP
// of the whole playback, or checks message files. See --help.
#include "tools/Animation.h"
#include "tools/CheckCommand.h"
#include "tools/GuessDoubt.h"
#include "tools/MessageFile.h"
#include "tools/RenderOptions.h"
#include "tools/Renderer.h"

#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

// The exit status of a message that was played to its end with characters that were not drawn
// as themselves.
constexpr int ExitCharactersNotDrawn = 3;

// Qt's warnings are about the machine (no runtime folder, no session bus), not the message; they
// would break the promise of one line per error. Critical and fatal messages still come through.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "msgrender: Qt: %s\n", text.toLocal8Bit().constData());
}

// One line per character that was not drawn as itself, where a compiler would put it; then,
// when the encoding was a guess that the file's bytes or characters put in doubt, a word about
// it.
void reportUndrawn(const DecodedMessage& message, const std::vector<CheckFinding>& undrawn,
                   const std::optional<GuessDoubt>& doubt, const RenderOptions& options) {
    const std::string name = messageFileName(options.messageFile);
    std::vector<int> positions;
    for (const CheckFinding& f : undrawn)
        positions.push_back(std::max(f.position, 1));
    const std::vector<SourcePlace> places =
        message.source.placesOf(message.text, message.encoding(), positions);
    for (std::size_t i = 0; i < undrawn.size(); ++i)
        std::fprintf(stderr, "msgrender: %s:%d:%d: %s\n", name.c_str(), places[i].line,
                     places[i].column, undrawn[i].what.c_str());
    if (doubt)
        std::fprintf(stderr, "msgrender: %s\n", describeGuessDoubt(*doubt, name).c_str());
    if (!message.unheld.empty() && options.encoding == MessageEncoding::Auto)
        std::fprintf(stderr,
                     "msgrender: %s was read as UTF-8, which is a guess; --encoding shift-jis "
                     "reads it as Shift-JIS\n",
                     name.c_str());
}

int play(const RenderOptions& options) {
    const std::string bytes = readMessageBytes(options.messageFile);
    const DecodedMessage message =
        decodeMessage(bytes, options.encoding, messageFileName(options.messageFile));
    RenderOptions played = options;
    played.encoding = message.readAs;
    std::vector<CheckFinding> undrawn;
    if (!options.animation.empty()) {
        AnimationResult result = animateMessage(message.text, played);
        if (!options.quiet)
            std::printf("%s\n", options.animation.c_str());
        undrawn = std::move(result.undrawn);
    } else {
        RenderResult result = renderMessage(message.text, played);
        if (!options.quiet)
            for (const std::string& picture : result.pictures)
                std::printf("%s\n", picture.c_str());
        undrawn = std::move(result.undrawn);
    }
    reportUndrawn(message, undrawn, findGuessDoubt(bytes, options.encoding), options);
    return undrawn.empty() ? 0 : ExitCharactersNotDrawn;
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
    for (const std::string& warning : optionWarnings(options))
        std::fprintf(stderr, "msgrender: %s\n", warning.c_str());

    // Nothing is ever shown, so no display is needed; the offscreen platform also keeps the
    // pictures the same on every machine (96 DPI). A platform chosen by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!options.verbose)
        qInstallMessageHandler(keepQtQuiet);
    // Qt reads its own options from the arguments; ours must not reach it.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    if (options.check)
        return runCheck(options, stdout, stderr);
    try {
        return play(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "msgrender: %s\n", e.what());
        return 2;
    } catch (const RenderError& e) {
        std::fprintf(stderr, "msgrender: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "msgrender: unexpected failure: %s\n", e.what());
        return 1;
    }
}
