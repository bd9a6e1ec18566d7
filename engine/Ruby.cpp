// Ruby: finding a ruby tag's base and reading, the block's geometry, and its nodes.
#include "engine/Ruby.h"

#include "engine/MsgView3.h"

#include <algorithm>

// Turns a ruby tag into display nodes in three steps, with the caller carrying the results between
// them. FindRuby records where base and reading lie in the message, MeasureRuby sizes and centres
// them as one block, and RubyNodes places nodes from that span and block. The nodes hold positions
// in the message, not copies of its text.
int RubyBaseLength(const AnsiString& inside, TTextEncoding encoding) {
    if (inside[1] != 'R')
        return -1;
    for (int i = 2; i <= inside.Length(); i += CharLengthAt(inside, i, encoding)) {
        // In "Rab|cd" the bar is at 4, so the base has 2 bytes. A bar at 2 means an empty base and
        // ends the search, even if another bar follows.
        if (inside[i] == '|')
            return i > 2 ? i - 2 : -1;
    }
    return -1;
}

int RubyFontSize(int size) {
    return std::max(1, (size + 1) / 2);
}

TRubyFont::TRubyFont(TFont* a, TFont* b, TFont* c) : fonts_{a, b, c}, sizes_{} {
    for (int i = 0; i < 3; ++i) {
        if (fonts_[i]) {
            // The size is saved before it is halved, so the fonts passed must be distinct objects.
            sizes_[i] = fonts_[i]->Size;
            fonts_[i]->Size = RubyFontSize(sizes_[i]);
        }
    }
}

TRubyFont::~TRubyFont() {
    for (int i = 0; i < 3; ++i) {
        if (fonts_[i])
            fonts_[i]->Size = sizes_[i];
    }
}

bool FindRuby(const AnsiString& text, int open, int close, TTextEncoding encoding,
              TRubySpan& span) {
    const AnsiString inside = text.SubString(open + 1, close - open - 1);
    const int baseLength = RubyBaseLength(inside, encoding);
    if (baseLength < 0)
        return false;
    // For "<Rab|cd>" with open 1 and close 8, the base starts at 3 and the reading at 6, each 2
    // bytes long.
    span.baseStart = open + 2;
    span.baseLength = baseLength;
    span.readingStart = span.baseStart + baseLength + 1;
    span.readingLength = close - span.readingStart;
    return true;
}

TRubyBlock MeasureRuby(TCanvas& canvas, const AnsiString& text, const TRubySpan& span) {
    const AnsiString base = text.SubString(span.baseStart, span.baseLength);
    const AnsiString reading = text.SubString(span.readingStart, span.readingLength);
    const int baseWidth = canvas.TextWidth(base);
    const int baseHeight = canvas.TextHeight(base);
    int readingWidth = 0;
    int readingHeight = 0;
    {
        // Lives only in this block, so the canvas font has its size back on leaving it.
        TRubyFont small(canvas.Font);
        readingWidth = canvas.TextWidth(reading);
        readingHeight = canvas.TextHeight(reading);
    }
    TRubyBlock block;
    block.width = std::max(baseWidth, readingWidth);
    block.height = baseHeight + readingHeight;
    // The wider part gets offset 0; widths 40 and 30 put the narrower at 5.
    block.baseX = (block.width - baseWidth) / 2;
    block.readingX = (block.width - readingWidth) / 2;
    return block;
}

std::vector<TNodeFields> RubyNodes(TCanvas& canvas, const AnsiString& text, const TRubySpan& span,
                                   const TRubyBlock& block, int x, bool perChar, int charWait,
                                   TTextEncoding encoding) {
    std::vector<TNodeFields> nodes;
    const int baseX = x + block.baseX;
    if (!perChar) {
        nodes.push_back({NODE_TEXT, 0, baseX, span.baseStart, span.baseLength});
    } else {
        // Each character stands where the base's text before it ends, as in a run.
        const int end = span.baseStart + span.baseLength;
        for (int i = span.baseStart; i < end;) {
            // Capped so that a character cut short at the base's end cannot take in the bar.
            const int n = std::min(CharLengthAt(text, i, encoding), end - i);
            const int before = canvas.TextWidth(text.SubString(span.baseStart, i - span.baseStart));
            nodes.push_back({NODE_CHARWAIT, charWait, 0, 0, 0});
            nodes.push_back({NODE_TEXT, 0, baseX + before, i, n});
            i += n;
        }
    }
    nodes.push_back({NODE_RUBY, 0, x + block.readingX, span.readingStart, span.readingLength});
    return nodes;
}
