// Layout: the message text becomes the display list, as its steps: the tokenizer reads the
// text, the line builder wraps it into lines of the box's width, and the paginator groups them
// into pages of the box's height, with the waits, key waits, page clears and scroll steps of
// the effect.
#include "engine/MsgView3.h"

#include "engine/LineBuilder.h"
#include "engine/Paginator.h"
#include "engine/VerticalLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

// Clears the tag-end memo when the pass ends, however it ends.
struct TagEndMemoScope {
    explicit TagEndMemoScope(const char*& text, const char* active) : text(text) { text = active; }
    ~TagEndMemoScope() { text = nullptr; }
    const char*& text;
};

// The canvas measures as the text will be drawn, across or down, while the pass lasts.
struct TTextFlowScope {
    TTextFlowScope(TCanvas& canvas, bool vertical, bool digitsAcross)
        : canvas(canvas), vertical(canvas.Vertical), digitsAcross(canvas.DigitsAcross) {
        canvas.Vertical = vertical;
        canvas.DigitsAcross = digitsAcross;
    }
    ~TTextFlowScope() {
        canvas.Vertical = vertical;
        canvas.DigitsAcross = digitsAcross;
    }
    TCanvas& canvas;
    bool vertical, digitsAcross;
};

} // namespace

TMsgNode* TMessageOut::BuildList(TMsgNode* head, AnsiString text, std::int32_t effect,
                                 std::int32_t& height) {
    // Any effect outside 0 to 5 is laid out as EFF_KEYWAIT.
    if (effect < EFF_NONE || effect > EFF_CHAR_SCROLL)
        effect = EFF_KEYWAIT;

    TagEndMemoScope memo(tagEndMemo_.text, text.data());
    TTextFlowScope flow(*canvas(), FVertical, FVertical && FDigitsAcross);
    tagEndMemo_.length = text.Length();
    tagEndMemo_.from = 0;
    tagEndMemo_.end = 0;

    // Vertical text lays the same lines, as long as the box is high, into pages as deep as it
    // is wide.
    TPaginator pages(*this, head, PageDepth(*this), effect);
    TLineBuilder lines(*this, text, effect, LineLength(*this), pages.list());
    while (!lines.done()) {
        const TLineBuilder::TLine line = lines.layLine();
        if (!pages.placeLine(line.height, line.endX))
            break;
    }
    return pages.finish(FLastKeyWait, height);
}
