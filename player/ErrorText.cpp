#include "player/ErrorText.h"

#include "platform/ShiftJisCodec.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

namespace msgview {

// The conversion error quotes the tag as the
// message holds it, so in a UTF-8 message the quoted bytes are UTF-8 while the rest of the text
// is the platform's Shift-JIS.
std::string errorText(const std::exception& ex, bool utf8) {
    const std::string m = ex.what();
    const std::string empty = ConvertErrorMessage(AnsiString()).str();
    const std::string tail = empty.substr(1);
    if (utf8 && dynamic_cast<const EConvertError*>(&ex) && m.size() >= empty.size() &&
        m.front() == '\'' && m.compare(m.size() - tail.size(), tail.size(), tail) == 0) {
        // Built by appending: GCC 12 at -O3 warns wrongly about a chain of '+' here.
        std::string text(1, '\'');
        text.append(ValidUtf8(std::string_view(m).substr(1, m.size() - empty.size())));
        text.append(AnsiToUtf8(AnsiString(tail)));
        return text;
    }
    return AnsiToUtf8(AnsiString(m));
}

std::string fontFileError(const std::string& path, const std::exception& ex) {
    if (dynamic_cast<const EFOpenError*>(&ex))
        return "the font file '" + path + "' cannot be opened";
    return "the font file '" + path + "' holds no font face that can be used";
}

} // namespace msgview
