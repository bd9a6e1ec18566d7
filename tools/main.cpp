// msgrender: plays a message file headless and writes a PNG at every stop, or an animated WebP
// of the whole playback, or checks message files. See --help.
#include "tools/Animation.h"
#include "tools/CheckCommand.h"
#include "tools/GuessDoubt.h"
#include "tools/MessageFile.h"
#include "tools/RenderOptions.h"
#include "tools/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

// The exit status of a message that was played to its end with characters that were not drawn
// as themselves.
constexpr int ExitCharactersNotDrawn = 3;

// --verbose: how the file was read, said before it is played.
void reportReading(const DecodedMessage& message, const RenderOptions& options) {
    const char* encoding = message.readAs == MessageEncoding::Utf8 ? "UTF-8" : "Shift-JIS";
    std::fprintf(stderr, "msgrender: %s: read as %s (%s)\n",
                 messageFileName(options.messageFile).c_str(), encoding,
                 options.encoding == MessageEncoding::Auto ? "guessed from its bytes"
                                                           : "as --encoding says");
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
    if (options.verbose)
        reportReading(message, options);
    RenderOptions played = options;
    played.encoding = message.readAs;
    std::vector<CheckFinding> undrawn;
    if (!options.animation.empty()) {
        AnimationResult result = animateMessage(message.text, played);
        if (!options.quiet)
            std::printf("%s\n", options.animation.c_str());
        if (options.verbose)
            std::fprintf(stderr, "msgrender: %s: %d frames, %d ms\n", options.animation.c_str(),
                         result.frames, result.durationMs);
        undrawn = std::move(result.undrawn);
    } else {
        RenderResult result = renderMessage(message.text, played);
        if (!options.quiet)
            for (const std::string& picture : result.pictures)
                std::printf("%s\n", picture.c_str());
        if (options.verbose)
            std::fprintf(stderr, "msgrender: %zu pictures written in %s\n", result.pictures.size(),
                         options.outDir.c_str());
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
