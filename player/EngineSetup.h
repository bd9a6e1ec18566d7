#pragma once
// A player's options and text box as the engine's fields and its canvas's font: what every run
// of the player, and every layout it is asked for, reads once at its start.
#include "engine/MsgView3.h"
#include "platform/Canvas.h"
#include "player/Player.h"

namespace msgview {

TColor toTColor(Color c);

// Sets every field of e that a run reads from o and box; the hurry is let go and no key wait
// is in progress. Marks are always on.
void configureEngine(TMessageOut& e, const Options& o, const Rect& box);
// Sets canvas's encoding, smoothing and font from o. Throws the platform's file errors for a
// font file that cannot be loaded.
void configureCanvas(TCanvas& canvas, const Options& o);

} // namespace msgview
