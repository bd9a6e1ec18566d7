#pragma once
// Ruby: a small reading set over a base text, written "<R漢字|かんじ>".
//
// The base and its reading are laid out as one block that is never split across lines, as wide
// as the wider of the two, with the narrower one centred on the other. The reading is drawn in
// the ruby font, the current font at half its size, with its cell standing right on the base's
// cell; so a line with ruby is as high as a base and its reading together, and a line without
// keeps its height.
#include "platform/AnsiString.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/TextEncoding.h"

#include <cstdint>
#include <vector>

// Bytes of the base in a tag's inside "Rbase|reading": from the second byte up to the first '|'
// that is a character of its own (a '|' can be the second byte of a Shift-JIS character). -1
// when the inside does not begin with 'R' or has no such '|' behind a base of one byte or more.
int RubyBaseLength(const AnsiString& inside, TTextEncoding encoding);

// The ruby font's size for a base font of size points: half of it, rounded up, at least 1.
int RubyFontSize(int size);

// Up to three fonts (the canvas's and the planes') in their ruby size for as long as this lives.
class TRubyFont {
public:
    explicit TRubyFont(TFont* a, TFont* b = nullptr, TFont* c = nullptr);
    ~TRubyFont();
    TRubyFont(const TRubyFont&) = delete;
    TRubyFont& operator=(const TRubyFont&) = delete;

private:
    TFont* fonts_[3];
    int sizes_[3];
};

// Where a ruby's base and reading lie in the message: 1-based positions and byte counts.
struct TRubySpan {
    int baseStart = 0;
    int baseLength = 0;
    int readingStart = 0;
    int readingLength = 0;
};

// The ruby of the tag that opens with the '<' at position open and closes at close; false, with
// span untouched, when that tag is no ruby.
bool FindRuby(const AnsiString& text, int open, int close, TTextEncoding encoding, TRubySpan& span);

// The block's size and where base and reading stand in it, measured in the canvas's font.
struct TRubyBlock {
    int width = 0;  // the wider of base and reading
    int height = 0; // the base's cell height and the reading's
    int baseX = 0;  // left edges within the block
    int readingX = 0;
};
TRubyBlock MeasureRuby(TCanvas& canvas, const AnsiString& text, const TRubySpan& span);

// What a node of the display list holds besides its link.
struct TNodeFields {
    std::int32_t Kind, Value, X, Start, Length;
};

// The nodes that show a ruby whose block's left edge is x: the base as one NODE_TEXT, or in the
// character effects one NODE_TEXT a character behind a NODE_CHARWAIT of charWait each; then the
// NODE_RUBY of the reading, which appears together with the last character of the base.
std::vector<TNodeFields> RubyNodes(TCanvas& canvas, const AnsiString& text, const TRubySpan& span,
                                   const TRubyBlock& block, int x, bool perChar, int charWait,
                                   TTextEncoding encoding);
