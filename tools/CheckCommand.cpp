/*
 * Checks message files and reports through two streams and an exit status. The text box is worked
 * out once from the options, then each file is decoded into one or more messages. For each
 * message, findings from two sources are merged, sorted by position in the text and turned into
 * lines and columns of the file. A file that fails with a RenderError does not stop the others,
 * but it decides the final status.
 */
#include "tools/CheckCommand.h"

#include "tools/GuessDoubt.h"
#include "tools/MessageChecker.h"
#include "tools/MessageFile.h"
#include "tools/PlaySetup.h"
#include "tools/Renderer.h"
#include "tools/TagArguments.h"

#include <algorithm>
#include <optional>

namespace {

// Checks one message and writes what was found; returns whether anything was.
bool report(const DecodedMessage& message, const std::string& name, const RenderOptions& options,
            const TextBox& box, std::FILE* out) {
    // Taken from the message, since options.encoding may be Auto.
    const TTextEncoding encoding = message.encoding();
    const MessageCheck check = checkMessage(
        message.text,
        playedSettings(options, box,
                       encoding == teUtf8 ? msgview::Encoding::Utf8 : msgview::Encoding::ShiftJis));
    // The checker's findings and the warnings about tag arguments, in the order of the file.
    std::vector<TagArgumentWarning> lines;
    // Positions count from 1; a finding with a lower one, such as 0, is placed at the start of the
    // message.
    for (const CheckFinding& f : check.findings)
        lines.push_back({std::max(f.position, 1), f.what});
    for (TagArgumentWarning& w : tagArgumentWarnings(message.text, encoding))
        lines.push_back(std::move(w));
    // Stable, so at equal positions a checker finding stays ahead of a tag warning, as they were
    // added.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.position < b.position; });
    // Position 1 is always asked for, because the page note needs its place even when nothing was
    // found.
    std::vector<int> positions{1};
    for (const TagArgumentWarning& l : lines)
        positions.push_back(l.position);
    std::sort(positions.begin(), positions.end());
    const std::vector<SourcePlace> places =
        message.source.placesOf(message.text, encoding, positions);
    // places runs parallel to the sorted positions. Findings at 7 and 3 give positions 1, 3, 7, so
    // 7 is looked up at index 2; for duplicates the first index serves.
    const auto placeOf = [&](int position) {
        const auto at = std::lower_bound(positions.begin(), positions.end(), position);
        return places[static_cast<std::size_t>(at - positions.begin())];
    };
    for (const TagArgumentWarning& l : lines) {
        const SourcePlace p = placeOf(l.position);
        std::fprintf(out, "%s:%d:%d: %s\n", name.c_str(), p.line, p.column, l.what.c_str());
    }
    if (!options.quiet) {
        const SourcePlace p = placeOf(1);
        std::fprintf(out, "%s:%d:%d: note: %d page%s\n", name.c_str(), p.line, p.column,
                     check.pages, check.pages == 1 ? "" : "s");
    }
    // The page note does not count as a finding.
    return !lines.empty();
}

} // namespace

int runCheck(const RenderOptions& options, std::FILE* out, std::FILE* err) {
    TextBox box;
    try {
        const PlayCanvas canvas(options);
        box = textBoxOf(options, canvas.width(), canvas.height());
    } catch (const RenderError& e) {
        std::fprintf(err, "msgrender: %s\n", e.what());
        return CheckCouldNot;
    }

    bool found = false;
    bool failed = false;
    for (const std::string& path : options.messageFiles) {
        const std::string name = messageFileName(path);
        try {
            const std::string bytes = readMessageBytes(path);
            std::vector<DecodedMessage> messages;
            if (options.perLine)
                messages = decodeMessagePerLine(bytes, options.encoding, name, MalformedUtf8::Keep);
            else
                messages.push_back(
                    decodeMessage(bytes, options.encoding, name, MalformedUtf8::Keep));
            // report stands left of the ||, so it runs for every message; the other way round, the
            // first finding would silence the rest.
            for (const DecodedMessage& message : messages)
                found = report(message, name, options, box, out) || found;
            // A warning, not a finding: the file may well be UTF-8.
            if (const std::optional<GuessDoubt> doubt = findGuessDoubt(bytes, options.encoding))
                std::fprintf(err, "msgrender: %s\n", describeGuessDoubt(*doubt, name).c_str());
        } catch (const RenderError& e) {
            std::fprintf(err, "msgrender: %s\n", e.what());
            failed = true;
        }
    }
    std::fflush(out);
    // Failure outranks findings: one unreadable file and one with findings give CheckCouldNot.
    if (failed)
        return CheckCouldNot;
    return found ? CheckFound : CheckClean;
}
