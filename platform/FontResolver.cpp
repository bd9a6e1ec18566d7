#include "FontResolver.h"

#include "QtGuiSession.h"
#include "SysUtils.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The faces the message texts name, and the installed faces with the same metrics class
// (proportional or fixed, gothic or mincho) that stand in for them.
struct Substitution {
    const char* face; // UTF-8
    const char* installed;
};
constexpr Substitution substitutions[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"ＭＳ 明朝", "IPAMincho"},
};

// Used when a size tag has brought the size down to 0 points.
constexpr int DefaultFontPixels = 12;

QString installedFace(const QString& face) {
    for (const Substitution& s : substitutions) {
        if (face == QString::fromUtf8(s.face))
            return QString::fromLatin1(s.installed);
    }
    return face;
}

} // namespace

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t d = denominator;
    const std::int64_t half = std::llabs(d) / 2;
    const bool negative = (product < 0) != (d < 0);
    const std::int64_t q = (std::llabs(product) + half) / std::llabs(d);
    if (q > 2147483647LL)
        return -1; // as the system's own MulDiv reports an overflow
    return static_cast<int>(negative ? -q : q);
}

namespace {
std::atomic<int> screenDpi{96};
}

int ScreenDpi() {
    return screenDpi.load(std::memory_order_relaxed);
}

void SetScreenDpi(int dpi) {
    screenDpi.store(dpi > 0 ? dpi : 96, std::memory_order_relaxed);
}

void InstallFontSubstitutions() {
    EnsureQtGui();
    static const bool installed = [] {
        for (const Substitution& s : substitutions)
            QFont::insertSubstitution(QString::fromUtf8(s.face), QString::fromLatin1(s.installed));
        return true;
    }();
    (void)installed;
}

QFont ToQFont(const TFont& f) {
    InstallFontSubstitutions();
    // In 64 bits: a run of size tags can take Size anywhere in the int range.
    std::int64_t pixels = DefaultFontPixels;
    if (f.Size != 0)
        pixels = (std::llabs(static_cast<std::int64_t>(f.Size)) * ScreenDpi() + 36) / 72;
    if (pixels < 1)
        pixels = 1;
    if (pixels > MaxFontPixels)
        pixels = MaxFontPixels;

    QFont font(installedFace(QString::fromStdString(AnsiToUtf8(f.Name))));
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(f.Style.Contains(fsBold));
    font.setItalic(f.Style.Contains(fsItalic));
    font.setUnderline(f.Style.Contains(fsUnderline));
    font.setStrikeOut(f.Style.Contains(fsStrikeOut));
    // Whole-pixel advances and one-bit glyphs: what is measured is what is drawn, and the
    // scroll's AND/OR composition of text planes stays exact.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    // Text is placed by the plain advances of its characters, so a run measures the same
    // whether it is measured whole or in pieces.
    font.setKerning(false);
    return font;
}
