#include "Canvas.h"

#include "TextMetrics.h"

#include <QImage>
#include <QPainter>

namespace {

// FIXME: text is still drawn by Qt, on the bitmap's own pixels, until the FreeType renderer
// takes over.
QImage wrapped(TPixelImage& image) {
    return QImage(image.bits(), image.width(), image.height(), image.bytesPerLine(),
                  image.format() == TPixelFormat::Rgb32 ? QImage::Format_RGB32
                                                        : QImage::Format_ARGB32_Premultiplied);
}

QColor ToQColor(TColor color) {
    const std::uint32_t c = ColorToRGB(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// The face of the canvas's current font, looked up again only when the font changes.
struct TCanvas::FontCache {
    AnsiString name;
    int size = 0;
    std::uint8_t style = 0;
    int generation = -1;
    FontFace* face = nullptr;

    FontFace& faceFor(const TFont& f) {
        if (!face || generation != FaceGeneration() || f.Size != size || f.Style.Bits() != style ||
            !(f.Name == name)) {
            face = &FaceFor(f);
            generation = FaceGeneration();
            name = f.Name;
            size = f.Size;
            style = f.Style.Bits();
        }
        return *face;
    }
};

TCanvas::TCanvas(TPixelImage* image)
    : Font(&font_), Brush(&brush_), image_(image), cache_(std::make_unique<FontCache>()) {}

TCanvas::~TCanvas() = default;

int TCanvas::TextWidth(const AnsiString& s) {
    return cache_->faceFor(font_).width(s.view(), Encoding);
}

int TCanvas::TextWidth(std::string_view text, std::size_t length, TRunMeasure& measure) {
    return cache_->faceFor(font_).prefixWidth(text, length, measure, Encoding);
}

TRect TCanvas::TextBounds(int x, int y, const AnsiString& s) {
    FontFace& face = cache_->faceFor(font_);
    TRect cell{x, y, x + face.width(s.view(), Encoding), y + face.height()};
    if (s.IsEmpty())
        return cell;
    // The ink box is measured from the baseline origin; a pixel of slack on every side covers
    // the rounding of hinted outlines and of antialiased edges.
    const QRect ink = face.inkBox(s.view(), Encoding);
    const int baseline = y + face.ascent();
    return cell.United({x + ink.left() - 1, baseline + ink.top() - 1, x + ink.right() + 2,
                        baseline + ink.bottom() + 2});
}

int TCanvas::TextHeight(const AnsiString&) {
    return CellHeight();
}

int TCanvas::CellHeight() {
    return cache_->faceFor(font_).height();
}

void TCanvas::TextOut(int x, int y, const AnsiString& s) {
    const Offset none{0, 0};
    TextOutAround(x, y, s, std::span<const Offset>(&none, 1));
}

void TCanvas::TextOutAround(int x, int y, const AnsiString& s, std::span<const Offset> offsets) {
    if (!image_ || image_->isNull() || offsets.empty())
        return;
    FontFace& face = cache_->faceFor(font_);
    const int ascent = face.ascent();
    const QString text = DrawableText(s.view(), Encoding);
    auto prepare = [&](QPainter& painter) {
        painter.setRenderHint(QPainter::TextAntialiasing, Antialias);
        if (Antialias) {
            QFont smooth = face.font();
            smooth.setStyleStrategy(QFont::PreferAntialias);
            painter.setFont(smooth);
        } else {
            painter.setFont(face.font());
        }
        painter.setPen(ToQColor(font_.Color));
    };

    QImage target = wrapped(*image_);
    QPainter painter(&target);
    if (brush_.Style == bsSolid || offsets.size() == 1 || s.IsEmpty()) {
        prepare(painter);
        const int w = face.width(s.view(), Encoding);
        for (const Offset& o : offsets) {
            if (brush_.Style == bsSolid)
                painter.fillRect(x + o.dx, y + o.dy, w, face.height(), ToQColor(brush_.Color));
            if (!s.IsEmpty())
                painter.drawText(x + o.dx, y + o.dy + ascent, text);
        }
        return;
    }
    // Drawn once on a clear layer and stamped at every offset: the glyphs are the same at each,
    // and a copy costs far less than drawing them again.
    const TRect ink = TextBounds(0, 0, s);
    QImage layer(ink.Width(), ink.Height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter onLayer(&layer);
        prepare(onLayer);
        onLayer.drawText(-ink.Left, -ink.Top + ascent, text);
    }
    for (const Offset& o : offsets)
        painter.drawImage(x + o.dx + ink.Left, y + o.dy + ink.Top, layer);
}
