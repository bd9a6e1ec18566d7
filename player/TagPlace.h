#pragma once
// Where in a message a tag stands that cannot be played, told the way a developer finds it:
// line and column (both 1-based; lines end at '\n', columns count characters of the message's
// encoding) and the byte offset (0-based).
#include "engine/MsgView3.h"

#include <optional>
#include <string>

namespace msgview {

struct BadTag {
    long long byte = 0; // of its '<'
    int line = 1;
    int column = 1;
    std::string tag;      // as written, '<' and '>' included, UTF-8
    bool outline = false; // an outline tag's colour, not a colour tag's
};

// The first tag of text, read as the layout reads tags, whose colour is neither a colour's
// name nor a number; none when every tag's colour is one.
std::optional<BadTag> FirstColourlessTag(TMessageOut& engine, const AnsiString& text);

// "line 2, column 5 (byte 14): the colour tag <clFoo> names no colour ...".
std::string BadTagText(const BadTag& bad);

} // namespace msgview
