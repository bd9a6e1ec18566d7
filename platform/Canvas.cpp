#include "Canvas.h"

#include "FontResolver.h"
#include "ShiftJisCodec.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <optional>

// The real font for the canvas's TFont, rebuilt only when the face, size or style change,
// and a text buffer reused by every call: the layout measures twice per character.
struct TCanvas::FontCache {
    AnsiString name;
    int size = 0;
    std::uint8_t style = 0;
    bool valid = false;
    QFont font;
    std::optional<QFontMetrics> metrics;
    QString text;

    const QFontMetrics& metricsFor(const TFont& f) {
        if (!valid || f.Size != size || f.Style.Bits() != style || !(f.Name == name)) {
            name = f.Name;
            size = f.Size;
            style = f.Style.Bits();
            font = ToQFont(f);
            metrics.emplace(font);
            valid = true;
        }
        return *metrics;
    }

    const QString& decode(const AnsiString& s) {
        text.resize(s.Length());
        const std::size_t n = DecodeShiftJis(s.view(), reinterpret_cast<char16_t*>(text.data()));
        text.resize(static_cast<qsizetype>(n));
        return text;
    }
};

TCanvas::TCanvas(QImage* image)
    : Font(&font_), Brush(&brush_), image_(image), cache_(std::make_unique<FontCache>()) {}

TCanvas::~TCanvas() = default;

int TCanvas::TextWidth(const AnsiString& s) {
    const QFontMetrics& fm = cache_->metricsFor(font_);
    if (s.IsEmpty())
        return 0;
    return fm.horizontalAdvance(cache_->decode(s));
}

int TCanvas::TextHeight(const AnsiString&) {
    return cache_->metricsFor(font_).height();
}

void TCanvas::TextOut(int x, int y, const AnsiString& s) {
    if (!image_ || image_->isNull())
        return;
    const QFontMetrics& fm = cache_->metricsFor(font_);
    const QString& text = cache_->decode(s);
    QPainter painter(image_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (brush_.Style == bsSolid) {
        const std::uint32_t c = ColorToRGB(brush_.Color);
        painter.fillRect(x, y, fm.horizontalAdvance(text), fm.height(),
                         QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
    if (text.isEmpty())
        return;
    const std::uint32_t c = ColorToRGB(font_.Color);
    painter.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    painter.setFont(cache_->font);
    painter.drawText(x, y + fm.ascent(), text);
}
