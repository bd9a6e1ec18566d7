// The player's other calls that a game makes when memory runs out: loading a font file the game
// ships, asking how a message lies in a box, warming the fonts, and an event handler of the
// game's own that runs out of memory.
#include "FailingAllocator.h"

#include "platform/FontSet.h"
#include "platform/PixelImage.h"
#include "platform/TextMetrics.h"
#include "player/Player.h"
#include "player/TextLayout.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {

using msgview::Player;

constexpr const char* ShippedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A player on picture, its text box a little inside it.
void drawOn(Player& player, TPixelImage& picture) {
    player.setTarget({picture.bits(), picture.width(), picture.height(), picture.bytesPerLine(),
                      msgview::PixelFormat::Rgb32});
    player.setTextBox({4, 4, 112, 32});
}

std::vector<std::uint8_t> playedInFont(const std::string& file, bool& started, std::string& error,
                                       AllocationFailure* failure) {
    TPixelImage picture(120, 40, TPixelFormat::Rgb32);
    Player player;
    drawOn(player, picture);
    msgview::Options options;
    options.effect = msgview::Effect::None;
    options.font.file = file; // none: the default face
    player.setOptions(options);
    started = false;
    if (failure)
        failure->during([&] { started = player.start("Ship Wolf", &error); });
    else
        started = player.start("Ship Wolf", &error);
    if (started)
        player.advance(std::chrono::milliseconds(1));
    const auto* bits = picture.constBits();
    return {bits, bits + static_cast<std::ptrdiff_t>(picture.bytesPerLine()) * picture.height()};
}

// Run first in its process: the file is loaded once for good, and the failures are to fall
// inside its loading, and inside the fonts' catalog made anew once it is added.
TEST(PlayerCallsOomTest, AFontFileThatRunsOutOfMemoryLoadingSaysSo) {
    bool started = false;
    std::string error;
    const std::vector<std::uint8_t> inDefaultFont = playedInFont("", started, error, nullptr);
    ASSERT_TRUE(started) << error;
    std::vector<std::uint8_t> played;
    const std::int64_t failures = ForEachAllocationFailure([&](AllocationFailure& f) {
        try {
            played = playedInFont(ShippedFont, started, error, &f);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "std::bad_alloc escaped the player";
        }
        if (!started) {
            ASSERT_EQ(error, "memory ran out");
        }
        // The fonts are as they were: the default face is found as before.
        ASSERT_EQ(playedInFont("", started, error, nullptr), inDefaultFont);
    });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(playedInFont(ShippedFont, started, error, nullptr), played);
    EXPECT_TRUE(started) << error;
}

bool sameLine(const msgview::LayoutLine& a, const msgview::LayoutLine& b) {
    return a.firstCharacter == b.firstCharacter && a.endCharacter == b.endCharacter &&
           a.firstByte == b.firstByte && a.endByte == b.endByte && a.where == b.where &&
           a.height == b.height && a.tooWide == b.tooWide && a.end == b.end;
}

bool samePage(const msgview::LayoutPage& a, const msgview::LayoutPage& b) {
    return a.height == b.height &&
           std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(), sameLine);
}

bool sameLayout(const msgview::TextLayout& a, const msgview::TextLayout& b) {
    return a.totalHeight == b.totalHeight && a.droppedByte == b.droppedByte && a.fits == b.fits &&
           std::equal(a.pages.begin(), a.pages.end(), b.pages.begin(), b.pages.end(), samePage);
}

TEST(PlayerCallsOomTest, ALayoutQueryThatRunsOutOfMemoryGivesNoAnswerRatherThanAWrongOne) {
    const std::string message = "あいうえおかき#くけこさしすせ#そたちつて";
    const msgview::Rect box{0, 0, 140, 30};
    for (const msgview::Effect effect : {msgview::Effect::KeyWait, msgview::Effect::CharScroll}) {
        SCOPED_TRACE(static_cast<int>(effect));
        msgview::Options options;
        options.effect = effect;
        options.font.size = 9;
        msgview::TextLayout expected;
        ASSERT_TRUE(msgview::layOut(message, options, box, expected));
        const std::int64_t failures = ForEachAllocationFailure([&](AllocationFailure& f) {
            // Every attempt finds the fonts' faces to be made again, as a first query does.
            ForgetFaces();
            ForgetFontSets();
            msgview::TextLayout layout;
            std::string error;
            bool answered = false;
            try {
                f.during(
                    [&] { answered = msgview::layOut(message, options, box, layout, &error); });
            } catch (const std::bad_alloc&) {
                ADD_FAILURE() << "std::bad_alloc escaped the layout query";
            }
            if (answered) {
                ASSERT_TRUE(sameLayout(layout, expected)) << "an answer that is not the layout's";
            } else {
                ASSERT_EQ(error, "memory ran out");
                ASSERT_TRUE(layout.pages.empty());
            }
        });
        EXPECT_GT(failures, 0);
    }
}

TEST(PlayerCallsOomTest, WarmingTheFontsSaysWhenMemoryRanOut) {
    const msgview::Options options;
    const std::int64_t failures = ForEachAllocationFailure([&](AllocationFailure& f) {
        std::string error;
        bool warmed = false;
        try {
            f.during([&] { warmed = msgview::prepareFonts(options, &error); });
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "std::bad_alloc escaped prepareFonts";
        }
        if (!warmed) {
            ASSERT_EQ(error, "memory ran out");
        }
    });
    EXPECT_GT(failures, 0);
}

// The game's own lack of memory is the game's: it reaches the call that ran the handler, as any
// exception from a handler does.
TEST(PlayerCallsOomTest, AHandlerThatRunsOutOfMemoryHasItsExceptionReachTheCaller) {
    TPixelImage picture(120, 40, TPixelFormat::Rgb32);
    Player player;
    drawOn(player, picture);
    msgview::Options options;
    options.effect = msgview::Effect::CharKeyWait;
    options.textEvents = true;
    player.setOptions(options);
    player.onEvent([](const msgview::Event& e) {
        if (e.type == msgview::Event::Type::Character)
            throw std::bad_alloc();
    });
    ASSERT_TRUE(player.start("あいう"));
    EXPECT_THROW(player.advance(std::chrono::milliseconds(100)), std::bad_alloc);
    EXPECT_NE(player.state(), msgview::State::Finished);
}

} // namespace
