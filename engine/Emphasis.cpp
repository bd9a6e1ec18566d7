// Emphasis dots: finding the tag's base, the block's geometry, its nodes, and drawing a dot.
#include "engine/Emphasis.h"

#include "engine/MsgView3.h"
#include "engine/VerticalLayout.h"

#include <algorithm>

bool IsEmphasisTag(const AnsiString& inside) {
    // Positions are 1-based, and the length test comes first so that an empty inside is never
    // indexed; a bare "E" has no base and is refused.
    return inside.Length() > 1 && inside[1] == 'E';
}

bool FindEmphasis(const AnsiString& text, int open, int close, TEmphasisSpan& span) {
    if (!IsEmphasisTag(text.SubString(open + 1, close - open - 1)))
        return false;
    // Skips the '<' and the 'E': with open at 1 and close at 9, the base starts at 3 and is 6
    // bytes long.
    span.baseStart = open + 2;
    span.baseLength = close - span.baseStart;
    return true;
}

AnsiString EmphasisDot(TTextEncoding encoding) {
    // U+25CF BLACK CIRCLE.
    return AnsiString(encoding == teUtf8 ? "\xE2\x97\x8F" : "\x81\x9C");
}

TEmphasisBlock MeasureEmphasis(TCanvas& canvas, const AnsiString& text, const TEmphasisSpan& span,
                               TTextEncoding encoding) {
    const AnsiString base = text.SubString(span.baseStart, span.baseLength);
    TEmphasisBlock block;
    // The base must be measured before the ruby font is set below, since that changes the font the
    // canvas measures with; only the dot's height is taken in it.
    block.width = canvas.TextWidth(base);
    block.height = canvas.TextHeight(base);
    TRubyFont small(canvas.Font);
    block.height += canvas.TextHeight(EmphasisDot(encoding));
    return block;
}

std::vector<TNodeFields> EmphasisNodes(TCanvas& canvas, const AnsiString& text,
                                       const TEmphasisSpan& span, int x, bool perChar, int charWait,
                                       TTextEncoding encoding) {
    std::vector<TNodeFields> nodes;
    std::vector<TNodeFields> dots;
    if (!perChar)
        nodes.push_back({NODE_TEXT, 0, x, span.baseStart, span.baseLength});
    const int end = span.baseStart + span.baseLength;
    for (int i = span.baseStart; i < end;) {
        // Clipped to the base's end, so that a lead byte standing last does not draw the tag's '>'
        // into its node.
        const int n = std::min(CharLengthAt(text, i, encoding), end - i);
        // Each character stands where the base's text before it ends, as in a run.
        const int before = canvas.TextWidth(text.SubString(span.baseStart, i - span.baseStart));
        const TNodeFields dot{NODE_EMPHASIS, 0, x + before, i, n};
        if (perChar) {
            // Wait, character, dot: in this order each dot appears together with its character and
            // not before its wait is over.
            nodes.push_back({NODE_CHARWAIT, charWait, 0, 0, 0});
            nodes.push_back({NODE_TEXT, 0, x + before, i, n});
            nodes.push_back(dot);
        } else {
            dots.push_back(dot);
        }
        i += n;
    }
    // In the character effects dots is empty and this adds nothing; otherwise the dots follow the
    // single text node.
    nodes.insert(nodes.end(), dots.begin(), dots.end());
    return nodes;
}

void TMessageOut::drawEmphasis(TDrawTarget& target, const TMsgNode* node, const AnsiString& text,
                               bool planes) {
    // The dot's cell stands on its character's cell, which stands on the line's foot, centred
    // on the character along the line.
    TCanvas* canvas = target.Canvas();
    const int foot = *lineHeight_ != 0 ? *lineHeight_ - canvas->TextHeight(AnsiString()) : 0;
    const std::int64_t baseTop = std::int64_t{FLineTop} + foot;
    const int characterWidth = canvas->TextWidth(text.SubString(node->Start, node->Length));
    const AnsiString dot = EmphasisDot(FEncoding);
    TRubyFont small(canvas->Font, planes ? FColorPlane->Canvas()->Font : nullptr,
                    planes ? FMaskPlane->Canvas()->Font : nullptr);
    const int cell = canvas->TextHeight(dot);
    // A character 24 wide with a dot 12 wide puts the dot 6 past X; a dot wider than its character
    // starts before it.
    const long long along =
        static_cast<long long>(node->X) + (characterWidth - canvas->TextWidth(dot)) / 2;
    const TRect base = PlaceOnPage(*this, along, baseTop, 0, cell);
    // From the character's corner the dot moves by its own cell, up when text runs across, right
    // when it is vertical.
    drawRun(target, FVertical ? base.Left + cell : base.Left,
            FVertical ? base.Top : base.Top - cell, dot, planes);
}
