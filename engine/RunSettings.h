#pragma once
// The settings of a run, in one record: what every face hands the engine whole before a run
// starts, so that the player, Execute, the checker and msgrender play a message alike. Applying
// it writes the engine's fields and the target canvas's font and nothing else; the engine reads
// those fields as a run starts (RunCore.h), so a record applied between runs changes the next
// run and never the one in progress.
//
// The defaults are the test program's run: the effect it starts with, a box the size of its
// image control, its font (11 points, black, the default face) and the engine's own speeds,
// cursor and typography.
#include "engine/MsgView3.h"
#include "platform/AnsiString.h"
#include "platform/Colors.h"
#include "platform/Font.h"
#include "platform/LineBreaks.h"
#include "platform/TextEncoding.h"

#include <cstdint>

struct TRunFont {
    AnsiString Name; // a face the platform knows; empty: the canvas's face stays as it is
    std::int32_t Size = 11;
    TFontStyles Style;
    TColor Color = clBlack;
};

struct TRunSettings {
    std::int32_t Effect = EFF_CHAR_KEYWAIT;
    // How the message's bytes are read; the canvas draws the cursor in it too.
    TTextEncoding Encoding = teShiftJis;

    // The text box on the target, in its pixels: Left and Top inside, Right and Bottom outside.
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 409;
    std::int32_t Bottom = 217;

    TRunFont Font;
    bool Antialias = false;
    bool Shadow = false;
    TColor ShadowColor = clSilver;

    // Key waits and their cursor.
    bool EnterKeyWait = false;
    bool LastKeyWait = false;
    bool ShowKeyWaitChar = false;
    AnsiString KeyWaitChar = AnsiString("\x81\xA5"); // in Encoding; "▼" in Shift-JIS
    std::int32_t BlinkTime = 200;

    // Speeds, in milliseconds a character.
    std::int32_t FastWait = 20;
    std::int32_t NormalWait = 60;
    std::int32_t SlowWait = 120;
    std::int32_t DefaultWait = 60;
    bool UseWait = true;

    // Typography, off by default (see the engine's fields of the same names).
    bool Marks = false;
    TLineBreak LineBreak = lbCharacter;
    bool Ruby = false;
    bool Outline = false;
    TColor OutlineColor = clBlack;
    std::int32_t OutlineWidth = 1;
    bool PunctuationPause = false;
    std::int32_t ShortPause = 150;
    std::int32_t LongPause = 400;
    bool Escapes = false;
    bool HangingPunctuation = false;
    bool PunctuationSpacing = false;
    bool LatinSpacing = false;
    bool Justify = false;
    bool BookRuby = false;
    bool Vertical = false;
    bool DigitsAcross = false;
    bool Emphasis = false;

    std::int32_t BoxWidth() const { return Right - Left; }
    std::int32_t BoxHeight() const { return Bottom - Top; }
};

// The settings engine's fields hold now, with the effect and the font left at their defaults;
// for a host that sets only some fields and keeps the rest as they stand.
TRunSettings RunSettingsOf(const TMessageOut& engine);

// Writes settings into engine's fields (all but the effect, which a run is started with).
void ApplyRunSettings(const TRunSettings& settings, TMessageOut& engine);

// Sets canvas up as a run of settings draws: its encoding, antialiasing and font. Throws what
// the font does for a face that cannot be used.
void ApplyRunFont(const TRunSettings& settings, TCanvas& canvas);
