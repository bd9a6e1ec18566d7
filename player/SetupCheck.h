#pragma once
// What Player::start refuses before it touches anything: a target, a text box or options that
// cannot be played. Each answer is one English sentence, empty when there is nothing wrong.
// The arithmetic is 64-bit, so that no size a host can pass overflows.
#include "player/Player.h"

#include <string>

namespace msgview {

// A target without pixels, of a size below 1, or whose rows are closer together than its
// width of 32-bit pixels needs, or not a whole number of pixels apart.
std::string targetProblem(const PixelBuffer& target);

// A box of negative size, or one that does not lie wholly inside a target of width x height.
std::string boxProblem(const Rect& box, int width, int height);

// An effect that is none of the six, or a font size below 1 point.
std::string optionsProblem(const Options& options);

} // namespace msgview
