#pragma once
// A host's picture with straight (not premultiplied) alpha, as SDL's software renderer and
// QImage::Format_ARGB32 hold it, seen by the engine as the premultiplied picture it draws on.
//
// The engine composes only on premultiplied pixels, so the player draws on a premultiplied
// working copy taken when the message starts and writes each rectangle it shows back to the
// host's pixels, straight again. A pixel that the engine left as it was, or put back as it was
// (a page cleared), gets the host's own value back exactly, not one rounded through the
// conversion.
#include "platform/Rect.h"
#include "player/Player.h"

#include <cstdint>
#include <vector>

namespace msgview {

// 0xAARRGGBB straight to premultiplied, each colour rounded to the nearest.
std::uint32_t premultipliedOf(std::uint32_t straight);
// 0xAARRGGBB premultiplied to straight, each colour rounded to the nearest; a transparent
// pixel is transparent black. The two round-trip: premultipliedOf(straightOf(p)) == p for every
// premultiplied p.
std::uint32_t straightOf(std::uint32_t premultiplied);

class StraightMirror {
public:
    // Copies host's pixels, which must be valid, into the working copy.
    explicit StraightMirror(const PixelBuffer& host);
    // The premultiplied working copy, with the host's size, to draw on.
    PixelBuffer working();
    // Writes r of the working copy (clipped to the picture) back to the host.
    void writeBack(const TRect& r);

private:
    std::uint32_t* hostRow(int y) const;

    PixelBuffer host_;
    std::vector<std::uint32_t> original_; // the host's straight pixels as the message started
    std::vector<std::uint32_t> work_;     // premultiplied
};

} // namespace msgview
