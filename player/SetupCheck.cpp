/*
 * Checks a target, a text box and options, and words the first problem found as a sentence with
 * the offending numbers in it. The three checks keep no state and change nothing; an empty string
 * means the input passed.
 */
#include "player/SetupCheck.h"

#include <cstdio>

namespace msgview {

namespace {

// Not std::to_string: its digit table is a symbol of libstdc++'s that a shared player would
// export along with its own.
std::string number(long long v) {
    // The longest value, the lowest 64-bit number, takes 20 characters and the terminating null.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", v);
    return digits;
}

} // namespace

std::string targetProblem(const PixelBuffer& target) {
    if (!target.pixels || target.width <= 0 || target.height <= 0)
        return "the target picture is not set";
    const long long rowBytes = static_cast<long long>(target.width) * 4;
    // A width of 100 needs 400 bytes: 396 fails here, 402 fails the next check, 400 and 416 pass.
    // A negative stride fails here too.
    if (target.stride < rowBytes)
        return "the target's rows are " + number(target.stride) +
               " bytes apart, but its width of " + number(target.width) + " pixels needs " +
               number(rowBytes);
    if (target.stride % 4 != 0)
        return "the target's rows are " + number(target.stride) +
               " bytes apart, which is not a whole number of 32-bit pixels";
    return {};
}

std::string boxProblem(const Rect& box, int width, int height) {
    if (box.width < 0 || box.height < 0)
        return "the text box is " + number(box.width) + "x" + number(box.height) +
               ", a negative size";
    const long long right = static_cast<long long>(box.x) + box.width;
    const long long bottom = static_cast<long long>(box.y) + box.height;
    // Right and bottom are exclusive, so a box from 0 that is 512 wide fits a target 512 wide. An
    // empty box passes, even on the far edge.
    if (box.x < 0 || box.y < 0 || right > width || bottom > height)
        return "the text box from (" + number(box.x) + ", " + number(box.y) + ") to (" +
               number(right) + ", " + number(bottom) + ") does not lie inside the " +
               number(width) + "x" + number(height) + " target";
    return {};
}

std::string optionsProblem(const Options& options) {
    const auto effect = static_cast<int>(options.effect);
    // Compared as a number, because a host can cast any integer to the enumeration.
    if (effect < static_cast<int>(Effect::None) || effect > static_cast<int>(Effect::CharScroll))
        return "effect " + number(effect) + " is not one of the effects 0 to 5";
    if (options.font.size < 1)
        return "the font size of " + number(options.font.size) +
               " points is too small: it must be at least 1";
    return {};
}

} // namespace msgview
