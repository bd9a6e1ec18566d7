// A character's first use in a face failing for lack of memory: whatever it had worked out of the
// character must not stay behind half made, so that every use after measures and draws it as a
// face that never failed does.
#include "FailingAllocator.h"

#include "platform/Colors.h"
#include "platform/Font.h"
#include "platform/PixelImage.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int Width = 48, Height = 40, Left = 9, Top = 5;

// All that the face gives of one character: typed (drawn and bounded at once), drawn, measured.
struct CharacterUse {
    std::vector<std::uint8_t> typed;
    TRect typedBounds;
    std::vector<std::uint8_t> drawn;
    int width = 0;
    TRect ink;
    int widthWithInk = 0;
    TRect inkBox;
    friend bool operator==(const CharacterUse&, const CharacterUse&) = default;
};

std::ostream& operator<<(std::ostream& out, const TRect& r) {
    return out << '(' << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ')';
}

std::ostream& operator<<(std::ostream& out, const CharacterUse& u) {
    return out << "typed in " << u.typedBounds << ", width " << u.width << ", ink " << u.ink
               << " (width " << u.widthWithInk << "), ink box " << u.inkBox;
}

std::vector<std::uint8_t> pixelsOf(const TPixelImage& image) {
    const auto* bits = image.constBits();
    return {bits, bits + static_cast<std::ptrdiff_t>(image.bytesPerLine()) * image.height()};
}

enum class FirstUse { Typed, Drawn, Width, WidthAndInk, InkBox };

struct Case {
    std::string text;
    TTextEncoding encoding;
    bool antialias;
    FirstUse first;
};

// The first use as the case makes it, on a picture of its own.
void useFirst(FontFace& face, const Case& c) {
    TPixelImage image(Width, Height, TPixelFormat::Rgb32);
    TRect ink;
    switch (c.first) {
    case FirstUse::Typed:
        face.drawBounded(image, Left, Top, c.text, c.encoding, 0xFF000000u, c.antialias);
        break;
    case FirstUse::Drawn:
        face.draw(image, Left, Top + face.ascent(), c.text, c.encoding, clBlack, c.antialias);
        break;
    case FirstUse::Width:
        face.width(c.text, c.encoding);
        break;
    case FirstUse::WidthAndInk:
        face.widthAndInk(c.text, c.encoding, ink);
        break;
    case FirstUse::InkBox:
        face.inkBox(c.text, c.encoding);
        break;
    }
}

// Every use, typing first as a message does.
CharacterUse everyUse(FontFace& face, const Case& c) {
    CharacterUse u;
    TPixelImage typed(Width, Height, TPixelFormat::Rgb32);
    u.typedBounds =
        face.drawBounded(typed, Left, Top, c.text, c.encoding, 0xFF000000u, c.antialias);
    u.typed = pixelsOf(typed);
    TPixelImage drawn(Width, Height, TPixelFormat::Rgb32);
    face.draw(drawn, Left, Top + face.ascent(), c.text, c.encoding, clBlack, c.antialias);
    u.drawn = pixelsOf(drawn);
    u.width = face.width(c.text, c.encoding);
    u.widthWithInk = face.widthAndInk(c.text, c.encoding, u.ink);
    u.inkBox = face.inkBox(c.text, c.encoding);
    return u;
}

TFont testFont() {
    TFont f;
    f.Size = 14;
    return f;
}

std::vector<Case> cases() {
    const struct {
        std::string text;
        TTextEncoding encoding;
    } characters[] = {
        {"g", teShiftJis},
        {"\x82\xA0", teShiftJis}, // あ
        {"漢", teUtf8},
    };
    const FirstUse uses[] = {FirstUse::Typed, FirstUse::Drawn, FirstUse::Width,
                             FirstUse::WidthAndInk, FirstUse::InkBox};
    std::vector<Case> all;
    for (const auto& character : characters)
        for (const FirstUse use : uses)
            for (const bool antialias : {false, true})
                all.push_back({character.text, character.encoding, antialias, use});
    return all;
}

std::string caseName(const Case& c) {
    static const char* const uses[] = {"typed", "drawn", "width", "widthAndInk", "inkBox"};
    std::string name = c.encoding == teUtf8 ? "UTF-8 " : "Shift-JIS ";
    name.append(c.text).append(", first ").append(uses[static_cast<int>(c.first)]);
    return c.antialias ? name.append(", smooth") : name;
}

TEST(TextMetricsOomTest, AFailedFirstUseLeavesTheCharacterAsIfItNeverHappened) {
    const TFont font = testFont();
    const std::vector<Case> all = cases();
    for (const Case& c : all) {
        SCOPED_TRACE(caseName(c));
        FontFace fresh(font);
        const CharacterUse expected = everyUse(fresh, c);
        const std::int64_t failures = ForEachAllocationFailure([&](AllocationFailure& f) {
            FontFace face(font);
            try {
                f.during([&] { useFirst(face, c); });
            } catch (const std::bad_alloc&) {
            }
            const CharacterUse after = everyUse(face, c);
            ASSERT_EQ(after, expected) << "after allocation failed";
        });
        // A first use that allocates nothing would test nothing.
        EXPECT_GT(failures, 0);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
