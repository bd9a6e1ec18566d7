#include "player/TagTime.h"

namespace msgview {

namespace {

bool takesNoTime(int kind) {
    switch (kind) {
    case NODE_SIZEUP:
    case NODE_SIZEDOWN:
    case NODE_PLAIN:
    case NODE_BOLD:
    case NODE_ITALIC:
    case NODE_COLOR:
    case NODE_FAST:
    case NODE_NORMAL:
    case NODE_SLOW:
    case NODE_OUTLINE:
        return true;
    default:
        return false;
    }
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
