#include "TextEncoding.h"

#include "ShiftJisCodec.h"
#include "Utf8.h"

int CharLengthAt(const AnsiString& s, int pos, TTextEncoding encoding) {
    if (pos < 1 || pos > s.Length())
        return 1;
    if (encoding == teUtf8)
        return static_cast<int>(DecodeUtf8At(s.view(), static_cast<std::size_t>(pos - 1)).length);
    return ByteType(s, pos) == mbLeadByte ? 2 : 1;
}

std::string TextToUtf8(std::string_view bytes, TTextEncoding encoding) {
    return encoding == teUtf8 ? ValidUtf8(bytes) : ShiftJisToUtf8(bytes);
}
