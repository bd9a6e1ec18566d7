#pragma once
// The animated preview: a message's whole playback as one animated WebP, at the real pace.
//
// Time moves on in steps of one frame (options.frameRate a second) on the player's own clock,
// so the result is the same on every machine however long the encoding takes. A frame is kept
// whenever the picture has changed since the last one, and lasts until the next. Timed waits
// take their length; each key wait is held for options.keyHoldMs from the step that finds it,
// its cursor blinking, and then answered; the end is held as long.
#include "platform/AnsiString.h"
#include "tools/MessageChecker.h"
#include "tools/RenderOptions.h"

#include <vector>

// The longest playback an animation holds, in milliseconds.
constexpr int MaxAnimationMs = 10 * 60 * 1000;

struct AnimationResult {
    int frames = 0;
    int durationMs = 0;
    // The characters that were drawn as U+FFFD or in no font, in the order of the message.
    std::vector<CheckFinding> undrawn;
};

// Plays message with options and writes options.animation. Throws UsageError, before anything is
// played, when the text box does not lie inside the image or the image is too large for WebP, and
// RenderError when the picture cannot be loaded, the player refuses the message, the playback would
// last longer than MaxAnimationMs, or the file cannot be written (with the reason). Nothing is
// written unless the whole animation is.
AnimationResult animateMessage(const AnsiString& message, const RenderOptions& options);
