#pragma once
// The player's options as the run's settings record (engine/RunSettings.h): the one mapping from
// the player's public options to what the engine plays, shared by the player and by the tools
// that must see what it plays (msgrender's checker).
#include "engine/RunSettings.h"
#include "player/Player.h"

namespace msgview {

// The record for options in box. Marks are on, as the player reports them; the outline width is
// held to 0 to 4 and colours become the engine's. A font file is registered with the platform
// and named by the face it holds; throws what the platform throws for a file that cannot be
// loaded.
TRunSettings runSettingsOf(const Options& options, const Rect& box);

} // namespace msgview
