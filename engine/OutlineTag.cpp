#include "engine/OutlineTag.h"

#include <algorithm>

namespace {

// Past this, more digits change nothing: the width is drawn MaxOutlineWidth wide either way.
constexpr long long WrittenWidthLimit = 1'000'000'000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::int32_t HeldOutlineWidth(long long width) {
    return static_cast<std::int32_t>(std::clamp<long long>(width, 0, MaxOutlineWidth));
}

bool ReadOutlineTag(const AnsiString& inside, TOutlineTag& tag) {
    const std::string_view s = inside.view();
    if (s.empty() || s.front() != 'O')
        return false;
    std::size_t pos = 1;
    const bool negative = pos < s.size() && s[pos] == '-';
    if (negative)
        ++pos;
    std::size_t digitsEnd = pos;
    while (digitsEnd < s.size() && isDigit(s[digitsEnd]))
        ++digitsEnd;
    // A colour written as a number takes the '0' of its "0x" from the digits.
    if (digitsEnd > pos && digitsEnd < s.size() && s[digitsEnd] == 'x' && s[digitsEnd - 1] == '0')
        --digitsEnd;
    if (negative && digitsEnd == pos)
        return false;

    TOutlineTag read;
    read.hasWidth = digitsEnd > pos;
    for (std::size_t i = pos; i < digitsEnd; ++i)
        read.width = std::min(read.width * 10 + (s[i] - '0'), WrittenWidthLimit);
    if (negative)
        read.width = -read.width;
    const std::string_view rest = s.substr(digitsEnd);
    if (!rest.empty()) {
        if (!rest.starts_with("cl") && !rest.starts_with("0x"))
            return false;
        read.colour = AnsiString(std::string(rest));
    }
    tag = read;
    return true;
}
