// The layout of one message, a few lines at a time or all at once.
#include "engine/GrowingLayout.h"

#include "engine/MessageTokens.h"
#include "engine/TextFlow.h"
#include "engine/VerticalLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

// Any effect outside 0 to 5 is laid out as EFF_KEYWAIT.
std::int32_t laidEffect(std::int32_t effect) {
    return effect < EFF_NONE || effect > EFF_CHAR_SCROLL ? EFF_KEYWAIT : effect;
}

} // namespace

TGrowingLayout::MemoScope::MemoScope(TTagEndMemo& memo, const AnsiString& text) : memo(memo) {
    memo.text = text.data();
    memo.length = text.Length();
    memo.from = 0;
    memo.end = 0;
}

TGrowingLayout::MemoScope::~MemoScope() {
    memo.text = nullptr;
}

TGrowingLayout::TGrowingLayout(TMessageOut& engine, TMsgNode* head, const AnsiString& text,
                               std::int32_t effect)
    : engine_(engine), memo_(engine.tagEndMemo_, text),
      // Vertical text lays the same lines, as long as the box is high, into pages as deep as
      // it is wide.
      pages_(engine, head, PageDepth(engine), laidEffect(effect)),
      lines_(engine, text, laidEffect(effect), LineLength(engine), pages_.list()) {}

void TGrowingLayout::layLines(long long minHeight) {
    // A run that plays between the pieces has set the canvas so already, a layout outside a
    // run has not.
    const TTextFlowScope flow(*engine_.canvas(), engine_);
    long long laid = 0;
    while (!whole() && laid <= minHeight) {
        if (!lines_.done()) {
            const TLineBuilder::TLine line = lines_.layLine();
            if (pages_.placeLine(line.height, line.endX)) {
                laid += line.height;
                if (!lines_.done())
                    continue;
            }
        }
        last_ = pages_.finish(engine_.FLastKeyWait, height_);
    }
}

TLayoutState TLayoutState::Of(const TMessageOut& engine, const TCanvas& canvas) {
    return {*canvas.Font, engine.FCharWait, engine.outlineColor_, engine.outlineWidth_};
}

void TLayoutState::PutInto(TMessageOut& engine, TCanvas& canvas) const {
    canvas.Font->Assign(font);
    engine.FCharWait = charWait;
    engine.outlineColor_ = outlineColor;
    engine.outlineWidth_ = outlineWidth;
}

void CheckTags(TMessageOut& engine, const AnsiString& text) {
    // Stepping from token to token visits the tokens the layout meets, and the layout reads
    // every tag it meets.
    TMessageTokenizer tokens(text, engine.FEncoding, nullptr, engine.FEscapes);
    for (int pos = 1; pos <= text.Length();) {
        const TMessageToken token = tokens.At(pos);
        if (token.Kind == TMessageToken::tkTag) {
            TMsgNode scratch{};
            engine.ParseTag(token.Inside(text), &scratch);
        }
        pos = std::max(token.End, pos + 1);
    }
}
