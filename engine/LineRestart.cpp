/*
 * Rewinds the node list and playback state so layLine can lay a line again.
 */
#include "engine/LineRestart.h"

void RestartLine(TMessageOut& engine, TCanvas& canvas, const TLineRestart& restart,
                 std::optional<TPunctuationPauses>& pauses) {
    // Freed before the reset below, which overwrites Next, the link to these nodes.
    engine.FreeList(restart.content->Next);
    *restart.content = TMsgNode{};
    canvas.Font->Assign(restart.font);
    engine.FCharWait = restart.charWait;
    pauses = restart.pauses;
}
