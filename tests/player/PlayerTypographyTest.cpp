// The typography options of the player: each reaches the engine and gives the picture that
// Execute gives with the same settings; punctuation pauses last their time and pass when
// hurried or skipped; a ruby's reading stays out of the backlog.
#include "PlayerSupport.h"

#include "engine/MsgView3.h"
#include "platform/Image.h"
#include "platform/ShiftJisCodec.h"

#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;
using msgview::State;

namespace {

constexpr msgview::Rect Box{10, 10, 130, 100};

// Execute's picture of a message that has no key wait, with timed waits passed at once.
TPixelImage blockingPicture(const TPixelImage& picture, const std::string& utf8, Effect effect,
                            const std::function<void(TMessageOut&)>& configure) {
    TImage image;
    image.SetSize(picture.width(), picture.height());
    image.Picture()->Bitmap()->SetSize(picture.width(), picture.height());
    image.Picture()->Bitmap()->Image() = picture.convertToFormat(TPixelFormat::Rgb32);
    image.Canvas()->Font->Size = 11;
    image.Canvas()->Font->Color = clBlack;
    TMessageOut engine;
    engine.FImage = &image;
    engine.FLeft = Box.x;
    engine.FTop = Box.y;
    engine.FRight = Box.x + Box.width;
    engine.FBottom = Box.y + Box.height;
    engine.FWaitEnabled = false;
    configure(engine);
    EXPECT_TRUE(engine.Execute(AnsiString(Utf8ToShiftJis(utf8)), static_cast<int>(effect)));
    return image.Picture()->Bitmap()->Image().copy();
}

TPixelImage playerPicture(const TPixelImage& picture, const std::string& utf8,
                          const msgview::Options& o) {
    TPixelImage target = picture.copy();
    msgview::Player player;
    player.setOptions(o);
    player.setTextBox(Box);
    playToEnd(player, target, utf8);
    return target;
}

struct Case {
    const char* name;
    std::string message;
    std::function<void(msgview::Options&)> player;
    std::function<void(TMessageOut&)> engine;
};

TEST(PlayerTypographyTest, EachOptionGivesExecutesPicture) {
    const std::vector<Case> cases = {
        {"line break",
         "テストでしょう、ケーキとコーヒー。The quick brown fox jumps over the lazy dog",
         [](msgview::Options& o) { o.lineBreak = msgview::LineBreak::Strict; },
         [](TMessageOut& e) { e.FLineBreak = lbStrict; }},
        {"ruby", "<R漢字|かんじ>の<R日|にちようび>と<R振仮名|ふりがな>",
         [](msgview::Options& o) { o.ruby = true; }, [](TMessageOut& e) { e.FRuby = true; }},
        {"book ruby", "あ<R日|にちようび>い<R東京|とう|きょう>の<R漢字|かん|じ>",
         [](msgview::Options& o) { o.ruby = o.bookRuby = true; },
         [](TMessageOut& e) { e.FRuby = e.FBookRuby = true; }},
        {"outline", "<O2clRed>赤い<O0>なし<O>既定",
         [](msgview::Options& o) {
             o.outline = true;
             o.outlineColor = {0, 0, 255};
             o.outlineWidth = 3;
         },
         [](TMessageOut& e) {
             e.FOutline = true;
             e.FOutlineColor = clBlue;
             e.FOutlineWidth = 3;
         }},
        {"punctuation", "はい、そうです。", [](msgview::Options& o) { o.punctuationPause = true; },
         [](TMessageOut& e) { e.FPunctuationPause = true; }},
    };
    const TPixelImage picture = patternPicture();
    for (const Case& c : cases) {
        for (Effect effect : {Effect::KeyWait, Effect::CharScroll}) {
            SCOPED_TRACE(testing::Message() << c.name << " effect " << int(effect));
            msgview::Options o = quickOptions(effect, Encoding::Utf8);
            c.player(o);
            const TPixelImage shown = playerPicture(picture, c.message, o);
            EXPECT_TRUE(shown == blockingPicture(picture, c.message, effect, c.engine));
            if (std::string(c.name) != "punctuation") {
                EXPECT_FALSE(shown == playerPicture(picture, c.message,
                                                    quickOptions(effect, Encoding::Utf8)));
            }
        }
    }
}

TEST(PlayerTypographyTest, PunctuationPausesLastTheirTimeAndPassWhenHurriedOrSkipped) {
    msgview::Options o = quickOptions(Effect::CharKeyWait, Encoding::Utf8);
    o.punctuationPause = true;
    o.shortPauseMs = 200;
    o.longPauseMs = 500;
    TPixelImage target = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(target));
    player.setTextBox(Box);
    player.setOptions(o);

    ASSERT_TRUE(player.start("あ、い。う"));
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::TimedWait);
    EXPECT_EQ(player.backlog().back(), "あ、");
    player.advance(198ms);
    EXPECT_EQ(player.backlog().back(), "あ、");
    player.advance(1ms);
    EXPECT_EQ(player.backlog().back(), "あ、い。");
    player.advance(499ms);
    EXPECT_EQ(player.backlog().back(), "あ、い。");
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::Finished);

    ASSERT_TRUE(player.start("あ、い。う"));
    player.setHurry(true);
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::Finished);
    player.setHurry(false);

    ASSERT_TRUE(player.start("あ、い。う"));
    player.advance(1ms);
    ASSERT_EQ(player.state(), State::TimedWait);
    player.skip();
    EXPECT_EQ(player.state(), State::Finished);
    EXPECT_EQ(player.backlog().back(), "あ、い。う");
}

TEST(PlayerTypographyTest, TheBacklogHoldsARubysBaseAlone) {
    msgview::Options o = quickOptions(Effect::CharKeyWait, Encoding::Utf8);
    o.ruby = true;
    TPixelImage target = patternPicture();
    msgview::Player player;
    player.setOptions(o);
    player.setTextBox(Box);
    playToEnd(player, target, "<R漢字|かんじ>です");
    EXPECT_EQ(player.backlog(), (std::vector<std::string>{"漢字です"}));
}

} // namespace
