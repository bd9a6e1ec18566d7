#include "player/TagTime.h"

namespace msgview {

namespace {

bool takesNoTime(int kind) {
    return ChangesFont(kind) || kind == NODE_FAST || kind == NODE_NORMAL || kind == NODE_SLOW ||
           kind == NODE_OUTLINE;
}

} // namespace

void DropTagWaits(TMessageOut& engine, TMsgNode* head, const TMsgNode* end) {
    for (TMsgNode* node = head; node && node != end && node->Next; node = node->Next) {
        TMsgNode* const wait = node->Next;
        // The layout's wait for a tag is the one followed by a text node that covers nothing:
        // right after a tag no character was taken.
        if (wait == end || !takesNoTime(node->Kind) || wait->Kind != NODE_CHARWAIT || !wait->Next ||
            wait->Next == end || wait->Next->Kind != NODE_TEXT || wait->Next->Length != 0)
            continue;
        node->Next = wait->Next;
        wait->Next = nullptr;
        engine.FreeList(wait);
    }
}

} // namespace msgview
