// A message of many megabytes plays in the player with a heap that holds a page or two of its
// list at a time: while it plays, the heap rises above what the player keeps once it has
// finished (the message, the places of its backlog, its history's last lines) by a bounded
// amount, not by the list of the whole message, which for 20 MB of a character effect would be
// most of a gigabyte.
#include "bench/HeapCounter.h"
#include "platform/ShiftJisCodec.h"
#include "player/Player.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string megabytes(std::size_t count) {
    const std::string piece =
        Utf8ToShiftJis("漢字かなカナ交じりの文章です。ASCII text and <B>bold<N> words <+2>big<-2> "
                       "<clRed>red<clBlack>, <F>fast<S>slow<N>.#");
    std::string text;
    text.reserve((count << 20) + piece.size());
    while (text.size() < count << 20)
        text += piece;
    return text;
}

struct Case {
    const char* name;
    msgview::Effect effect;
    std::size_t megabytes;
};

class LargePlayerHeapTest : public ::testing::TestWithParam<Case> {};

TEST_P(LargePlayerHeapTest, PlaysWithinABoundAboveWhatItKeeps) {
    const Case c = GetParam();
    const std::string text = megabytes(c.megabytes);
    std::vector<std::uint32_t> pixels(409 * 217, 0xFFFFFFFFu);
    msgview::Player player;
    player.setTarget({reinterpret_cast<std::uint8_t*>(pixels.data()), 409, 217, 409 * 4});
    player.setTextBox({0, 0, 409, 217});
    msgview::Options o;
    o.effect = c.effect;
    o.encoding = msgview::Encoding::ShiftJis;
    player.setOptions(o);

    heap::resetPeak();
    ASSERT_TRUE(player.start(text));
    player.skipToEnd();
    ASSERT_EQ(player.state(), msgview::State::Finished);
    const std::size_t kept = heap::current();
    const std::size_t rise = heap::peak() - kept;
    // The history keeps its last lines; the backlog, made when asked, the whole message.
    ASSERT_FALSE(player.history().empty());
    EXPECT_GT(player.history().back().lines.size(), 1000u);
    EXPECT_GT(player.backlog().size(), 100u);
    // Measured at a few megabytes; the whole list would be hundreds.
    EXPECT_LT(rise, std::size_t{100} << 20)
        << "peak " << (heap::peak() >> 20) << " MB, kept " << (kept >> 20) << " MB";
}

INSTANTIATE_TEST_SUITE_P(Effects, LargePlayerHeapTest,
                         ::testing::Values(Case{"CharKeyWait20MB", msgview::Effect::CharKeyWait,
                                                20},
                                           Case{"CharScroll5MB", msgview::Effect::CharScroll, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
