// Measuring text the fast ways: advances of characters measured many at a time, runs measured
// a piece at a time as they grow, and ink boxes put together from the characters'. Each must
// give exactly what the font engine gives for the text measured whole and alone.
#include "desktop/QtFont.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/SysUtils.h"
#include "platform/TextMetrics.h"
#include "support/Pixels.h"

#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Every character of the code page, each as its bytes: the single bytes and every lead byte
// with every trail byte (pairs that name no character included).
std::vector<std::string> everyShiftJisCharacter() {
    std::vector<std::string> all;
    for (int b = 0x20; b < 0x100; ++b)
        if (!IsLeadByte(static_cast<unsigned char>(b)))
            all.emplace_back(1, static_cast<char>(b));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            all.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
    return all;
}

// Characters beyond the code page, as UTF-8: accents, Greek, Cyrillic, symbols, marks, scripts
// that shape by context, and characters outside the basic plane.
const std::vector<std::string>& someUnicodeCharacters() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const char* c : {"é",
                              "ß",
                              "Ω",
                              "ж",
                              "€",
                              "→",
                              "∑",
                              "♪",
                              "、",
                              "ー",
                              "ｶ",
                              "\xCC\x81",
                              "\xE2\x80\x8B",
                              "ب",
                              "ש",
                              "ก",
                              "क",
                              "😀",
                              "𠮷",
                              "\xEF\xBF\xBD",
                              "\xC0",
                              "\xE3\x81",
                              "\xF0\x9F"})
            v.emplace_back(c);
        return v;
    }();
    return all;
}

struct FontCase {
    const char* face; // UTF-8
    int size;
    TFontStyles style;
};

const FontCase fonts[] = {
    {"ＭＳ Ｐゴシック", 11, TFontStyles()},
    {"ＭＳ Ｐゴシック", 11, fsBold},
    {"ＭＳ Ｐゴシック", 30, fsItalic},
    {"ＭＳ 明朝", 9, TFontStyles()},
    {"ＭＳ 明朝", 21, fsBold},
};

TFont fontOf(const FontCase& c) {
    TFont f;
    f.Name = Utf8ToAnsi(c.face);
    f.Size = c.size;
    f.Style = c.style;
    return f;
}

TEST(TextMeasureTest, CharactersMeasuredTogetherEqualEachMeasuredAlone) {
    const std::vector<std::string> shiftJis = everyShiftJisCharacter();
    struct Encoded {
        TTextEncoding encoding;
        const std::vector<std::string>& characters;
    };
    const Encoded texts[] = {{teShiftJis, shiftJis}, {teUtf8, someUnicodeCharacters()}};
    for (const FontCase& c : fonts) {
        for (const Encoded& t : texts) {
            SCOPED_TRACE(testing::Message() << c.face << ' ' << c.size << ' ' << int(c.style.Bits())
                                            << " encoding " << int(t.encoding));
            // A face of its own, so that nothing is measured before the whole text is; each
            // character alone is measured by the toolkit, which the renderer must agree with.
            FontFace face(fontOf(c));
            const QFontMetrics toolkit(ToQFont(fontOf(c)));
            std::string all;
            for (const std::string& character : t.characters)
                all += character;
            int sum = 0;
            const int whole = face.width(all, t.encoding);
            for (const std::string& character : t.characters) {
                const std::u16string drawn = DrawableText(character, t.encoding);
                const int alone = toolkit.horizontalAdvance(
                    QString::fromUtf16(drawn.data(), static_cast<qsizetype>(drawn.size())));
                ASSERT_EQ(face.width(character, t.encoding), alone) << character;
                sum += alone;
            }
            EXPECT_EQ(whole, sum);
        }
    }
}

// Texts of bytes that split every way: pairs, lone lead bytes (at the end too), control bytes,
// undecodable bytes, and in UTF-8 sequences cut short.
std::string randomBytes(std::mt19937& random, TTextEncoding encoding) {
    static const char* const shiftJisPieces[] = {
        "A", " ", "\x82\xA0", "\x8A\xBF", "\x81", "\x81\x20", "\xFF", "\t", "\xB1", "\x85\x40"};
    static const char* const utf8Pieces[] = {"A",    " ", "あ",           "漢",       "\xE3\x81",
                                             "\xC0", "😀", "\xF0\x9F\x98", "\xCC\x81", "\x80"};
    std::string s;
    const int pieces = static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i)
        s += encoding == teUtf8 ? utf8Pieces[random() % 10] : shiftJisPieces[random() % 10];
    return s;
}

TEST(TextMeasureTest, RunsMeasuredAsTheyGrowEqualTheirPrefixesMeasuredWhole) {
    std::mt19937 random(11);
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Font->Size = 13;
    for (const bool cached : {true, false}) {
        SetTextMeasureCache(cached);
        for (const TTextEncoding encoding : {teShiftJis, teUtf8}) {
            canvas->Encoding = encoding;
            for (int k = 0; k < 200; ++k) {
                const std::string text = randomBytes(random, encoding);
                SCOPED_TRACE(testing::Message() << "text " << k << " encoding " << int(encoding)
                                                << (cached ? "" : " uncached"));
                TRunMeasure measure;
                // Growing a byte at a time, then at random, shorter lengths included.
                std::vector<std::size_t> lengths;
                for (std::size_t n = 0; n <= text.size(); ++n)
                    lengths.push_back(n);
                for (int i = 0; i < 20; ++i)
                    lengths.push_back(random() % (text.size() + 1));
                for (std::size_t n : lengths)
                    ASSERT_EQ(canvas->TextWidth(text, n, measure),
                              canvas->TextWidth(AnsiString(text.substr(0, n))))
                        << n;
            }
        }
    }
    SetTextMeasureCache(true);
    canvas->Encoding = teShiftJis;
}

TEST(TextMeasureTest, BoundsHoldEveryPixelThatDrawingChanges) {
    const char* const texts[] = {"AVATAR", "漢字かな", "fi ffl", "jgpqy|",
                                 "①…―〜",  "W/\\W",    "ｶﾀｶﾅ",   "\t\x7f"};
    for (const FontCase& c : fonts) {
        for (const bool smooth : {false, true}) {
            for (const char* utf8 : texts) {
                SCOPED_TRACE(testing::Message()
                             << c.face << ' ' << c.size << ' ' << int(c.style.Bits()) << ' ' << utf8
                             << (smooth ? " smooth" : ""));
                TBitmap bitmap;
                bitmap.SetSize(360, 160);
                TCanvas* canvas = bitmap.Canvas();
                canvas->Font->Assign(fontOf(c));
                canvas->Font->Color = clBlack;
                canvas->Brush->Style = bsClear;
                canvas->Antialias = smooth;
                const AnsiString s = Utf8ToAnsi(utf8);
                canvas->TextOut(40, 30, s);
                const TRect bounds = canvas->TextBounds(40, 30, s);
                const TPixelImage& image = bitmap.Image();
                bool inked = false;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (image.pixel(x, y) != rgb(255, 255, 255)) {
                            inked = true;
                            ASSERT_TRUE(contains(bounds, x, y)) << x << ',' << y;
                        }
                EXPECT_TRUE(inked);
            }
        }
    }
}

// Text that draws nothing has no ink box: its bounds are its cell, not a box far from it that
// a layer for an outline would have to be as big as.
TEST(TextMeasureTest, TextWithoutInkIsBoundedByItsCell) {
    const char* const texts[] = {"\u0742", " ", "\u0300", "\u200b"};
    for (const bool smooth : {false, true}) {
        for (const char* utf8 : texts) {
            SCOPED_TRACE(testing::Message() << utf8 << (smooth ? " smooth" : ""));
            TBitmap bitmap;
            bitmap.SetSize(120, 60);
            TCanvas* canvas = bitmap.Canvas();
            canvas->Encoding = teUtf8;
            canvas->Font->Name = Utf8ToAnsi("ＭＳ Ｐゴシック");
            canvas->Font->Size = 15;
            canvas->Brush->Style = bsClear;
            canvas->Antialias = smooth;
            const AnsiString s(utf8);
            const TRect bounds = canvas->TextBounds(40, 20, s);
            const TRect cell{40, 20, 40 + canvas->TextWidth(s), 20 + canvas->TextHeight(s)};
            const TRect around{cell.Left - 20, cell.Top - 20, cell.Right + 20, cell.Bottom + 20};
            EXPECT_EQ(bounds.United(around), around)
                << bounds.Left << ',' << bounds.Top << ',' << bounds.Right << ',' << bounds.Bottom;
            // An outline stamps a layer of the text's bounds at every offset around it.
            const TCanvas::Offset offsets[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            canvas->TextOutAround(40, 20, s, offsets);
        }
    }
}

} // namespace
