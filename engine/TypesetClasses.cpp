// The character classes of the typesetting options.
#include "engine/TypesetClasses.h"

#include "platform/ShiftJisCodec.h"
#include "platform/Utf8.h"

#include <string_view>

char32_t CodePointAt(const AnsiString& text, int pos, int length, TTextEncoding encoding) {
    if (pos < 1 || length < 1 || pos - 1 + length > text.Length())
        return U'\uFFFD';
    const std::string_view bytes =
        text.view().substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(length));
    if (encoding == teUtf8)
        return DecodeUtf8At(bytes, 0).codePoint;
    char16_t units[4] = {};
    if (bytes.size() > 2 || DecodeShiftJis(bytes, units) != 1)
        return U'\uFFFD';
    return units[0];
}

TTypesetClass TypesetClassOf(char32_t c) {
    switch (c) {
    case U'「':
    case U'『':
    case U'（':
    case U'【':
    case U'〔':
    case U'〈':
    case U'《':
    case U'〘':
    case U'〖':
    case U'｛':
    case U'［':
    case U'“':
    case U'‘':
        return tcOpening;
    case U'」':
    case U'』':
    case U'）':
    case U'】':
    case U'〕':
    case U'〉':
    case U'》':
    case U'〙':
    case U'〗':
    case U'｝':
    case U'］':
    case U'”':
    case U'’':
        return tcClosing;
    case U'、':
    case U'，':
        return tcComma;
    case U'。':
    case U'．':
        return tcFullStop;
    case U' ':
        return tcSpace;
    case U'々':
    case U'〆':
    case U'〇':
        return tcJapanese;
    default:
        break;
    }
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return tcLatin;
    // Latin-1 and Latin Extended letters, without × and ÷.
    if (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7)
        return tcLatin;
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
        (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F))
        return tcJapanese;
    return tcOther;
}
