#pragma once
// Ruby as books set it, after the ruby rules of JLReq, the W3C's Requirements for Japanese Text
// Layout; the layout's choice when FBookRuby is on (see Ruby.h for the tag and the plain block).
//
// - A reading no wider than its base is centred over it, as in the plain block.
// - A reading wider than its base may first reach over a hiragana or katakana right beside the
//   block, by at most half a ruby character on each side; never over a kanji, punctuation,
//   another ruby or the line's edge. What it still lacks is taken from the base: the base's
//   characters are spread 1:2:1, half a share before the first, a whole share between two, half
//   a share after the last, so a single character is centred under its reading.
// - Jukugo ruby: a reading split by '|' or '｜' into exactly one reading per base character
//   ("<R東京|とう|きょう>"). Each part is centred over its own character, moved no further than
//   it must to stay over the base and clear of the parts beside it (into the room a shorter
//   neighbour leaves), its middle still over its own character. Where that cannot be, the
//   parts, joined, are set over the whole base as above. A reading whose number of parts is not the
//   base's number of characters is one reading, separators and all, as it is with the option off.
#include "engine/Ruby.h"
#include "platform/AnsiString.h"
#include "platform/Canvas.h"
#include "platform/TextEncoding.h"

#include <vector>

// A hiragana or katakana (full or half width, but the prolonged sound mark and the middle dot):
// what a reading may reach over.
bool IsKana(char32_t c);

// Where each reading of a ruby lies in the message, in the order drawn: one for a plain reading,
// one per base character for a jukugo ruby (an empty part is an empty reading).
struct TRubyReading {
    int start = 0;
    int length = 0;
};
std::vector<TRubyReading> RubyReadings(const AnsiString& text, const TRubySpan& span,
                                       TTextEncoding encoding);

// A ruby laid as books set it; positions are pixels right of the block's left edge.
struct TBookRuby {
    struct Base {
        int x, start, length;
    };
    struct Reading {
        int x, start, length;
        int after; // the index of the base character it appears with
    };
    int width = 0;  // where the text behind the ruby begins
    int reach = 0;  // the right edge of the block's ink, base or reading: what must fit the line
    int height = 0; // the base's cell height and the reading's
    bool spread = false; // the base's characters do not stand as the base's text sets them
    std::vector<Base> base;
    std::vector<Reading> readings;
};

// The ruby of span, measured in the canvas's font; kanaBefore and kanaAfter say whether a kana
// stands right before and right behind the block on its line.
TBookRuby LayBookRuby(TCanvas& canvas, const AnsiString& text, const TRubySpan& span,
                      TTextEncoding encoding, bool kanaBefore, bool kanaAfter);

// The nodes that show the ruby with its left edge at x: the base as one NODE_TEXT where it is
// not spread, else one a character; in the character effects each character behind a
// NODE_CHARWAIT of charWait. Every reading is a NODE_RUBY right behind the base character it
// appears with.
std::vector<TNodeFields> BookRubyNodes(const TBookRuby& ruby, int x, bool perChar, int charWait);
