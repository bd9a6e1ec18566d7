#include "LineBreaks.h"

#include "ShiftJisCodec.h"
#include "SysUtils.h"
#include "Utf8.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

namespace {

// The text as UTF-16, with the byte offset at which the character of every code unit begins.
struct Decoded {
    std::u16string units;
    std::vector<std::uint32_t> starts; // one per unit
};

// Bytes of the character at offset i: what CharLengthAt says, cut at the end of the text.
std::size_t charLength(std::string_view text, std::size_t i, TTextEncoding encoding) {
    std::size_t n = 1;
    if (encoding == teUtf8)
        n = DecodeUtf8At(text, i).length;
    else if (IsLeadByte(static_cast<unsigned char>(text[i])))
        n = 2;
    return std::min(n, text.size() - i);
}

void appendCodePoint(Decoded& d, char32_t c, std::uint32_t start) {
    if (c >= 0x10000) {
        c -= 0x10000;
        d.units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        d.units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        d.starts.insert(d.starts.end(), 2, start);
    } else {
        d.units.push_back(static_cast<char16_t>(c));
        d.starts.push_back(start);
    }
}

Decoded decode(std::string_view text, TTextEncoding encoding) {
    Decoded d;
    d.units.reserve(text.size());
    d.starts.reserve(text.size());
    if (encoding == teUtf8) {
        for (std::size_t i = 0; i < text.size();) {
            const Utf8Char c = DecodeUtf8At(text, i);
            appendCodePoint(d, c.codePoint, static_cast<std::uint32_t>(i));
            i += c.length;
        }
        return d;
    }
    // Every Shift-JIS character decodes to one unit when the text is well formed, so the whole
    // text is decoded at once; where a lead byte pairs with a byte that is no trail byte the
    // decoder and the character walk disagree, and each character is decoded alone instead.
    std::u16string whole(text.size(), u'\0');
    whole.resize(DecodeShiftJis(text, whole.data()));
    for (std::size_t i = 0; i < text.size(); i += charLength(text, i, encoding))
        d.starts.push_back(static_cast<std::uint32_t>(i));
    if (whole.size() == d.starts.size()) {
        d.units = std::move(whole);
        return d;
    }
    d.starts.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = charLength(text, i, encoding);
        char16_t one[2];
        const std::size_t written = DecodeShiftJis(text.substr(i, n), one);
        appendCodePoint(d, written == 1 ? one[0] : char16_t{0xFFFD}, static_cast<std::uint32_t>(i));
        i += n;
    }
    return d;
}

// Tailorings of the rules, in the decoded text before it is handed to them.
//
// The fullwidth tilde (U+FF5E) is what CP932 reads the wave dash of Shift-JIS as, and is the
// wave dash to a Japanese writer; the rules class it as an ideograph, which any line may begin
// with. It is given the rules of the wave dash (U+301C) instead, at every level.
void tailor(std::u16string& units) {
    std::replace(units.begin(), units.end(), u'\uFF5E', u'\u301C');
}

bool isFullwidthDigit(char16_t c) {
    return c >= u'\uFF10' && c <= u'\uFF19';
}

// One line-break iterator per strictness and thread, made on first use.
icu::BreakIterator& iteratorFor(TLineBreak rules) {
    static const char* const locales[] = {"ja@lb=strict", "ja@lb=strict", "ja@lb=normal",
                                          "ja@lb=loose"};
    thread_local std::unique_ptr<icu::BreakIterator> iterators[4];
    std::unique_ptr<icu::BreakIterator>& it = iterators[rules];
    if (!it) {
        UErrorCode status = U_ZERO_ERROR;
        it.reset(icu::BreakIterator::createLineInstance(icu::Locale(locales[rules]), status));
        if (U_FAILURE(status) || !it) {
            it.reset();
            throw Exception(AnsiString(std::string("the line-breaking rules cannot be loaded: ") +
                                       u_errorName(status)));
        }
    }
    return *it;
}

} // namespace

std::vector<std::uint32_t> LineBreakOpportunities(std::string_view text, TTextEncoding encoding,
                                                  TLineBreak rules) {
    std::vector<std::uint32_t> out;
    if (rules == lbCharacter) {
        for (std::size_t i = charLength(text, 0, encoding); i < text.size();
             i += charLength(text, i, encoding))
            out.push_back(static_cast<std::uint32_t>(i));
        return out;
    }
    if (text.empty())
        return out;

    Decoded d = decode(text, encoding);
    tailor(d.units);
    icu::BreakIterator& it = iteratorFor(rules);
    UErrorCode status = U_ZERO_ERROR;
    UText* ut =
        utext_openUChars(nullptr, d.units.data(), static_cast<int64_t>(d.units.size()), &status);
    if (U_FAILURE(status))
        throw Exception(AnsiString(std::string("the text cannot be read for line breaking: ") +
                                   u_errorName(status)));
    it.setText(ut, status);
    const auto units = static_cast<std::int32_t>(d.units.size());
    for (std::int32_t b = it.following(0); b != icu::BreakIterator::DONE && b < units;
         b = it.next()) {
        const auto at = static_cast<std::size_t>(b);
        // A number in fullwidth digits is a word, as one in ASCII digits is; the rules class
        // each fullwidth digit as an ideograph, between any two of which a line may break.
        if (isFullwidthDigit(d.units[at - 1]) && isFullwidthDigit(d.units[at]))
            continue;
        out.push_back(d.starts[at]);
    }
    // The iterator keeps no pointer into the text beyond this call.
    it.setText(icu::UnicodeString());
    utext_close(ut);
    return out;
}
