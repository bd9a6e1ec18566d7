/*
 * Parses 32-bit integers from text, formats them back, and converts strings between UTF-8 and
 * Shift-JIS through the codec. TryStrToInt skips leading spaces and lets the prefix choose between
 * the two digit readers. StrToIntDef and StrToInt both rest on it and differ in what a failure
 * gives: a default or an exception.
 */
#include "SysUtils.h"

#include "ShiftJisCodec.h"

#include <cstdint>
#include <string>

AnsiString IntToStr(int n) {
    return AnsiString(std::to_string(n));
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits up to the end of text; leading zeros do not count against the 32 bits.
bool readHex(std::string_view digits, int& value) {
    if (digits.empty())
        return false;
    std::uint64_t v = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        v = v * 16 + static_cast<unsigned>(d);
        // Checked after each digit, so v enters a step at most 0xFFFFFFFF and the 64-bit product
        // cannot overflow, however long the text.
        if (v > 0xFFFFFFFFu)
            return false;
    }
    value = static_cast<int>(static_cast<std::uint32_t>(v));
    return true;
}

bool readDecimal(std::string_view text, int& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    // The negative side reaches one further: "-2147483648" is read, "2147483648" refused. Negation
    // happens in 64 bits, before narrowing.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > limit)
            return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

} // namespace

bool TryStrToInt(const AnsiString& s, int& value) {
    std::string_view text = s.view();
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // No sign may precede a prefix: "-$10" goes to readDecimal, which stops at the '$'.
    if (text[0] == '$' || text[0] == 'x' || text[0] == 'X')
        return readHex(text.substr(1), value);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return readHex(text.substr(2), value);
    return readDecimal(text, value);
}

int StrToIntDef(const AnsiString& s, int def) {
    int value = 0;
    return TryStrToInt(s, value) ? value : def;
}

int StrToInt(const AnsiString& s) {
    int value = 0;
    if (!TryStrToInt(s, value))
        throw EConvertError(ConvertErrorMessage(s));
    return value;
}

AnsiString ConvertErrorMessage(const AnsiString& s) {
    // Converted once, on the first call, then reused.
    static const AnsiString tail = Utf8ToAnsi("' は整数ではありません");
    return AnsiString("'") + s + tail;
}

AnsiString Utf8ToAnsi(std::string_view utf8) {
    return AnsiString(Utf8ToShiftJis(utf8));
}

std::string AnsiToUtf8(const AnsiString& s) {
    return ShiftJisToUtf8(s.view());
}
