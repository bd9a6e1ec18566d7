#pragma once
// The image control: a widget that shows its picture's bitmap at its top-left corner, unscaled.
#include "Bitmap.h"
#include "Classes.h"
#include "Rect.h"

#include <QWidget>
#include <functional>

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// A set of the bits below: the modifier keys and the mouse buttons held during the event.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

class TImage : public QWidget, public TObject {
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    // The control's size in pixels (the widget's, not the picture's).
    int Width() const { return width(); }
    int Height() const { return height(); }

    TPicture* Picture() { return &picture_; }
    // The picture's canvas. An image without a picture first gets a blank white bitmap of its
    // own size.
    TCanvas* Canvas();
    // Repaints the control before it returns.
    void Refresh();
    // Repaints the part of the control inside r (image pixels) before it returns; nothing when
    // that part is empty. Whatever else needed painting is painted too.
    void Refresh(const TRect& r);

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TPicture picture_;
};
