#pragma once
// Whether a character of a message is drawn as itself: whether its bytes are a character of the
// text's encoding, and whether the fonts a TFont resolves to have a glyph for it. Those fonts
// are the face the font names (or what stands in for it) and the faces that fall back for the
// characters that face lacks, which is exactly what TCanvas draws with.
#include "Font.h"
#include "TextEncoding.h"

#include <string_view>

enum TCharacterShow {
    csShown,       // drawn as itself
    csNoCharacter, // no character of the encoding, or a control character: drawn as U+FFFD
    csNoGlyph,     // a character, but no font it resolves to has a glyph for it
};

// How the one character whose bytes are character (as CharLengthAt delimits it) is drawn in
// font. An empty character is csNoCharacter. Answers are kept per face and character, so a
// whole script costs a table lookup per character after the first of each. Safe to call from
// any thread.
TCharacterShow CharacterShow(const TFont& font, std::string_view character, TTextEncoding encoding);
