/*
 * Turns a TFont into a FontRequest and reports which face ends up drawing it. The name goes from
 * Shift-JIS to UTF-8 and through the substitution table, and the point size becomes pixels at the
 * current screen resolution. That resolution is one process-wide atomic, read when a request is
 * built, so a later change does not alter requests already made.
 */
#include "FontResolver.h"

#include "FontSet.h"
#include "ScriptRuns.h"
#include "ShiftJisCodec.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr FaceSubstitution substitutions[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"ＭＳ 明朝", "IPAMincho"},
};

// Used when a size tag has brought the size down to 0 points.
constexpr int DefaultFontPixels = 12;

std::atomic<int> screenDpi{96};

} // namespace

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t d = denominator;
    // Rounds on magnitudes and puts the sign back afterwards, so halves move away from zero: -5 *
    // 1 / 2 gives (5 + 1) / 2 = 3, returned as -3.
    const std::int64_t half = std::llabs(d) / 2;
    const bool negative = (product < 0) != (d < 0);
    const std::int64_t q = (std::llabs(product) + half) / std::llabs(d);
    if (q > 2147483647LL)
        return -1; // as the system's own MulDiv reports an overflow
    return static_cast<int>(negative ? -q : q);
}

int ScreenDpi() {
    return screenDpi.load(std::memory_order_relaxed);
}

void SetScreenDpi(int dpi) {
    if (dpi > 0)
        screenDpi.store(dpi, std::memory_order_relaxed);
}

int FontPixels(const TFont& f) {
    // In 64 bits: a run of size tags can take Size anywhere in the int range.
    std::int64_t pixels = DefaultFontPixels;
    // A negative size counts by its magnitude. Adding 36, half of 72, rounds to nearest: 11 points
    // at 96 dpi give (1056 + 36) / 72 = 15.
    if (f.Size != 0)
        pixels = (std::llabs(static_cast<std::int64_t>(f.Size)) * ScreenDpi() + 36) / 72;
    if (pixels < 1)
        pixels = 1;
    if (pixels > MaxFontPixels)
        pixels = MaxFontPixels;
    return static_cast<int>(pixels);
}

std::span<const FaceSubstitution> FaceSubstitutions() {
    return substitutions;
}

std::string InstalledFamily(std::string_view face) {
    for (const FaceSubstitution& s : substitutions)
        if (face == s.face)
            return s.installed;
    return {};
}

FontRequest RequestFor(const TFont& f, bool antialias) {
    FontRequest r;
    // A mapped name is asked for as the installed family itself.
    r.family = ShiftJisToUtf8(f.Name.view());
    // An empty result means the name is not mapped, and it then stays as converted.
    if (std::string installed = InstalledFamily(r.family); !installed.empty())
        r.family = std::move(installed);
    r.weight = f.Style.Contains(fsBold) ? 700 : 400;
    r.italic = f.Style.Contains(fsItalic);
    r.pixels = FontPixels(f);
    r.antialias = antialias;
    return r;
}

ResolvedFace ResolveFace(const TFont& f) {
    ResolvedFace r;
    const std::shared_ptr<FontSet> set = FontSetFor(RequestFor(f, false), script::Common);
    if (const GlyphEngine* e = set->primary()) {
        // The file's lock is held while its FT_Face is read, and the family name is copied before
        // it is released. Without a primary engine the result keeps its empty defaults.
        const std::lock_guard<std::mutex> guard(e->file().lock());
        if (const char* family = e->file().face()->family_name)
            r.family = family;
        r.file = e->file().path();
        r.index = e->file().index();
        r.syntheticBold = e->options().embolden;
        r.syntheticOblique = e->options().obliquen;
    }
    return r;
}
