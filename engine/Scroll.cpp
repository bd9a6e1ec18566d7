// The scroll effect. Beside the image the run keeps two planes of the image's size that hold
// the text alone: the colour plane (text in its colours on black) and the mask plane (text in
// black on white). A scroll moves the text up on both planes and builds the image anew from
// the snapshot: snapshot AND mask punches black holes where text stands, OR colour fills them.
#include "engine/MsgView3.h"

#include "platform/Gdi.h"

#include <algorithm>

// Where the target carries alpha or the text is antialiased, AND and OR would leave black
// fringes and opaque holes; there the colour plane holds the text on transparent pixels, with
// its coverage as alpha, and is drawn over the snapshot by coverage instead. The mask plane is
// kept all the same, so both kinds of run draw the same things.
void TMessageOut::createPlanes(const TFont& savedFont) {
    TCanvas* canvas = this->canvas();
    const int w = target_ ? target_->Width() : FImage->Width();
    const int h = target_ ? target_->Height() : FImage->Height();
    blendPlanes_ = (target_ && target_->HasAlpha()) || canvas->Antialias;

    FColorPlane = new TBitmap;
    if (blendPlanes_)
        FColorPlane->SetAlphaFormat(afPremultiplied);
    FColorPlane->SetSize(w, h);
    if (!blendPlanes_)
        PatBlt(FColorPlane->Canvas()->Handle(), 0, 0, FColorPlane->Width(), FColorPlane->Height(),
               BLACKNESS);
    FColorPlane->Canvas()->Font->Assign(savedFont);
    FColorPlane->Canvas()->Brush->Style = bsClear;
    FColorPlane->Canvas()->Encoding = canvas->Encoding;
    FColorPlane->Canvas()->Antialias = canvas->Antialias;
    FColorPlane->Canvas()->Vertical = canvas->Vertical;
    FColorPlane->Canvas()->DigitsAcross = canvas->DigitsAcross;

    FMaskPlane = new TBitmap;
    FMaskPlane->SetSize(w, h);
    PatBlt(FMaskPlane->Canvas()->Handle(), 0, 0, FMaskPlane->Width(), FMaskPlane->Height(),
           WHITENESS);
    FMaskPlane->Canvas()->Font->Assign(savedFont);
    FMaskPlane->Canvas()->Font->Color = clBlack;
    FMaskPlane->Canvas()->Brush->Style = bsClear;
    FMaskPlane->Canvas()->Encoding = canvas->Encoding;
    FMaskPlane->Canvas()->Antialias = canvas->Antialias;
    FMaskPlane->Canvas()->Vertical = canvas->Vertical;
    FMaskPlane->Canvas()->DigitsAcross = canvas->DigitsAcross;
}

void TMessageOut::freePlanes() {
    delete FColorPlane;
    FColorPlane = nullptr;
    delete FMaskPlane;
    FMaskPlane = nullptr;
}

void TMessageOut::scroll(TDrawTarget& target) {
    if (FVertical) {
        scrollSideways(target);
        return;
    }
    // In 64 bits, since the host may set any box: an empty or inverted box is 0 high.
    const std::int64_t boxWidth =
        std::clamp<std::int64_t>(std::int64_t{FRight} - FLeft, 0, INT32_MAX);
    const std::int64_t boxHeight =
        std::clamp<std::int64_t>(std::int64_t{FBottom} - FTop, 0, INT32_MAX);
    // How far the foot of the incoming line would lie below the bottom of the box.
    const int lineHeight = *lineHeight_;
    const std::int64_t shift = std::int64_t{FLineTop} + *prevLineHeight_ + lineHeight - boxHeight;
    // The line before the incoming one: a key-wait cursor erased there from the snapshot has
    // taken pixels from the image alone, which the composition puts back.
    const std::int64_t previousTop = std::int64_t{FTop} + FLineTop;
    const std::int64_t previousBottom = previousTop + *prevLineHeight_;
    FLineTop = static_cast<std::int32_t>(boxHeight - lineHeight);

    // The rows of the box that keep their text, cut to the planes: row r takes row r + shift.
    // A line taller than the box leaves none; nothing outside the planes is touched.
    //
    // Outlines reach up to four pixels past the box. With them the rows just beside and below
    // the box move too, and everything below the moved rows down to that reach is cleared, so
    // that an outline keeps its pixels beside and below its line and none stays behind where
    // the line was; above the box the outline is cut with the rows that scroll out.
    const int spill = FOutline ? 4 : 0;
    const auto toInt = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const std::int64_t planeHeight = FColorPlane->Height();
    const std::int64_t top = std::max({std::int64_t{FTop}, std::int64_t{0}, -shift});
    const std::int64_t bottom = std::min(
        {std::int64_t{FTop} + boxHeight - shift + spill, planeHeight, planeHeight - shift});
    const int left = toInt(std::int64_t{FLeft} - spill);
    const int width = toInt(boxWidth + 2 * spill);
    const auto move = [&](HDC plane) {
        if (bottom > top)
            BitBlt(plane, left, static_cast<int>(top), width, static_cast<int>(bottom - top), plane,
                   left, static_cast<int>(top + shift), SRCCOPY);
    };
    // The strip where the incoming line will be drawn, across the whole plane; with outlines,
    // from the moved rows' end to the outline's reach below the box, and the reach above it.
    std::int64_t stripTop = std::int64_t{FBottom} - lineHeight;
    std::int64_t stripBottom = FBottom;
    if (spill > 0) {
        stripBottom = std::int64_t{FBottom} + spill;
        stripTop = std::clamp(std::int64_t{FTop} + boxHeight - shift + spill, std::int64_t{FTop},
                              stripBottom);
    }
    const auto clear = [&](HDC plane, std::uint32_t fill, bool transparent) {
        const auto fillRows = [&](std::int64_t from, std::int64_t to) {
            // Rows wholly above or below the planes are cut away by the fill's clipping.
            const int y = toInt(from);
            const int h = toInt(to - from);
            if (transparent)
                FillTransparent(plane, 0, y, FColorPlane->Width(), h);
            else
                PatBlt(plane, 0, y, FColorPlane->Width(), h, fill);
        };
        fillRows(stripTop, stripBottom);
        if (spill > 0)
            fillRows(std::int64_t{FTop} - spill, FTop);
    };

    // Only these rows of the planes have changed (the moved rows, the cleared strips, the line
    // a cursor was erased from), and outside them the image already is what the planes compose
    // to.
    const std::int64_t changedTop = std::max<std::int64_t>(
        0, std::min({std::int64_t{FTop} - spill, top, stripTop, previousTop}));
    const std::int64_t changedBottom =
        std::min(planeHeight,
                 std::max({std::int64_t{FBottom} + spill, bottom, stripBottom, previousBottom}));
    const int changedFrom = static_cast<int>(changedTop);
    const int changedTo = static_cast<int>(std::max(changedBottom, changedTop));
    composeScrolled(target, move, clear, TRect{0, changedFrom, FMaskPlane->Width(), changedTo},
                    TRect{0, changedFrom, target.Width(), changedTo});
}

void TMessageOut::composeScrolled(TDrawTarget& target, const std::function<void(HDC)>& move,
                                  const std::function<void(HDC, std::uint32_t, bool)>& clear,
                                  const TRect& changed, const TRect& shown) {
    HDC color = FColorPlane->Canvas()->Handle();
    move(color);
    clear(color, BLACKNESS, blendPlanes_);

    HDC mask = FMaskPlane->Canvas()->Handle();
    move(mask);
    clear(mask, WHITENESS, false);

    HDC image = target.Canvas()->Handle();
    if (blendPlanes_) {
        // Text drawn by coverage straight onto the target differs by rounding from the same
        // text composed from the plane, so the whole image is composed anew, as every scroll
        // of such a run does.
        RestoreBackground();
        AlphaBlend(image, 0, 0, FColorPlane->Width(), FColorPlane->Height(), color, 0, 0);
        target.Refresh(target.Whole());
        return;
    }
    // The changed part alone, in one pass: background AND mask OR colour.
    if (changed.Width() <= 0 || changed.Height() <= 0)
        return;
    ComposeMasked(image, changed.Left, changed.Top, changed.Width(), changed.Height(),
                  FBackground->Canvas()->Handle(), mask, color);
    target.Refresh(shown);
}
