// The platform's text renderer draws the pixels the toolkit draws, on both pixel formats, one
// bit a pixel and smooth, and gives the same pixels when several threads draw at once. Faces
// that are not installed fall back as the toolkit's do, so every case still compares.
#include "desktop/QtColor.h"
#include "desktop/QtFont.h"
#include "platform/FontResolver.h"
#include "platform/PixelImage.h"
#include "platform/SysUtils.h"
#include "platform/TextMetrics.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Draws a table of texts with FontFace and checks the pixels in two ways. The first test paints
// the same text with QPainter on an equal background and wants equal images. The second draws the
// table in one thread, then from four threads at once, and wants each threaded picture to equal
// the one drawn alone. Both tests get their font from fontOf and their face from FaceFor, so a
// case means the same thing in each.
struct DrawCase {
    const char* face; // UTF-8
    int size;
    TFontStyles style;
    bool antialias;
    bool alpha;       // premultiplied alpha rather than opaque pixels
    const char* text; // UTF-8
};

const DrawCase drawCases[] = {
    {"ＭＳ Ｐゴシック", 11, TFontStyles(), false, false, "吾輩は猫である。Ｗｇ"},
    {"ＭＳ Ｐゴシック", 11, fsBold, true, false, "太字のかな、カナ。"},
    {"ＭＳ 明朝", 20, fsItalic, false, true, "斜体 italic"},
    {"ＭＳ ゴシック", 9, TFontStyles(fsBold) << fsItalic, true, true, "ｱｲｳ 123"},
    {"DejaVu Serif", 14, TFontStyles(fsBold) << fsItalic, true, false, "Grüße, Ça va? Ωж"},
    {"DejaVu Sans", 13, TFontStyles(), false, false, "日本語は代わりの書体で"},
    {"No Such Face", 12, TFontStyles(), true, true, "fallback あ 漢"},
    {"ＭＳ Ｐゴシック", 12, TFontStyles(), false, false, "한국어 텍스트"},
    {"ＭＳ Ｐゴシック", 12, TFontStyles(), false, true, "emoji 🙂🎮 ✓ ★"},
    {"ＭＳ Ｐゴシック", 12, TFontStyles(), true, false, "emoji 🙂🎮 ✓ ★"},
    {"DejaVu Sans", 12, TFontStyles(), false, false, "e\xCC\x81 marks, ﬁ, שלום, مرحبا ١٢"},
    {"ＭＳ Ｐゴシック", 60, TFontStyles(), false, false, "大Ag"}, // filled as outlines
    {"ＭＳ Ｐゴシック", 60, fsBold, false, true, "太"},
    {"ＭＳ Ｐゴシック", 60, TFontStyles(), true, false, "大Ag"}, // smooth outlines
    {"ＭＳ 明朝", 60, fsItalic, true, true, "斜め"},
    {"DejaVu Sans", 12, TFontStyles(), false, false, "שלום, world"}, // a right-to-left paragraph
    {"Nimbus Sans", 14, TFontStyles(), true, false, "CFF outlines"}, // blended with a gamma
    {"Nimbus Sans", 14, fsBold, true, true, "CFF outlines"},
    {"ＭＳ Ｐゴシック", 100, TFontStyles(), false, false, "🎮🙂"}, // colour glyphs enlarged
    {"ＭＳ Ｐゴシック", 12, TFontStyles(), false, false, "a\u2028b\uFFFCc\uFFFC"},
};

QImage patterned(int w, int h, bool alpha) {
    QImage image(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The masks wrap the ramps: x = 52 gives 260, stored as 4. With alpha, every other 8
            // by 8 square is translucent instead: (8, 0) is, (8, 8) is not. 0x80402010 is already
            // premultiplied, so no colour part may exceed its alpha of 0x80.
            const QRgb opaque = qRgb((x * 5) & 0xFF, (y * 3) & 0xFF, 0x80);
            image.setPixel(x, y, alpha && (x / 8 + y / 8) % 2 ? 0x80402010u : opaque);
        }
    return image;
}

TFont fontOf(const DrawCase& c) {
    TFont f;
    f.Name = Utf8ToAnsi(c.face);
    f.Size = c.size;
    f.Style = c.style;
    f.Color = clNavy;
    return f;
}

TEST(TextRendererTest, DrawsThePixelsTheToolkitDraws) {
    for (const DrawCase& c : drawCases) {
        SCOPED_TRACE(testing::Message() << c.face << ' ' << c.size << ' ' << int(c.style.Bits())
                                        << (c.antialias ? " smooth" : "")
                                        << (c.alpha ? " alpha" : "") << ' ' << c.text);
        const TFont font = fontOf(c);
        // The toolkit gets the text as DrawableText returns it, while the face under test is
        // handed the UTF-8 bytes as they stand.
        const std::u16string text = DrawableText(c.text, teUtf8);
        FontFace& face = *FaceFor(font);
        // Drawing starts 10 pixels in, and the extra font sizes leave room for slanted or bold
        // glyphs that reach past the measured width. Clipped pixels would not be compared.
        const int w = face.width(c.text, teUtf8) + 2 * FontPixels(font) + 20;
        const int h = 2 * face.height() + 20;
        // Both images begin with the same pattern, so a stray pixel outside the glyphs also fails
        // the comparison, and so does wrong blending.
        QImage toolkit = patterned(w, h, c.alpha), ours = patterned(w, h, c.alpha);
        {
            // The inner block ends the painter before its image is compared.
            QPainter p(&toolkit);
            QFont q = ToQFont(font);
            if (c.antialias)
                q.setStyleStrategy(QFont::PreferAntialias);
            p.setRenderHint(QPainter::TextAntialiasing, c.antialias);
            p.setFont(q);
            p.setPen(ToQColor(font.Color));
            // The y given to drawText is the baseline, hence the ascent added to the top margin;
            // the draw call below uses the same origin.
            p.drawText(10, 10 + face.ascent(),
                       QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        }
        // This wraps the memory of ours with its own stride rather than copying it, so the draw
        // shows up in ours. The QImage has to outlive the wrapper.
        TPixelImage pixels(ours.bits(), w, h, static_cast<int>(ours.bytesPerLine()),
                           c.alpha ? TPixelFormat::Argb32Premultiplied : TPixelFormat::Rgb32);
        face.draw(pixels, 10, 10 + face.ascent(), c.text, teUtf8, font.Color, c.antialias);
        EXPECT_EQ(ours, toolkit);
    }
}

// What every case draws alone on a plain buffer of its own.
TPixelImage drawnAlone(const DrawCase& c) {
    const TFont font = fontOf(c);
    FontFace& face = *FaceFor(font);
    TPixelImage image(face.width(c.text, teUtf8) + 40, 2 * face.height() + 10,
                      c.alpha ? TPixelFormat::Argb32Premultiplied : TPixelFormat::Rgb32,
                      0xFFFFFFFF);
    face.draw(image, 5, 5 + face.ascent(), c.text, teUtf8, font.Color, c.antialias);
    return image;
}

TEST(TextRendererTest, ThreadsDrawingAtOnceDrawWhatEachDrawsAlone) {
    std::vector<TPixelImage> expected;
    for (const DrawCase& c : drawCases)
        expected.push_back(drawnAlone(c));
    // Fresh faces and glyphs too: sizes nobody has drawn yet, in every thread at once.
    std::vector<DrawCase> cases(std::begin(drawCases), std::end(drawCases));
    // Walks the constant table and not cases, since push_back may reallocate cases and invalidate
    // its iterators. The 20 cases become 40, the larger ones at 20 to 39.
    for (const DrawCase& c : drawCases) {
        DrawCase bigger = c;
        bigger.size += 1;
        cases.push_back(bigger);
    }
    // Sized before the threads start and not resized after, so each thread can append to its own
    // element without a lock.
    std::vector<std::vector<TPixelImage>> results(4);
    std::vector<std::thread> threads;
    // Thread t starts 5 * t cases into the list, so at any moment the threads tend to be at
    // different faces. The index is captured by value because the loop goes on changing its own.
    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (std::size_t k = 0; k < cases.size(); ++k)
                    results[t].push_back(drawnAlone(cases[(k + t * 5) % cases.size()]));
        });
    // Results may be read only after the join, and destroying a thread that is still joinable
    // would end the program.
    for (std::thread& t : threads)
        t.join();
    // These references are drawn after the join on purpose: made earlier, they would prepare the
    // larger sizes before the threads got to them.
    std::vector<TPixelImage> bigger;
    for (std::size_t k = std::size(drawCases); k < cases.size(); ++k)
        bigger.push_back(drawnAlone(cases[k]));
    for (std::size_t t = 0; t < results.size(); ++t)
        for (std::size_t i = 0; i < results[t].size(); ++i) {
            // Repeats the order in which the thread drew. For t = 3, i = 45: (45 % 40 + 15) % 40 =
            // 20, which is past the 20 entries of expected and so is bigger[0].
            const std::size_t k = (i % cases.size() + t * 5) % cases.size();
            const TPixelImage& want =
                k < expected.size() ? expected[k] : bigger[k - expected.size()];
            EXPECT_TRUE(results[t][i] == want) << "thread " << t << " case " << k;
        }
}

} // namespace
