// Layout: the message text becomes the display list, as its steps: the tokenizer reads the
// text, the line builder wraps it into lines of the box's width, and the paginator groups them
// into pages of the box's height, with the waits, key waits, page clears and scroll steps of
// the effect (GrowingLayout.h holds them together).
#include "engine/MsgView3.h"

#include "engine/GrowingLayout.h"

TMsgNode* TMessageOut::BuildList(TMsgNode* head, const AnsiString& text, std::int32_t effect,
                                 std::int32_t& height) {
    TGrowingLayout layout(*this, head, text, effect);
    layout.layAll();
    height = layout.lastPageHeight();
    return layout.last();
}
