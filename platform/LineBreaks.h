#pragma once
// Where a line of text may be broken, by the platform's line-breaking rules.
//
// The rules are those of the Unicode line-breaking algorithm, with the Japanese classes
// (small kana, the prolonged sound mark, iteration marks, centred punctuation) treated at one of
// the three strictness levels that Japanese typesetting names: strict, normal and loose. Two
// tailorings hold at every level: the fullwidth tilde (U+FF5E, which is how CP932 reads the
// wave dash of Shift-JIS) breaks as the wave dash (U+301C) does, and a run of fullwidth digits
// is never broken, as a number in ASCII digits is not. The text is plain text: the caller has
// taken out whatever markup it holds; a '\n' is a hard break.
#include "TextEncoding.h"

#include <cstdint>
#include <string_view>
#include <vector>

enum TLineBreak : unsigned char {
    lbCharacter, // between any two characters
    lbStrict,    // no line starts with a small kana or the prolonged sound mark
    lbNormal,    // small kana and the prolonged sound mark may start a line
    lbLoose,     // also iteration marks, centred punctuation, between ellipses
};

// The 0-based byte offsets in text before which a new line may begin, in ascending order; never 0
// and never text.size(). Characters are read as the encoding reads them (CharLengthAt), a bad
// byte or sequence as one U+FFFD, so an offset always falls between two characters and every
// character counts. Throws Exception when the rules cannot be loaded.
std::vector<std::uint32_t> LineBreakOpportunities(std::string_view text, TTextEncoding encoding,
                                                  TLineBreak rules);
