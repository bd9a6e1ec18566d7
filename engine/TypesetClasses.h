#pragma once
// The character classes that the typesetting options of the layout look at (hanging punctuation,
// punctuation spacing, Japanese–Latin spacing, justification), after the classes of JLReq, the
// W3C's Requirements for Japanese Text Layout.
//
// What callers may rely on: every character has exactly one class; a character that none of
// the options treat specially is tcOther. The classes only look at the code point.
#include "platform/AnsiString.h"
#include "platform/TextEncoding.h"

enum TTypesetClass : unsigned char {
    tcOther,
    tcOpening,  // full-width opening brackets and quotes: 「『（【〔〈《〘〖｛［“‘
    tcClosing,  // their closing kin: 」』）】〕〉》〙〗｝］”’
    tcComma,    // 、，
    tcFullStop, // 。．
    tcJapanese, // kana and kanji (with 々〆ー and half-width katakana)
    tcLatin,    // Latin letters and digits, ASCII or accented
    tcSpace,    // an ASCII space
    tcMiddleDot, // ・：； with punctuation spacing (see IsMiddleDot); TypesetClassOf never gives it
};

// The code point of the character of length bytes at the 1-based pos of text; U+FFFD for bytes
// that do not decode.
char32_t CodePointAt(const AnsiString& text, int pos, int length, TTextEncoding encoding);

TTypesetClass TypesetClassOf(char32_t c);

// A comma or full stop that hangs past the line's end (JLReq's burasage): 、。，．
inline bool HangsAtLineEnd(TTypesetClass c) {
    return c == tcComma || c == tcFullStop;
}
