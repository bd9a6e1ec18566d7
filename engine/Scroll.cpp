// The scroll effect. Beside the image the run keeps two planes of the image's size that hold
// the text alone: the colour plane (text in its colours on black) and the mask plane (text in
// black on white). A scroll moves the text up on both planes and builds the image anew from
// the snapshot: snapshot AND mask punches black holes where text stands, OR colour fills them.
#include "engine/MsgView3.h"

#include "platform/Gdi.h"

void TMessageOut::createPlanes(const TFont& savedFont) {
    const int w = FImage->Width();
    const int h = FImage->Height();

    FColorPlane = new TBitmap;
    FColorPlane->SetSize(w, h);
    PatBlt(FColorPlane->Canvas()->Handle(), 0, 0, FColorPlane->Width(), FColorPlane->Height(),
           BLACKNESS);
    FColorPlane->Canvas()->Font->Assign(savedFont);
    FColorPlane->Canvas()->Brush->Style = bsClear;

    FMaskPlane = new TBitmap;
    FMaskPlane->SetSize(w, h);
    PatBlt(FMaskPlane->Canvas()->Handle(), 0, 0, FMaskPlane->Width(), FMaskPlane->Height(),
           WHITENESS);
    FMaskPlane->Canvas()->Font->Assign(savedFont);
    FMaskPlane->Canvas()->Font->Color = clBlack;
    FMaskPlane->Canvas()->Brush->Style = bsClear;
}

void TMessageOut::freePlanes() {
    delete FColorPlane;
    FColorPlane = nullptr;
    delete FMaskPlane;
    FMaskPlane = nullptr;
}

void TMessageOut::scroll(TImage* image) {
    const int boxWidth = FRight - FLeft;
    const int boxHeight = FBottom - FTop;
    // How far the foot of the incoming line would lie below the bottom of the box.
    const int shift = FLineTop + PrevLineHeight + LineHeight - boxHeight;
    FLineTop = boxHeight - LineHeight;

    // A line taller than the box makes the copies empty; the raster operations clip them to
    // the planes, so nothing outside the planes is touched.
    HDC color = FColorPlane->Canvas()->Handle();
    BitBlt(color, FLeft, FTop, boxWidth, boxHeight - shift, color, FLeft, FTop + shift, SRCCOPY);
    PatBlt(color, 0, FBottom - LineHeight, FColorPlane->Width(), LineHeight, BLACKNESS);

    HDC mask = FMaskPlane->Canvas()->Handle();
    BitBlt(mask, FLeft, FTop, boxWidth, boxHeight - shift, mask, FLeft, FTop + shift, SRCCOPY);
    PatBlt(mask, 0, FBottom - LineHeight, FMaskPlane->Width(), LineHeight, WHITENESS);

    RestoreBackground();
    HDC target = image->Canvas()->Handle();
    BitBlt(target, 0, 0, FMaskPlane->Width(), FMaskPlane->Height(), mask, 0, 0, SRCAND);
    BitBlt(target, 0, 0, FColorPlane->Width(), FColorPlane->Height(), color, 0, 0, SRCPAINT);
    image->Refresh();
}
