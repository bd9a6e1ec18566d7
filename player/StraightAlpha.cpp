/*
 * Keeps a premultiplied copy of a straight-alpha picture for drawing, and carries finished
 * rectangles back to the host. The constructor takes two snapshots, the host's own pixels and
 * their premultiplied form; writeBack compares the drawn pixel with the first to decide between
 * restoring and converting.
 */
#include "player/StraightAlpha.h"

#include <algorithm>

namespace msgview {

namespace {

std::uint32_t channel(std::uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}

} // namespace

std::uint32_t premultipliedOf(std::uint32_t straight) {
    const std::uint32_t a = straight >> 24;
    if (a == 0xFF)
        return straight;
    // Adding 127 before dividing by 255 rounds to the nearest: colour 100 at alpha 128 gives 12927
    // / 255 = 50.
    auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale(channel(straight, 16)) << 16) | (scale(channel(straight, 8)) << 8) |
           scale(channel(straight, 0));
}

std::uint32_t straightOf(std::uint32_t premultiplied) {
    const std::uint32_t a = premultiplied >> 24;
    if (a == 0xFF)
        return premultiplied;
    // Alpha 0 keeps no colour, and the division below would be by zero.
    if (a == 0)
        return 0;
    // A colour above its alpha is no premultiplied colour; it is held to the brightest.
    auto scale = [a](std::uint32_t c) {
        // The way back, with half the alpha added for rounding: 50 at alpha 128 gives 12814 / 128
        // = 100.
        return std::min<std::uint32_t>((c * 255 + a / 2) / a, 255);
    };
    return (a << 24) | (scale(channel(premultiplied, 16)) << 16) |
           (scale(channel(premultiplied, 8)) << 8) | scale(channel(premultiplied, 0));
}

StraightMirror::StraightMirror(const PixelBuffer& host) : host_(host) {
    const std::size_t w = static_cast<std::size_t>(host.width);
    // Both copies are packed, w pixels to a row, whatever padding the host's stride adds.
    original_.resize(w * static_cast<std::size_t>(host.height));
    work_.resize(original_.size());
    for (int y = 0; y < host.height; ++y) {
        const std::uint32_t* row = hostRow(y);
        std::uint32_t* orig = original_.data() + w * static_cast<std::size_t>(y);
        std::uint32_t* work = work_.data() + w * static_cast<std::size_t>(y);
        std::copy(row, row + w, orig);
        std::transform(row, row + w, work, premultipliedOf);
    }
}

PixelBuffer StraightMirror::working() {
    // Points into work_, so the buffer is good only as long as this mirror lives.
    return {reinterpret_cast<std::uint8_t*>(work_.data()), host_.width, host_.height,
            host_.width * 4, PixelFormat::Argb32Premultiplied};
}

std::uint32_t* StraightMirror::hostRow(int y) const {
    // The stride counts bytes, so it is applied before the cast to pixels.
    return reinterpret_cast<std::uint32_t*>(host_.pixels +
                                            static_cast<std::ptrdiff_t>(y) * host_.stride);
}

void StraightMirror::writeBack(const TRect& r) {
    const int left = std::max(r.Left, 0);
    const int right = std::min(r.Right, host_.width);
    const int top = std::max(r.Top, 0);
    const int bottom = std::min(r.Bottom, host_.height);
    const std::size_t w = static_cast<std::size_t>(host_.width);
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* out = hostRow(y);
        const std::size_t row = w * static_cast<std::size_t>(y);
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = work_[row + static_cast<std::size_t>(x)];
            // Low alpha loses colour: 200 at alpha 1 premultiplies to 1, which converts back to
            // 255. An unchanged pixel therefore takes the saved value.
            const std::uint32_t orig = original_[row + static_cast<std::size_t>(x)];
            // Most of a rectangle is untouched background: compared first, it costs no division.
            out[x] = p == premultipliedOf(orig) ? orig : straightOf(p);
        }
    }
}

} // namespace msgview
