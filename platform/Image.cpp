#include "Image.h"

#include "Application.h"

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

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted in paintEvent; Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TImage::~TImage() = default;

TCanvas* TImage::Canvas() {
    TBitmap* bitmap = picture_.Bitmap();
    if (bitmap->Width() == 0 || bitmap->Height() == 0)
        bitmap->SetSize(width(), height());
    return bitmap->Canvas();
}

void TImage::Refresh() {
    repaint();
}

void TImage::Refresh(const TRect& r) {
    const QRect area = QRect(r.Left, r.Top, r.Width(), r.Height()).intersected(rect());
    if (!area.isEmpty())
        repaint(area);
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    QRect picture;
    if (picture_.HasGraphic() && !picture_.Bitmap()->Image().isNull()) {
        const QImage& image = picture_.Bitmap()->Image();
        picture = image.rect();
        const QRect shown = area.intersected(picture);
        painter.drawImage(shown.topLeft(), image, shown);
    }
    const QRegion rest = QRegion(area).subtracted(QRegion(picture));
    for (const QRect& r : rest)
        painter.fillRect(r, palette().window());
}

void TImage::mousePressEvent(QMouseEvent* event) {
    dispatch(OnMouseDown, this, event);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    dispatch(OnMouseUp, this, event);
}
