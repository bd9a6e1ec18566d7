#pragma once
// The image control: a picture shown at its top-left corner, unscaled, at the control's size,
// and the mouse on it. This is all the engine and the program's code see of it; on a desktop,
// TImageWidget (desktop/ImageWidget.h) is the window that shows it, and without one a control
// of a set size draws into its picture all the same.
#include "Bitmap.h"
#include "Classes.h"
#include "Rect.h"

#include <functional>

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// A set of the bits below: the modifier keys and the mouse buttons held during the event.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

class TImage : public TObject {
public:
    TImage() = default;
    ~TImage() override;
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    // The control's size in pixels (the control's, not the picture's); a view gives its own.
    virtual int Width() const { return width_; }
    virtual int Height() const { return height_; }
    // The size of a control without a view; sizes below 0 count as 0.
    void SetSize(int width, int height);

    TPicture* Picture() { return &picture_; }
    // The picture's canvas. An image without a picture first gets a blank white bitmap of its
    // own size.
    TCanvas* Canvas();
    // A view repaints the control before it returns; without one there is nothing to show.
    virtual void Refresh() {}
    // A view repaints the part of the control inside r (image pixels) before it returns, and
    // whatever else needed painting; nothing when that part is empty.
    virtual void Refresh(const TRect& r) { (void)r; }

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

private:
    TPicture picture_;
    int width_ = 0;
    int height_ = 0;
};
