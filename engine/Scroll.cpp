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

    FMaskPlane = new TBitmap;
    FMaskPlane->SetSize(w, h);
    PatBlt(FMaskPlane->Canvas()->Handle(), 0, 0, FMaskPlane->Width(), FMaskPlane->Height(),
           WHITENESS);
    FMaskPlane->Canvas()->Font->Assign(savedFont);
    FMaskPlane->Canvas()->Font->Color = clBlack;
    FMaskPlane->Canvas()->Brush->Style = bsClear;
    FMaskPlane->Canvas()->Encoding = canvas->Encoding;
    FMaskPlane->Canvas()->Antialias = canvas->Antialias;
}

void TMessageOut::freePlanes() {
    delete FColorPlane;
    FColorPlane = nullptr;
    delete FMaskPlane;
    FMaskPlane = nullptr;
}

void TMessageOut::scroll(TDrawTarget& target) {
    const int boxWidth = FRight - FLeft;
    const int boxHeight = FBottom - FTop;
    // How far the foot of the incoming line would lie below the bottom of the box.
    const int lineHeight = *lineHeight_;
    const int shift = FLineTop + *prevLineHeight_ + lineHeight - boxHeight;
    // The line before the incoming one: a key-wait cursor erased there from the snapshot has
    // taken pixels from the image alone, which the composition puts back.
    const int previousTop = FTop + FLineTop;
    const int previousBottom = previousTop + *prevLineHeight_;
    FLineTop = boxHeight - lineHeight;

    // The box's content moves up by shift on both planes (rows FTop to copyBottom receive it),
    // and the strip where the incoming line will be drawn is cleared across the whole planes.
    // A line taller than the box makes the copies empty; the raster operations clip every
    // rectangle to the planes, so nothing outside the planes is touched.
    HDC color = FColorPlane->Canvas()->Handle();
    HDC mask = FMaskPlane->Canvas()->Handle();
    const int copyBottom = FTop + boxHeight - shift;
    const int stripTop = FBottom - lineHeight;
    BitBlt(color, FLeft, FTop, boxWidth, boxHeight - shift, color, FLeft, FTop + shift, SRCCOPY);
    if (blendPlanes_)
        FillTransparent(color, 0, stripTop, FColorPlane->Width(), lineHeight);
    else
        PatBlt(color, 0, stripTop, FColorPlane->Width(), lineHeight, BLACKNESS);
    BitBlt(mask, FLeft, FTop, boxWidth, boxHeight - shift, mask, FLeft, FTop + shift, SRCCOPY);
    PatBlt(mask, 0, stripTop, FMaskPlane->Width(), lineHeight, WHITENESS);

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

    // Only these rows of the planes have changed, and outside them the image already is what
    // the planes compose to, so the picture is composed there alone, in one pass: background
    // AND mask OR colour.
    const int top = std::max(0, std::min({FTop, stripTop, previousTop}));
    const int bottom =
        std::min(FMaskPlane->Height(), std::max({FBottom, copyBottom, previousBottom}));
    if (bottom <= top)
        return;
    ComposeMasked(image, 0, top, FMaskPlane->Width(), bottom - top, FBackground->Canvas()->Handle(),
                  mask, color);
    target.Refresh(TRect{0, top, target.Width(), bottom});
}
