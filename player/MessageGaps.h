#pragma once
// What lies between the characters of a message: tags, which show nothing, and '#', which
// breaks the line. Read as the layout reads them: a tag runs from '<' to the next '>'; a '<'
// with no '>' after it hides itself and the byte behind it.
#include <string_view>

namespace msgview {

// The first '#' at or after byte from (0-based) before the next character shown; -1 when a
// character or the end comes first.
long long FirstBreakByte(std::string_view message, long long from);
// The first byte at or after from that is neither in a tag nor a '#'; -1 when there is none.
long long FirstShownByte(std::string_view message, long long from);

} // namespace msgview
