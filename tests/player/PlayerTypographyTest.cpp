// The typography options of the player: each reaches the engine and gives the picture that
// Execute gives with the same settings; punctuation pauses last their time and pass when
// hurried or skipped; a ruby's reading stays out of the backlog.
#include "PlayerSupport.h"

#include "engine/MsgView3.h"
#include "platform/Image.h"
#include "platform/ShiftJisCodec.h"
#include "platform/TextEncoding.h"
#include "player/TextLayout.h"

#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;
using msgview::State;

namespace {

// Both the player and the engine lay out in this box, so their pictures can be compared pixel by
// pixel.
constexpr msgview::Rect Box{10, 10, 130, 100};

// Execute's picture of a message that has no key wait, with timed waits passed at once.
TPixelImage blockingPicture(const TPixelImage& picture, const std::string& utf8, Effect effect,
                            const std::function<void(TMessageOut&)>& configure) {
    TImage image;
    image.SetSize(picture.width(), picture.height());
    image.Picture()->Bitmap()->SetSize(picture.width(), picture.height());
    image.Picture()->Bitmap()->Image() = picture.convertToFormat(TPixelFormat::Rgb32);
    // The player's options leave font and colour at their defaults, so these two lines must agree
    // with those defaults or every comparison fails.
    image.Canvas()->Font->Size = 11;
    image.Canvas()->Font->Color = clBlack;
    TMessageOut engine;
    engine.FImage = &image;
    engine.FLeft = Box.x;
    engine.FTop = Box.y;
    // The engine takes edges where the player takes a size: right is 10 + 130 = 140 and bottom is
    // 10 + 100 = 110.
    engine.FRight = Box.x + Box.width;
    engine.FBottom = Box.y + Box.height;
    engine.FWaitEnabled = false;
    configure(engine);
    // The effect is passed as a plain number, so the values of msgview::Effect must equal the
    // engine's own. The engine reads Shift-JIS here while the player reads UTF-8.
    EXPECT_TRUE(engine.Execute(AnsiString(Utf8ToShiftJis(utf8)), static_cast<int>(effect)));
    return image.Picture()->Bitmap()->Image().copy();
}

// Plays on a copy, so the caller's picture stays clean as the background of the next run.
TPixelImage playerPicture(const TPixelImage& picture, const std::string& utf8,
                          const msgview::Options& o) {
    TPixelImage target = picture.copy();
    msgview::Player player;
    player.setOptions(o);
    player.setTextBox(Box);
    playToEnd(player, target, utf8);
    return target;
}

// One setting written twice, once for the player and once for the engine; the two functions must
// be changed together.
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
             // Blue at width 3 differs from the red at width 2 that the message's first tag asks
             // for, so settings and tag can be told apart in the picture.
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
            // Without this, an option ignored by both sides would still give equal pictures.
            // Punctuation is left out because it changes when text appears, not where.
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

    // Character waits are 0, so time passes in the pauses alone: 200 ms after 、 and 500 ms after
    // 。. The second part is due at 200 and the last character at 700; the checks fall at 1, 199,
    // 200, 699 and 700 ms.
    ASSERT_TRUE(player.start("あ、い。う"));
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::TimedWait);
    // The pause follows its mark, which is already shown while the player waits.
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
    // A single millisecond carries the player past both pauses, 700 ms in all.
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::Finished);
    // The third run has to stop in a pause, so hurrying must be off before it starts.
    player.setHurry(false);

    ASSERT_TRUE(player.start("あ、い。う"));
    player.advance(1ms);
    ASSERT_EQ(player.state(), State::TimedWait);
    // Finishes within the call, with no advance after it, and the text not yet shown still enters
    // the backlog.
    player.skip();
    EXPECT_EQ(player.state(), State::Finished);
    EXPECT_EQ(player.backlog().back(), "あ、い。う");
}

// Book ruby: the text events report each character where the engine's list draws it, spread
// bases included, and the layout query sees a line that fits.
TEST(PlayerTypographyTest, BookRubyCharactersAreReportedWhereTheyAreDrawn) {
    const std::string message = "あ<R日|にちようび>い<R大人|おとなたち>う";
    TImage image;
    image.SetSize(200, 150);
    image.Picture()->Bitmap()->SetSize(200, 150);
    image.Canvas()->Font->Size = 11;
    // Set on the canvas as well as on the engine: the engine builds the list from the bytes, and
    // the canvas measures parts of them below.
    image.Canvas()->Encoding = teUtf8;
    TMessageOut engine;
    engine.FImage = &image;
    engine.FLeft = Box.x;
    engine.FTop = Box.y;
    engine.FRight = Box.x + Box.width;
    engine.FBottom = Box.y + Box.height;
    engine.FEncoding = teUtf8;
    engine.FRuby = true;
    // Each character of a run where the run's text before it ends.
    const AnsiString text(message);
    // Each BuildList call writes it, so after both calls it holds the height with book ruby on,
    // the one compared with the layout at the end.
    std::int32_t height = 0;
    // Builds the engine's list with the settings of the moment, reads the left edge of each
    // character in it and frees the list again. X counts from the left of the box, hence Box.x is
    // added.
    const auto drawnPlaces = [&] {
        TMsgNode* head = engine.NewNode();
        engine.BuildList(head, text, EFF_KEYWAIT, height);
        std::vector<int> places;
        for (const TMsgNode* n = head; n != nullptr; n = n->Next) {
            // Length and i count bytes, so the step is the character's own length: 3 for あ in
            // UTF-8. At i = 0 the text before is empty and the run's own X stands.
            for (int i = 0; n->Kind == NODE_TEXT && i < n->Length;
                 i += CharLengthAt(text, n->Start + i, teUtf8))
                places.push_back(Box.x + n->X +
                                 image.Canvas()->TextWidth(text.SubString(n->Start, i)));
        }
        engine.FreeList(head);
        return places;
    };
    engine.FBookRuby = false;
    const std::vector<int> plain = drawnPlaces();
    engine.FBookRuby = true;
    const std::vector<int> drawn = drawnPlaces();
    // If book ruby moved nothing, the match with the player's places would not show that it had
    // been applied.
    EXPECT_NE(drawn, plain);
    // Base characters alone are in the list, あ, 日, い, 大, 人 and う; the readings add none.
    ASSERT_EQ(drawn.size(), 6u);

    // The same effect as the EFF_KEYWAIT the lists were built with.
    msgview::Options o = quickOptions(Effect::KeyWait, Encoding::Utf8);
    o.ruby = o.bookRuby = true;
    o.textEvents = true;
    TPixelImage target = patternPicture();
    msgview::Player player;
    player.setOptions(o);
    player.setTextBox(Box);
    std::vector<int> reported;
    for (const msgview::Event& e : playToEnd(player, target, message).events)
        if (e.type == msgview::Event::Type::Character)
            reported.push_back(e.where.x);
    EXPECT_EQ(reported, drawn);

    msgview::TextLayout layout;
    // Takes the message, options and box the player had, but no picture, so its single line should
    // be as high as the engine made it.
    ASSERT_TRUE(msgview::layOut(message, o, Box, layout));
    ASSERT_EQ(layout.pages.size(), 1u);
    ASSERT_EQ(layout.pages[0].lines.size(), 1u);
    EXPECT_FALSE(layout.pages[0].lines[0].tooWide);
    EXPECT_EQ(layout.pages[0].lines[0].height, height);
}

TEST(PlayerTypographyTest, TheBacklogHoldsARubysBaseAlone) {
    msgview::Options o = quickOptions(Effect::CharKeyWait, Encoding::Utf8);
    o.ruby = true;
    TPixelImage target = patternPicture();
    msgview::Player player;
    player.setOptions(o);
    player.setTextBox(Box);
    playToEnd(player, target, "<R漢字|かんじ>です");
    // The reading leaves no gap or line break: the base and the text after the tag join into one
    // line on one page.
    EXPECT_EQ(player.backlog(), (std::vector<std::string>{"漢字です"}));
}

} // namespace
