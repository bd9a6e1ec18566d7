#include "ImageWidget.h"

#include "Application.h"

#include <QImage>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

TMouseButton toMouseButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

TShiftState toShiftState(const QMouseEvent& e) {
    TShiftState s = 0;
    const Qt::KeyboardModifiers m = e.modifiers();
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    const Qt::MouseButtons held = e.buttons() | e.button();
    if (held & Qt::LeftButton)
        s |= ssLeft;
    if (held & Qt::RightButton)
        s |= ssRight;
    if (held & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// Handlers are the program's code; an exception from one must not unwind through Qt, so it is
// shown the way the default handler shows it and the event ends there.
void dispatch(const TMouseEvent& handler, TObject* sender, QMouseEvent* e) {
    if (!handler)
        return;
    const QPoint p = e->position().toPoint();
    try {
        handler(sender, toMouseButton(e->button()), toShiftState(*e), p.x(), p.y());
    } catch (const std::exception& ex) {
        Application->ShowException(ex);
    }
}

} // namespace

TImageWidget::TImageWidget(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted in paintEvent; Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TImageWidget::~TImageWidget() = default;

void TImageWidget::Refresh() {
    repaint();
}

void TImageWidget::Refresh(const TRect& r) {
    const QRect area = QRect(r.Left, r.Top, r.Width(), r.Height()).intersected(rect());
    if (!area.isEmpty())
        repaint(area);
}

void TImageWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    QRect picture;
    TPicture* shown = Picture();
    if (shown->HasGraphic() && !shown->Bitmap()->Image().isNull()) {
        TPixelImage& pixels = shown->Bitmap()->Image();
        // A view of the bitmap's own pixels: nothing is copied for a paint.
        const QImage image(
            pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
            pixels.format() == TPixelFormat::Rgb32 ? QImage::Format_RGB32
                                                   : QImage::Format_ARGB32_Premultiplied);
        picture = image.rect();
        const QRect part = area.intersected(picture);
        painter.drawImage(part.topLeft(), image, part);
    }
    const QRegion rest = QRegion(area).subtracted(QRegion(picture));
    for (const QRect& r : rest)
        painter.fillRect(r, palette().window());
}

void TImageWidget::mousePressEvent(QMouseEvent* event) {
    dispatch(OnMouseDown, this, event);
}

void TImageWidget::mouseReleaseEvent(QMouseEvent* event) {
    dispatch(OnMouseUp, this, event);
}
