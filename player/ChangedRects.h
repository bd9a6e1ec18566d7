#pragma once
// The parts of a picture that changed since they were last taken: a few rectangles, overlapping
// ones merged, so that a host uploads little without handling many small pieces.
#include "platform/Rect.h"

#include <vector>

namespace msgview {

class ChangedRects {
public:
    // Past this many separate rectangles, the next one merges everything into one.
    static constexpr std::size_t MaxRects = 16;

    // Room for all there can be, so that remembering a change never runs out of memory: a
    // change forgotten would never reach the host's screen.
    ChangedRects() { rects_.reserve(MaxRects); }

    void add(const TRect& r) {
        if (r.IsEmpty())
            return;
        // As a message types out: one small place a frame, taken before the next changes.
        if (rects_.empty()) {
            rects_.push_back(r);
            return;
        }
        merge(r);
    }

    // What changed since the last clear; the storage is kept for what changes next.
    const std::vector<TRect>& rects() const { return rects_; }
    void clear() { rects_.clear(); }

private:
    // r merged into every rectangle it reaches. Kept out of add's body so that the common case
    // does not pay for this one's registers on every call.
    [[gnu::noinline]] void merge(const TRect& r) {
        TRect grown = r;
        // A merged rectangle may now reach others; keep merging until it touches none.
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t i = 0; i < rects_.size(); ++i) {
                if (touches(rects_[i], grown)) {
                    grown = grown.United(rects_[i]);
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                    merged = true;
                    break;
                }
            }
        }
        if (rects_.size() >= MaxRects) {
            for (const TRect& other : rects_)
                grown = grown.United(other);
            rects_.clear();
        }
        rects_.push_back(grown);
    }
    static bool touches(const TRect& a, const TRect& b) {
        return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
    }
    std::vector<TRect> rects_;
};

} // namespace msgview
