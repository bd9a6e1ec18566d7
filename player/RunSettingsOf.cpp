/*
 * Copies the host's options and text box into the one record the engine plays from. It is a single
 * pass with no shared state: small converters turn colours, line-break rules and box edges into
 * the engine's types, and the rest is assigned field by field. Text the engine handles itself,
 * such as the cursor's, is put into the message's encoding on the way.
 */
#include "player/RunSettingsOf.h"

#include "platform/FontFiles.h"
#include "platform/ShiftJisCodec.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <limits>

namespace msgview {

namespace {

// Red goes in the low byte and blue in the high one: red 255, green 128, blue 0 gives 0x0080FF.
TColor toTColor(Color c) {
    return static_cast<TColor>(c.r | (c.g << 8) | (c.b << 16));
}

TLineBreak lineBreakRules(LineBreak b) {
    switch (b) {
    case LineBreak::Strict:
        return lbStrict;
    case LineBreak::Normal:
        return lbNormal;
    case LineBreak::Loose:
        return lbLoose;
    case LineBreak::Character:
        // Leaves the switch, so that a value outside the enumeration also ends as lbCharacter.
        break;
    }
    return lbCharacter;
}

// In 64 bits, then held to the int range: a box may lie anywhere.
std::int32_t edge(long long v) {
    return static_cast<std::int32_t>(std::clamp<long long>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

TRunSettings runSettingsOf(const Options& options, const Rect& box) {
    TRunSettings s;
    const bool utf8 = options.encoding == Encoding::Utf8;
    s.Effect = static_cast<std::int32_t>(options.effect);
    s.Encoding = utf8 ? teUtf8 : teShiftJis;
    s.Left = box.x;
    s.Top = box.y;
    // Widened before the addition: an x of 2147483647 and a width of 10 would overflow an int, and
    // here give a right edge of 2147483647.
    s.Right = edge(static_cast<long long>(box.x) + box.width);
    s.Bottom = edge(static_cast<long long>(box.y) + box.height);

    const Font& f = options.font;
    // A font file wins over the family, which is then not looked at.
    s.Font.Name = f.file.empty() ? Utf8ToAnsi(f.family) : AddFontFile(f.file);
    s.Font.Size = f.size;
    if (f.bold)
        s.Font.Style << fsBold;
    if (f.italic)
        s.Font.Style << fsItalic;
    s.Font.Color = toTColor(f.color);
    s.Antialias = options.antialias;
    s.Shadow = options.shadow;
    s.ShadowColor = toTColor(options.shadowColor);

    s.EnterKeyWait = options.lineBreakKeyWait;
    s.LastKeyWait = options.lastKeyWait;
    s.ShowKeyWaitChar = options.cursor;
    // The cursor must be in the same encoding as the message, so it is converted from UTF-8 when
    // the run is Shift-JIS.
    s.KeyWaitChar =
        utf8 ? AnsiString(options.cursorText) : AnsiString(Utf8ToShiftJis(options.cursorText));
    s.BlinkTime = options.blinkMs;

    s.FastWait = options.fastMs;
    s.NormalWait = options.normalMs;
    s.SlowWait = options.slowMs;
    s.DefaultWait = options.startMs;

    s.Marks = true;
    s.LineBreak = lineBreakRules(options.lineBreak);
    s.Ruby = options.ruby;
    s.Outline = options.outline;
    s.OutlineColor = toTColor(options.outlineColor);
    s.OutlineWidth = std::clamp(options.outlineWidth, 0, 4);
    s.PunctuationPause = options.punctuationPause;
    s.ShortPause = options.shortPauseMs;
    s.LongPause = options.longPauseMs;
    s.Escapes = options.escapes;
    s.HangingPunctuation = options.hangingPunctuation;
    s.PunctuationSpacing = options.punctuationSpacing;
    s.LatinSpacing = options.latinSpacing;
    s.Justify = options.justify;
    s.BookRuby = options.bookRuby;
    s.Vertical = options.vertical;
    s.DigitsAcross = options.digitsAcross;
    s.Emphasis = options.emphasis;
    return s;
}

} // namespace msgview
