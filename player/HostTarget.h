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
                                   buffer.format == PixelFormat::Argb32Premultiplied) {}
    TCanvas* Canvas() override { return bitmap_.Canvas(); }
    int Width() override { return bitmap_.Width(); }
    int Height() override { return bitmap_.Height(); }
    bool HasAlpha() override { return bitmap_.Premultiplied(); }
    ChangedRects changed;
    // A page clear changes the picture without showing it, as the image control's driver wants;
    // a host that uploads only what changed must learn of it at once.
    void takePending() { Refresh(TRect{}); }

protected:
    void show(const TRect& r) override {
        const TRect shown = r.Intersected(Whole());
        changed.add(shown);
        if (mirror_ && !shown.IsEmpty())
            mirror_->writeBack(shown);
    }

private:
    StraightMirror* mirror_;
    THostBitmap bitmap_;
};

} // namespace msgview
