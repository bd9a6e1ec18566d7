#pragma once
// The image control on a desktop: a widget that shows its picture's bitmap at its top-left
// corner, unscaled, and hands the mouse to the control's handlers. Its size is the widget's.
#include "platform/Image.h"

#include <QWidget>

class TImageWidget : public QWidget, public TImage {
public:
    explicit TImageWidget(QWidget* parent = nullptr);
    ~TImageWidget() override;

    int Width() const override { return width(); }
    int Height() const override { return height(); }
    // Both repaint before they return.
    void Refresh() override;
    void Refresh(const TRect& r) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
