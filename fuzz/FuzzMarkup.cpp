// The markup's parsers on arbitrary bytes: tags, numbers, colours and character boundaries.
#include "engine/MsgView3.h"
#include "platform/Colors.h"
#include "platform/SysUtils.h"

#include <cstddef>
#include <cstdint>

namespace {

// Character boundaries judged by a plain scan from the start, to hold ByteType to.
TMbcsByteType naiveByteType(const AnsiString& s, int index) {
    int i = 1;
    while (i < index)
        i += IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    if (i != index)
        return mbTrailByte;
    return IsLeadByte(static_cast<unsigned char>(s[index])) ? mbLeadByte : mbSingleByte;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AnsiString text(reinterpret_cast<const char*>(data), size);

    int value = 0;
    const bool ok = TryStrToInt(text, value);
    if (StrToIntDef(text, 12345) != (ok ? value : 12345))
        __builtin_trap();
    try {
        const TColor color = StringToColor(text);
        (void)ColorToString(color);
    } catch (const EConvertError&) {
    }

    static TMessageOut engine;
    TMsgNode node{};
    try {
        engine.ParseTag(text, &node);
    } catch (const EConvertError&) {
    }
    for (int from = 0; from <= text.Length() + 1; from += 1 + from / 4) {
        const int end = engine.FindTagEnd(text, ">", from);
        if (end != from && (end < 1 || end > text.Length() || text[end] != '>'))
            __builtin_trap();
    }

    // Forward walks (cached) and jumps back (scanned) must agree with a scan from the start.
    for (int i = 1; i <= text.Length() && i <= 512; ++i)
        if (ByteType(text, i) != naiveByteType(text, i))
            __builtin_trap();
    for (int i = text.Length(); i >= 1 && i > text.Length() - 64; i -= 3)
        if (ByteType(text, i) != naiveByteType(text, i))
            __builtin_trap();
    return 0;
}
