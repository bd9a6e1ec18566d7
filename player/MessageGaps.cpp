#include "player/MessageGaps.h"

namespace msgview {

namespace {

// The byte after the tag that opens at open.
std::size_t pastTag(std::string_view message, std::size_t open) {
    const std::size_t close = message.find('>', open + 1);
    return close == std::string_view::npos ? open + 2 : close + 1;
}

// The first byte at or after from that is a '#' or shown, or the end.
std::size_t firstNotTag(std::string_view message, std::size_t from) {
    std::size_t i = from;
    while (i < message.size() && message[i] == '<')
        i = pastTag(message, i);
    return i;
}

} // namespace

long long FirstBreakByte(std::string_view message, long long from) {
    const std::size_t i = firstNotTag(message, from < 0 ? 0 : static_cast<std::size_t>(from));
    return i < message.size() && message[i] == '#' ? static_cast<long long>(i) : -1;
}

long long FirstShownByte(std::string_view message, long long from) {
    std::size_t i = from < 0 ? 0 : static_cast<std::size_t>(from);
    for (;;) {
        i = firstNotTag(message, i);
        if (i >= message.size())
            return -1;
        if (message[i] != '#')
            return static_cast<long long>(i);
        ++i;
    }
}

} // namespace msgview
