/*
 * Scans a message for the first tag whose colour cannot be read, and words where it stands. The
 * engine's own ParseTag is the judge: its EConvertError marks the bad tag, whose byte offset is
 * then turned into a line and column by walking the text from its start.
 */
#include "player/TagPlace.h"

#include "platform/SysUtils.h"
#include "platform/TextEncoding.h"

namespace msgview {

namespace {

// Line and column of the byte at 0-based at.
void placeOf(const AnsiString& text, TTextEncoding encoding, long long at, BadTag& bad) {
    int i = 1;
    for (const int end = static_cast<int>(at) + 1; i < end;) {
        if (text[i] == '\n') {
            ++bad.line;
            bad.column = 1;
            ++i;
            continue;
        }
        // Steps over a whole character, so one of several bytes counts as one column.
        i += CharLengthAt(text, i, encoding);
        ++bad.column;
    }
}

} // namespace

std::optional<BadTag> FirstColourlessTag(TMessageOut& engine, const AnsiString& text) {
    const std::string_view bytes = text.view();
    for (std::size_t open = bytes.find('<'); open != std::string_view::npos;) {
        const std::size_t close = bytes.find('>', open + 1);
        // A '<' that is never closed is no tag, and no later one can be closed either.
        if (close == std::string_view::npos)
            break;
        const AnsiString inside(std::string(bytes.substr(open + 1, close - open - 1)));
        const bool outline = !inside.IsEmpty() && inside[1] == 'O';
        TMsgNode node{};
        // Read with the run's options: an outline tag is one only where outlines are on.
        try {
            // The node is thrown away; only whether parsing throws matters. Exceptions of other
            // kinds pass to the caller.
            engine.ParseTag(inside, &node);
        } catch (const EConvertError&) {
            BadTag bad;
            bad.byte = static_cast<long long>(open);
            const std::string_view written = bytes.substr(open, close - open + 1);
            bad.tag = TextToUtf8(written, engine.FEncoding);
            bad.outline = outline;
            placeOf(text, engine.FEncoding, bad.byte, bad);
            return bad;
        }
        // Goes on behind the '>', so a '<' inside a tag belongs to that tag and starts none of its
        // own.
        open = bytes.find('<', close + 1);
    }
    return std::nullopt;
}

std::string BadTagText(const BadTag& bad) {
    std::string text = "line " + std::to_string(bad.line) + ", column " +
                       std::to_string(bad.column) + " (byte " + std::to_string(bad.byte) + "): ";
    text += bad.outline ? "the outline tag " : "the colour tag ";
    text += bad.tag;
    text += " names no colour (a colour is a name such as clRed or a number such as 0x0000FF, blue "
            "in the high byte)";
    return text;
}

} // namespace msgview
