#pragma once
// When the encoding guess may have read a Shift-JIS file as UTF-8.
//
// Half-width kana are single bytes from A1 to DF in Shift-JIS, and runs of them are often
// well-formed UTF-8 as well ("ﾃｷ" is C3 B7, which UTF-8 reads as "÷"), so a Shift-JIS file
// of such kana passes for UTF-8 and is drawn as other characters that raise no error. The
// guess stands, but a file whose bytes are also Shift-JIS and hold half-width kana as
// Shift-JIS is worth a word, with the place and the option that settles it.
#include "tools/MessageFile.h"

#include <optional>
#include <string>
#include <string_view>

struct GuessDoubt {
    // Where the first of those kana stands in the file as it was read (UTF-8): 1-based, the
    // column counted in characters.
    int line = 1;
    int column = 1;
    std::string bytes;      // the bytes there, as hexadecimal pairs: "C3 B7"
    std::string asUtf8;     // what they were read as
    std::string asShiftJis; // what they are in Shift-JIS, as UTF-8
};

// The doubt about reading bytes in encoding: only for Auto when the guess is UTF-8, the file
// does not begin with a byte order mark (which says UTF-8), every byte is also part of a
// Shift-JIS character, some of them are half-width kana as Shift-JIS reads them, and the
// UTF-8 reading holds no Japanese (kana, ideographs, fullwidth forms), which would say that
// the file is Japanese written in UTF-8.
std::optional<GuessDoubt> findGuessDoubt(std::string_view bytes, MessageEncoding encoding);

// The line that names it, as "name:LINE:COLUMN: ..." with no line break.
std::string describeGuessDoubt(const GuessDoubt& doubt, const std::string& name);
