/*
 * Both configure functions derive the encoding from the same option, so the engine and its canvas
 * agree on it when given the same options. They overwrite fields outright and keep no state here,
 * so either can be called again for a later run.
 */
#include "player/EngineSetup.h"

#include "platform/FontFiles.h"
#include "platform/ShiftJisCodec.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <limits>

namespace msgview {

namespace {

// A value outside the enumerators also ends up as lbCharacter.
TLineBreak lineBreakRules(LineBreak b) {
    switch (b) {
    case LineBreak::Strict:
        return lbStrict;
    case LineBreak::Normal:
        return lbNormal;
    case LineBreak::Loose:
        return lbLoose;
    case LineBreak::Character:
        break;
    }
    return lbCharacter;
}

} // namespace

// Red goes in the lowest byte: r 0x12, g 0x34, b 0x56 gives 0x563412.
TColor toTColor(Color c) {
    return static_cast<TColor>(c.r | (c.g << 8) | (c.b << 16));
}

void configureEngine(TMessageOut& e, const Options& o, const Rect& box) {
    const bool utf8 = o.encoding == Encoding::Utf8;
    e.FEncoding = utf8 ? teUtf8 : teShiftJis;
    e.FMarks = true;
    e.FLeft = box.x;
    e.FTop = box.y;
    // In 64 bits, then held to the int range: a box may lie anywhere.
    auto edge = [](long long v) {
        return static_cast<std::int32_t>(std::clamp<long long>(
            v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    };
    // With x 2147483000 and width 1000 the sum is 2147484000, held at 2147483647.
    e.FRight = edge(static_cast<long long>(box.x) + box.width);
    e.FBottom = edge(static_cast<long long>(box.y) + box.height);
    e.FEnterKeyWait = o.lineBreakKeyWait;
    e.FLastKeyWait = o.lastKeyWait;
    e.FShowKeyWaitChar = o.cursor;
    // cursorText is UTF-8, so a Shift-JIS run needs it converted to match FEncoding.
    e.FKeyWaitChar = utf8 ? AnsiString(o.cursorText) : AnsiString(Utf8ToShiftJis(o.cursorText));
    e.FBlinkTime = o.blinkMs;
    e.FShadow = o.shadow;
    e.FShadowColor = toTColor(o.shadowColor);
    e.FFastWait = o.fastMs;
    e.FNormalWait = o.normalMs;
    e.FSlowWait = o.slowMs;
    e.FDefaultWait = o.startMs;
    e.FLineBreak = lineBreakRules(o.lineBreak);
    e.FRuby = o.ruby;
    e.FOutline = o.outline;
    e.FOutlineColor = toTColor(o.outlineColor);
    // A width of 7 becomes 4, and -1 becomes 0.
    e.FOutlineWidth = std::clamp(o.outlineWidth, 0, 4);
    e.FPunctuationPause = o.punctuationPause;
    e.FShortPause = o.shortPauseMs;
    e.FLongPause = o.longPauseMs;
    e.FWaitEnabled = true;
    e.FKeyWaiting = false;
}

void configureCanvas(TCanvas& canvas, const Options& o) {
    canvas.Encoding = o.encoding == Encoding::Utf8 ? teUtf8 : teShiftJis;
    canvas.Antialias = o.antialias;
    const Font& f = o.font;
    // A font file takes precedence: family is read only when file is empty.
    canvas.Font->Name = f.file.empty() ? Utf8ToAnsi(f.family) : AddFontFile(f.file);
    canvas.Font->Size = f.size;
    TFontStyles style;
    if (f.bold)
        style << fsBold;
    if (f.italic)
        style << fsItalic;
    // Assigned whole from an empty set, so bold or italic from earlier options does not linger.
    canvas.Font->Style = style;
    canvas.Font->Color = toTColor(f.color);
}

} // namespace msgview
