// What the player shows: UTF-8 text whole and never split, bad bytes as U+FFFD, the backlog,
// targets with alpha, fonts from files, antialiasing, and players that do not disturb each
// other.
#include "PlayerSupport.h"

#include "platform/Canvas.h"
#include "platform/ShiftJisCodec.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string_view>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;
using msgview::State;

namespace {

// Whether bytes are well-formed UTF-8 (shortest forms, no surrogates, nothing past U+10FFFF), by
// the table of well-formed byte sequences rather than the player's own decoder.
bool wellFormedUtf8(std::string_view bytes) {
    std::size_t i = 0;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        const unsigned char b = byte(i);
        int trail = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the byte after the lead
        if (b < 0x80) {
            trail = 0;
        } else if (b >= 0xC2 && b <= 0xDF) {
            trail = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            trail = 2;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            trail = 3;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (bytes.size() - i - 1 < static_cast<std::size_t>(trail))
            return false;
        for (int k = 1; k <= trail; ++k) {
            const unsigned char t = byte(i + static_cast<std::size_t>(k));
            if (k == 1 ? (t < low || t > high) : (t < 0x80 || t > 0xBF))
                return false;
        }
        i += static_cast<std::size_t>(trail) + 1;
    }
    return true;
}

// The backlog after playing message to its end in EFF_KEYWAIT in a box width wide.
std::vector<std::string> backlogOf(const std::string& message, int width = 409,
                                   Encoding encoding = Encoding::Utf8,
                                   Effect effect = Effect::KeyWait) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setOptions(quickOptions(effect, encoding));
    player.setTextBox({0, 0, width, 217});
    playToEnd(player, picture, message);
    return player.backlog();
}

TEST(PlayerTextTest, BacklogHoldsPlainTextByPageAndLine) {
    EXPECT_EQ(backlogOf("<B>Hello<N> <clRed>world#<+2>second<-2> line<KEY>!"),
              (std::vector<std::string>{"Hello world\nsecond line!"}));
    const std::string sjis = Utf8ToShiftJis("<I>日本語<N>の#テキスト");
    EXPECT_EQ(backlogOf(sjis, 409, Encoding::ShiftJis),
              (std::vector<std::string>{"日本語の\nテキスト"}));
}

TEST(PlayerTextTest, Utf8CharactersAreNeverSplitAcrossLines) {
    // Each line holds whole characters, whatever their byte count, at widths that put a wrap
    // point right at every kind of character.
    const std::string text = "aé한😀€b한😀😀é€a";
    for (int width = 8; width <= 90; width += 3) {
        SCOPED_TRACE(width);
        const std::vector<std::string> pages = backlogOf(text, width, Encoding::Utf8, Effect::None);
        ASSERT_EQ(pages.size(), 1u);
        std::string joined;
        for (char c : pages[0])
            if (c != '\n')
                joined += c;
        EXPECT_EQ(joined, text) << "nothing lost at any width";
        // Every line is valid UTF-8 on its own: no line ends inside a character.
        std::size_t start = 0;
        while (start <= pages[0].size()) {
            const std::size_t end = std::min(pages[0].find('\n', start), pages[0].size());
            const std::string line = pages[0].substr(start, end - start);
            EXPECT_TRUE(wellFormedUtf8(line)) << line;
            start = end + 1;
        }
    }
}

TEST(PlayerTextTest, BadUtf8BecomesOneReplacementPerBadSequence) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"a\x80"
         "b",
         "a" + fffd + "b"}, // a lone continuation byte
        {"a\xE3\x81"
         "b",
         "a" + fffd + "b"},                   // a cut three-byte sequence
        {"a\xF0\x9F\x98", "a" + fffd},        // cut at the very end
        {"\xC0\xAF", fffd + fffd},            // an overlong form: two bad bytes
        {"\xED\xA0\x80", fffd + fffd + fffd}, // a surrogate
        {"x\xFF\xFE", "x" + fffd + fffd},     // bytes that begin nothing
        {"ok\xE2\x96\xBC", "ok\xE2\x96\xBC"}, // well-formed "▼"
        {"end\xC3", "end" + fffd},            // a lead byte as the last byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(backlogOf(c.bytes), (std::vector<std::string>{c.shown}));
    }
}

TEST(PlayerTextTest, BadBytesAreDrawnAsTheReplacementCharacter) {
    auto draw = [](const std::string& message) {
        TPixelImage picture(120, 30, TPixelFormat::Rgb32, rgb(255, 255, 255));
        msgview::Player player;
        player.setOptions(quickOptions(Effect::None, Encoding::Utf8));
        player.setTextBox({0, 0, 120, 30});
        playToEnd(player, picture, message);
        return picture;
    };
    EXPECT_TRUE(draw("a\x80"
                     "b") == draw("a\xEF\xBF\xBD"
                                  "b"));
    EXPECT_FALSE(draw("a\x80"
                      "b") == draw("ab"));
}

TEST(PlayerTextTest, AlphaTargetGetsTextOverTransparentPixels) {
    TPixelImage target(200, 40, TPixelFormat::Argb32Premultiplied, 0);
    msgview::Player player;
    msgview::Options o = quickOptions(Effect::None, Encoding::Utf8);
    o.shadow = true;
    o.shadowColor = {255, 255, 255};
    o.antialias = true;
    player.setOptions(o);
    player.setTextBox({0, 0, 200, 40});
    playToEnd(player, target, "Hello");
    int opaque = 0, partial = 0, clear = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const std::uint32_t p = target.pixel(x, y);
            const int a = alphaOf(p);
            (a == 255 ? opaque : a == 0 ? clear : partial)++;
            // Premultiplied: no colour channel exceeds the alpha.
            ASSERT_LE(redOf(p), a);
        }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(partial, 0) << "antialiased edges";
    EXPECT_GT(clear, target.width() * target.height() / 2);
}

TEST(PlayerTextTest, ScrollOverAnAlphaTargetLeavesNoTextBehind) {
    // The same scroll over an opaque white picture and over a transparent one: the text ends in
    // the same places, and nothing of the lines that left the box stays behind.
    auto play = [](TPixelFormat format) {
        // Opaque white, or wholly transparent.
        TPixelImage target(200, 34, format,
                           format == TPixelFormat::Rgb32 ? rgb(255, 255, 255) : 0u);
        msgview::Player player;
        player.setOptions(quickOptions(Effect::LineScroll, Encoding::Utf8));
        player.setTextBox({0, 0, 200, 34});
        playToEnd(player, target, "WWWW#MMMM#iiii#....");
        return target;
    };
    const TPixelImage opaque = play(TPixelFormat::Rgb32);
    const TPixelImage alpha = play(TPixelFormat::Argb32Premultiplied);
    int ink = 0;
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x) {
            const bool text = opaque.pixel(x, y) != rgb(255, 255, 255);
            ink += text;
            ASSERT_EQ(alphaOf(alpha.pixel(x, y)) != 0, text) << x << "," << y;
        }
    EXPECT_GT(ink, 0);
}

TEST(PlayerTextTest, FontFromAFileIsUsed) {
    auto widthWith = [](const msgview::Font& font) {
        TPixelImage picture(400, 60, TPixelFormat::Rgb32, rgb(255, 255, 255));
        msgview::Player player;
        msgview::Options o = quickOptions(Effect::None, Encoding::Utf8);
        o.font = font;
        player.setOptions(o);
        player.setTextBox({0, 0, 400, 60});
        playToEnd(player, picture, "Wide MMMM text");
        int right = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != rgb(255, 255, 255))
                    right = std::max(right, x);
        return right;
    };
    msgview::Font mono;
    mono.file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    msgview::Font installed;
    EXPECT_NE(widthWith(mono), widthWith(installed));

    msgview::Player player;
    TPixelImage picture = patternPicture();
    player.setTarget(bufferOf(picture));
    msgview::Options o;
    o.font.file = "/no/such/font.ttf";
    player.setOptions(o);
    std::string error;
    EXPECT_FALSE(player.start("x", &error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
}

TEST(PlayerTextTest, TwoPlayersAtOnceDrawWhatEachDrawsAlone) {
    const std::string a = "<+12>Big first line#small<KEY>#<+20>taller";
    const std::string b = "tiny#<-2>tinier#text<KEY>end";
    auto alone = [](const std::string& message) {
        TPixelImage picture = patternPicture(200, 120);
        msgview::Player player;
        player.setOptions(quickOptions(Effect::CharScroll, Encoding::Utf8));
        player.setTextBox({0, 0, 200, 60});
        return playToEnd(player, picture, message).end;
    };
    TPixelImage pa = patternPicture(200, 120), pb = patternPicture(200, 120);
    msgview::Player first, second;
    for (msgview::Player* p : {&first, &second}) {
        p->setOptions(quickOptions(Effect::CharScroll, Encoding::Utf8));
        p->setTextBox({0, 0, 200, 60});
    }
    first.setTarget(bufferOf(pa));
    second.setTarget(bufferOf(pb));
    ASSERT_TRUE(first.start(a));
    ASSERT_TRUE(second.start(b));
    // Interleaved a node's worth of time at a time.
    for (int i = 0;
         i < 10000 && (first.state() != State::Finished || second.state() != State::Finished);
         ++i) {
        first.advance(1ms);
        second.advance(1ms);
        first.press();
        second.press();
    }
    EXPECT_TRUE(pa == alone(a));
    EXPECT_TRUE(pb == alone(b));
}

} // namespace

TEST(PlayerTextTest, FontInUseSaysWhatDrawsTheText) {
    struct Case {
        const char* family;
        const char* file;
        bool bold;
        const char* inUse; // nullptr: a face other than the family asked for
    };
    const Case cases[] = {
        {"ＭＳ Ｐゴシック", "", false, "IPAPGothic"},
        {"ＭＳ 明朝", "", false, "IPAMincho"},
        {"DejaVu Sans", "", true, "DejaVu Sans"},
        {"", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", false, "DejaVu Sans Mono"},
        {"No Such Face", "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family[0] ? c.family : c.file);
        TPixelImage picture = patternPicture();
        msgview::Player player;
        player.setTarget(bufferOf(picture));
        EXPECT_EQ(player.fontInUse(), "") << "nothing started";
        msgview::Options o = quickOptions(Effect::CharKeyWait, Encoding::Utf8);
        o.font.family = c.family;
        o.font.file = c.file;
        o.font.bold = c.bold;
        player.setOptions(o);
        std::string error;
        ASSERT_TRUE(player.start("text", &error)) << error;
        const std::string inUse = player.fontInUse();
        if (c.inUse)
            EXPECT_EQ(inUse, c.inUse);
        else
            EXPECT_TRUE(!inUse.empty() && inUse != c.family) << inUse;
    }
}
