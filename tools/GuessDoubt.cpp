#include "tools/GuessDoubt.h"

#include "platform/AnsiString.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "tools/FindingText.h"

#include <vector>

namespace {

bool isHalfWidthKana(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

bool isTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Kana, the CJK punctuation, the ideographs and the fullwidth forms: what a Japanese text in
// UTF-8 is made of, and what a Shift-JIS text of half-width kana almost never passes for.
bool isJapanese(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

} // namespace

std::optional<GuessDoubt> findGuessDoubt(std::string_view bytes, MessageEncoding encoding) {
    if (encoding != MessageEncoding::Auto ||
        guessEncoding(bytes, encoding) != MessageEncoding::Utf8 ||
        bytes.starts_with("\xEF\xBB\xBF"))
        return std::nullopt;

    // Where characters begin in each reading; a place where both begin one is where the two
    // readings can be set side by side.
    const std::size_t n = bytes.size();
    std::vector<bool> sjisStart(n + 1, false);
    std::vector<bool> utf8Start(n + 1, false);
    std::size_t firstKana = n;
    for (std::size_t i = 0; i < n;) {
        sjisStart[i] = true;
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
        } else if (isHalfWidthKana(b)) {
            firstKana = std::min(firstKana, i);
            ++i;
        } else if (IsLeadByte(b) && i + 1 < n &&
                   isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            i += 2;
        } else {
            return std::nullopt; // no Shift-JIS
        }
    }
    if (firstKana == n)
        return std::nullopt;
    // A pair in the lead-byte ranges that names no character is no Shift-JIS either.
    if (AnsiToUtf8(AnsiString(bytes)).find("\xEF\xBF\xBD") != std::string::npos)
        return std::nullopt;

    std::size_t kanaCharacter = 0; // where the UTF-8 character that holds the kana begins
    for (std::size_t i = 0; i < n;) {
        const Utf8Char c = DecodeUtf8At(bytes, i);
        // Japanese read from it as UTF-8 says that UTF-8 it is.
        if (isJapanese(c.codePoint))
            return std::nullopt;
        utf8Start[i] = true;
        if (i <= firstKana)
            kanaCharacter = i;
        i += c.length;
    }
    sjisStart[n] = utf8Start[n] = true;

    // From there to the nearest places around it where both readings begin a character (both
    // do at 0 and at the end), so that the two readings cover the same bytes.
    auto bothBegin = [&](std::size_t i) { return sjisStart[i] && utf8Start[i]; };
    std::size_t start = kanaCharacter;
    while (!bothBegin(start))
        --start;
    std::size_t end = kanaCharacter + 1;
    while (!bothBegin(end))
        ++end;

    GuessDoubt doubt;
    for (std::size_t i = 0; i < start; i += DecodeUtf8At(bytes, i).length) {
        if (bytes[i] == '\n') {
            ++doubt.line;
            doubt.column = 1;
        } else {
            ++doubt.column;
        }
    }
    const std::string_view span = bytes.substr(start, end - start);
    doubt.bytes = hexBytes(span);
    doubt.asUtf8 = std::string(span);
    doubt.asShiftJis = AnsiToUtf8(AnsiString(span));
    return doubt;
}

std::string describeGuessDoubt(const GuessDoubt& doubt, const std::string& name) {
    std::string text = name;
    text += ':';
    text += std::to_string(doubt.line);
    text += ':';
    text += std::to_string(doubt.column);
    text += ": read as UTF-8, which is a guess: the bytes ";
    text += doubt.bytes;
    text += " read as \"";
    text += doubt.asUtf8;
    text += "\" are also the Shift-JIS half-width kana \"";
    text += doubt.asShiftJis;
    text += "\"; --encoding shift-jis reads the file as Shift-JIS";
    return text;
}
