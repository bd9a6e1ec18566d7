#pragma once
// What playback draws on: a canvas of some size, and a way to show the pixels that changed.
//
// The blocking run draws on the host's image control, the frame-driven player on a bitmap the
// host owns; the walk over the display list is the same for both and sees only this.
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Rect.h"

class TDrawTarget {
public:
    virtual ~TDrawTarget() = default;

    virtual TCanvas* Canvas() = 0;
    virtual int Width() = 0;
    virtual int Height() = 0;
    // Whether the target's pixels carry alpha (premultiplied), so that text must be composed
    // over them by coverage rather than by raster operations.
    virtual bool HasAlpha() { return false; }

    // r has changed but need not be shown yet: the next Refresh shows it too.
    void Invalidate(const TRect& r) { pending_ = pending_.United(r); }
    // Shows r, and everything invalidated since the last refresh, before it returns.
    void Refresh(const TRect& r) {
        // Mostly nothing waits: a typed character shows itself.
        if (pending_.IsEmpty() && !r.IsEmpty()) {
            show(r);
            return;
        }
        const TRect all = pending_.United(r);
        pending_ = TRect{};
        show(all);
    }
    TRect Whole() { return TRect{0, 0, Width(), Height()}; }
    // Whether something invalidated waits for the next Refresh.
    bool HasPending() const { return !pending_.IsEmpty(); }

protected:
    virtual void show(const TRect& r) = 0;

private:
    TRect pending_;
};

// The host's image control; showing repaints the rectangle that changed at once, and no more.
class TImageTarget final : public TDrawTarget {
public:
    explicit TImageTarget(TImage& image) : image_(image) {}
    TCanvas* Canvas() override { return image_.Canvas(); }
    int Width() override { return image_.Width(); }
    int Height() override { return image_.Height(); }

protected:
    void show(const TRect& r) override { image_.Refresh(r); }

private:
    TImage& image_;
};
