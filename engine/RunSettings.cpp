// The one place where a run's settings become the engine's fields and the canvas's font.
#include "engine/RunSettings.h"

#include "platform/Canvas.h"

// Copies from the engine alone, so Effect, Font and Antialias come back at the defaults of
// TRunSettings; handing the result to ApplyRunFont sets size 11, black and no antialiasing. A
// setting added to the record needs a line here too, or a round trip through ApplyRunSettings
// writes its default over the engine's value.
TRunSettings RunSettingsOf(const TMessageOut& engine) {
    TRunSettings s;
    s.Encoding = engine.FEncoding;
    s.Left = engine.FLeft;
    s.Top = engine.FTop;
    s.Right = engine.FRight;
    s.Bottom = engine.FBottom;
    s.Shadow = engine.FShadow;
    s.ShadowColor = engine.FShadowColor;
    s.EnterKeyWait = engine.FEnterKeyWait;
    s.LastKeyWait = engine.FLastKeyWait;
    s.ShowKeyWaitChar = engine.FShowKeyWaitChar;
    s.KeyWaitChar = engine.FKeyWaitChar;
    s.BlinkTime = engine.FBlinkTime;
    s.FastWait = engine.FFastWait;
    s.NormalWait = engine.FNormalWait;
    s.SlowWait = engine.FSlowWait;
    s.DefaultWait = engine.FDefaultWait;
    s.UseWait = engine.FUseWait;
    s.Marks = engine.FMarks;
    s.LineBreak = engine.FLineBreak;
    s.Ruby = engine.FRuby;
    s.Outline = engine.FOutline;
    s.OutlineColor = engine.FOutlineColor;
    s.OutlineWidth = engine.FOutlineWidth;
    s.PunctuationPause = engine.FPunctuationPause;
    s.ShortPause = engine.FShortPause;
    s.LongPause = engine.FLongPause;
    s.Escapes = engine.FEscapes;
    s.HangingPunctuation = engine.FHangingPunctuation;
    s.PunctuationSpacing = engine.FPunctuationSpacing;
    s.LatinSpacing = engine.FLatinSpacing;
    s.Justify = engine.FJustify;
    s.BookRuby = engine.FBookRuby;
    s.Vertical = engine.FVertical;
    s.DigitsAcross = engine.FDigitsAcross;
    s.Emphasis = engine.FEmphasis;
    return s;
}

// Values go in unchecked: a box with Right below Left is accepted and becomes a width of 0 only
// where it is measured, in LineLength and scroll. Call ApplyRunFont with the same record, so that
// engine and canvas agree on the encoding.
void ApplyRunSettings(const TRunSettings& s, TMessageOut& engine) {
    engine.FEncoding = s.Encoding;
    engine.FLeft = s.Left;
    engine.FTop = s.Top;
    engine.FRight = s.Right;
    engine.FBottom = s.Bottom;
    engine.FShadow = s.Shadow;
    engine.FShadowColor = s.ShadowColor;
    engine.FEnterKeyWait = s.EnterKeyWait;
    engine.FLastKeyWait = s.LastKeyWait;
    engine.FShowKeyWaitChar = s.ShowKeyWaitChar;
    engine.FKeyWaitChar = s.KeyWaitChar;
    engine.FBlinkTime = s.BlinkTime;
    engine.FFastWait = s.FastWait;
    engine.FNormalWait = s.NormalWait;
    engine.FSlowWait = s.SlowWait;
    engine.FDefaultWait = s.DefaultWait;
    engine.FUseWait = s.UseWait;
    engine.FMarks = s.Marks;
    engine.FLineBreak = s.LineBreak;
    engine.FRuby = s.Ruby;
    engine.FOutline = s.Outline;
    engine.FOutlineColor = s.OutlineColor;
    engine.FOutlineWidth = s.OutlineWidth;
    engine.FPunctuationPause = s.PunctuationPause;
    engine.FShortPause = s.ShortPause;
    engine.FLongPause = s.LongPause;
    engine.FEscapes = s.Escapes;
    engine.FHangingPunctuation = s.HangingPunctuation;
    engine.FPunctuationSpacing = s.PunctuationSpacing;
    engine.FLatinSpacing = s.LatinSpacing;
    engine.FJustify = s.Justify;
    engine.FBookRuby = s.BookRuby;
    engine.FVertical = s.Vertical;
    // Stored as given even for a horizontal run; TTextFlowScope combines it with FVertical before
    // the canvas sees it.
    engine.FDigitsAcross = s.DigitsAcross;
    engine.FEmphasis = s.Emphasis;
}

void ApplyRunFont(const TRunSettings& s, TCanvas& canvas) {
    canvas.Encoding = s.Encoding;
    // createPlanes reads this to choose between blending and masking, and copies it to both
    // planes, so it must be set before they are created.
    canvas.Antialias = s.Antialias;
    // With an empty name the face of an earlier record carries over, while size, style and colour
    // are overwritten each time.
    if (!s.Font.Name.IsEmpty())
        canvas.Font->Name = s.Font.Name;
    canvas.Font->Size = s.Font.Size;
    canvas.Font->Style = s.Font.Style;
    canvas.Font->Color = s.Font.Color;
}
