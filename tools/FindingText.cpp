#include "tools/FindingText.h"

#include "app/ShiftJisCheck.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {

// The longest piece of the message a finding quotes, in bytes; longer ones end in "…".
constexpr int MaxQuotedBytes = 60;

// Whether a character shows as itself between quotes: a letter, number, punctuation or symbol.
// Separators, controls and marks would break the line, vanish or merge with the quote.
bool showsByItself(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
        return false;
    default:
        return true;
    }
}

} // namespace

std::string quote(const AnsiString& text, int pos, int length, TTextEncoding encoding) {
    int taken = 0;
    while (taken < length) {
        const int next = CharLengthAt(text, pos + taken, encoding);
        if (taken + next > MaxQuotedBytes)
            break;
        taken += next;
    }
    const AnsiString piece = text.SubString(pos, taken);
    std::string shown = encoding == teUtf8 ? ValidUtf8(piece.view()) : AnsiToUtf8(piece);
    if (taken < length)
        shown += "…";
    return shown;
}

std::string describe(char32_t c) {
    // Built by appending: GCC 12 at -O3 warns wrongly about a chain of '+' here.
    std::string text;
    if (showsByItself(c)) {
        // Only characters that show by themselves get here, and none of them is a surrogate.
        char utf8[U8_MAX_LENGTH];
        std::size_t length = 0;
        U8_APPEND_UNSAFE(utf8, length, static_cast<UChar32>(c));
        text += '\'';
        text.append(utf8, length);
        text += "' ";
    }
    text += '(';
    text += CodePointName(c);
    text += ')';
    return text;
}

char32_t codePointOf(std::string_view character, TTextEncoding encoding) {
    if (character.empty())
        return 0xFFFD;
    if (encoding == teUtf8)
        return DecodeUtf8At(character, 0).codePoint;
    return DecodeUtf8At(AnsiToUtf8(AnsiString(character)), 0).codePoint;
}

std::string noCharacter(std::string_view character, TTextEncoding encoding) {
    const auto first = static_cast<unsigned char>(character.front());
    if (character.size() == 1 && (first < 0x20 || first == 0x7F))
        return "control character " + CodePointName(first) + " is drawn as U+FFFD";
    return std::string(character.size() == 1 ? "byte " : "bytes ") + hexBytes(character) +
           (character.size() == 1 ? " is" : " are") + " no " +
           (encoding == teUtf8 ? "UTF-8" : "Shift-JIS") + " character; drawn as U+FFFD";
}

std::string hexBytes(std::string_view bytes) {
    std::string out;
    for (const char b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(b));
        if (!out.empty())
            out += ' ';
        out += hex;
    }
    return out;
}
