#pragma once
// The host's picture as the engine's drawing target; what is shown is remembered as changed.
#include "engine/DrawTarget.h"
#include "platform/HostBitmap.h"
#include "player/ChangedRects.h"
#include "player/Player.h"
#include "player/StraightAlpha.h"

namespace msgview {

// A straight-alpha picture is drawn on through its premultiplied mirror, and what is shown is
// written back to it.
class HostTarget final : public TDrawTarget {
public:
    HostTarget(const PixelBuffer& buffer, StraightMirror* mirror)
        : mirror_(mirror), bitmap_(buffer.pixels, buffer.width, buffer.height, buffer.stride,
                                   buffer.format == PixelFormat::Argb32Premultiplied),
          whole_{0, 0, bitmap_.Width(), bitmap_.Height()} {}
    TCanvas* Canvas() override { return bitmap_.Canvas(); }
    int Width() override { return whole_.Right; }
    int Height() override { return whole_.Bottom; }
    bool HasAlpha() override { return bitmap_.Premultiplied(); }
    ChangedRects changed;
    // A page clear changes the picture without showing it, as the image control's driver wants;
    // a host that uploads only what changed must learn of it at once.
    void takePending() {
        if (HasPending())
            Refresh(TRect{});
    }

protected:
    void show(const TRect& r) override {
        const TRect shown = r.Intersected(whole_);
        changed.add(shown);
        if (mirror_ && !shown.IsEmpty())
            mirror_->writeBack(shown);
    }

private:
    StraightMirror* mirror_;
    THostBitmap bitmap_;
    // The bitmap's size is fixed for its life: known once, not asked for at every show.
    const TRect whole_;
};

} // namespace msgview
