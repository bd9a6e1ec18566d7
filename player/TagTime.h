#pragma once
// Tags that take no time. The engine's layout gives every tag, in the character effects, the
// wait of one character after it, as if it were one; a game hears that as a stutter at every
// colour change. The player takes those waits out of the list it plays, unless the host asks
// for the engine's timing (Options::tagWaits).
#include "engine/MsgView3.h"

namespace msgview {

// Takes out of the list from head the character wait that follows each style, colour, size,
// speed and outline tag. Waits that are tags themselves, key waits, marks and unknown tags keep
// theirs. With end, only the nodes before end, a list still being laid whose nodes from end on
// may change; a tag, its wait and the text node behind it are laid together.
void DropTagWaits(TMessageOut& engine, TMsgNode* head, const TMsgNode* end = nullptr);

} // namespace msgview
