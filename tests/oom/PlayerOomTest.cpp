// The player running out of memory in any of its calls: no exception reaches the host, the call
// reports it the way the call reports a failure, and the player plays the same message again
// exactly as one that never ran out does.
#include "FailingAllocator.h"

#include "engine/MsgView3.h"
#include "engine/NodePool.h"
#include "platform/FontSet.h"
#include "platform/PixelImage.h"
#include "platform/TextMetrics.h"
#include "player/Player.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

using msgview::Event;
using msgview::Player;
using msgview::State;

constexpr int PictureWidth = 150, PictureHeight = 60;
constexpr std::size_t PictureBytes = std::size_t{PictureWidth} * PictureHeight * 4;

// The chunks of nodes held once the pool has carved on past the chunk it was carving: that one
// goes back with its last node, and so does every other all of whose nodes have gone back.
std::size_t nodeChunksHeldAfterCarvingOn() {
    // Two chunks' worth at least: a chunk holds 256 KiB of nodes.
    constexpr std::size_t Nodes = 2 * 256 * 1024 / sizeof(TMsgNode);
    TMsgNode* first = TakeNode();
    TMsgNode* last = first;
    for (std::size_t i = 1; i < Nodes; ++i) {
        last->Next = TakeNode();
        last = last->Next;
    }
    GiveBackNodes(first);
    return NodeChunksHeld();
}

void paintPattern(TPixelImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           0xFF000000u | ((x * 5) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 |
                               (((x ^ y) * 7) & 0xFF));
}

msgview::PixelBuffer bufferOf(TPixelImage& image) {
    return {image.bits(), image.width(), image.height(), image.bytesPerLine(),
            msgview::PixelFormat::Rgb32};
}

// An event as the host sees it, all of it but the name's storage.
struct Seen {
    Event::Type type;
    std::string name;
    msgview::Rect where;
    long long time;
    long long index;
    char32_t codePoint;
    long long byte;
    int bytes;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// What playing a message to its end leaves for the host.
struct Played {
    std::vector<std::uint8_t> pixels;
    std::vector<Seen> events;
    std::vector<std::string> backlog;
    std::vector<msgview::HistoryLine> historyLines; // of the message's own entry
    long long shown = 0;
    State state = State::Idle;
    // Everything takeChangedRects gave, and the pixels that differ from the picture played on
    // and lie outside all of them.
    std::vector<msgview::Rect> changed;
    long long changedUntold = 0;
    friend bool operator==(const Played& a, const Played& b) {
        if (a.historyLines.size() != b.historyLines.size())
            return false;
        for (std::size_t i = 0; i < a.historyLines.size(); ++i)
            if (a.historyLines[i].text != b.historyLines[i].text ||
                a.historyLines[i].end != b.historyLines[i].end)
                return false;
        return a.pixels == b.pixels && a.events == b.events && a.backlog == b.backlog &&
               a.shown == b.shown && a.state == b.state && a.changedUntold == b.changedUntold;
    }
};

std::ostream& operator<<(std::ostream& out, const Played& p) {
    out << p.events.size() << " events, " << p.shown << " characters, state "
        << static_cast<int>(p.state) << ", " << p.changedUntold
        << " pixels changed untold, backlog";
    for (const std::string& entry : p.backlog)
        out << " \"" << entry << '"';
    return out;
}

struct Case {
    const char* name;
    msgview::Effect effect;
    std::string message;
    bool textEvents;
    // Resumed from where it was saved at its first key wait, rather than started.
    bool resumed = false;
    // Every key wait answered from the event handler, whose press the player queues.
    bool pressedFromHandler = false;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

msgview::Options optionsOf(const Case& c) {
    msgview::Options o;
    o.effect = c.effect;
    o.font.size = 9;
    o.fastMs = o.normalMs = o.slowMs = o.startMs = 10;
    o.blinkMs = 1000000;
    o.textEvents = c.textEvents;
    return o;
}

// Plays c's message on picture (painted afresh) to its end, pressing at every key wait, every
// call made inside failure's count when there is one. A start that runs out of memory must say
// so and leave the player idle; a call that plays on, end the run as if it had finished.
Played play(Player& player, TPixelImage& picture, const Case& c,
            AllocationFailure* failure = nullptr, const msgview::SavedPosition& from = {}) {
    paintPattern(picture);
    const TPixelImage before = picture.copy();
    player.setTarget(bufferOf(picture));
    player.setTextBox({5, 5, 140, 30});
    Played played;
    player.onEvent([&](const Event& e) {
        {
            const AllocationFailure::Pause pause;
            played.events.push_back({e.type, e.name, e.where,
                                     static_cast<long long>(e.time.count()), e.index, e.codePoint,
                                     e.byte, e.bytes});
        }
        // The player's own work in the count again.
        if (c.pressedFromHandler && e.type == Event::Type::KeyWait) {
            if (failure)
                failure->during([&] { player.press(); });
            else
                player.press();
        }
    });
    auto call = [&](auto&& f) {
        try {
            if (failure)
                failure->during(f);
            else
                f();
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "std::bad_alloc escaped the player";
        }
    };
    // Asked for between the steps as a host asks for them, in the count too.
    std::vector<msgview::Rect> rects;
    auto askAsAHostDoes = [&] {
        call([&] {
            player.takeChangedRects(rects);
            (void)player.backlog();
            (void)player.history();
            (void)player.save();
            (void)player.fontInUse();
        });
        played.changed.insert(played.changed.end(), rects.begin(), rects.end());
    };
    std::string error;
    bool started = false;
    const msgview::Options options = optionsOf(c);
    call([&] {
        // Options that run out of memory as they are set fail the start that follows.
        player.setOptions(options);
        started =
            c.resumed ? player.resume(c.message, from, &error) : player.start(c.message, &error);
    });
    if (!started) {
        EXPECT_TRUE(failure && failure->failed()) << error;
        EXPECT_EQ(error, "memory ran out");
        EXPECT_EQ(player.state(), State::Idle);
        EXPECT_TRUE(
            picture.constScanLine(0) &&
            std::equal(picture.constBits(), picture.constBits() + PictureBytes, before.constBits()))
            << "the target is not as it was";
        return played;
    }
    for (int step = 0; step < 1000; ++step) {
        const State s = player.state();
        if (s == State::Finished || s == State::Idle)
            break;
        if (s == State::KeyWait)
            call([&] { player.press(); });
        else
            call([&] { player.advance(std::chrono::milliseconds(16)); });
        askAsAHostDoes();
    }
    // A run that runs out of memory ends as if it had finished, where it stood.
    played.state = player.state();
    EXPECT_EQ(played.state, State::Finished);
    EXPECT_EQ(std::count_if(played.events.begin(), played.events.end(),
                            [](const Seen& e) { return e.type == Event::Type::Finished; }),
              1);
    EXPECT_TRUE(!played.events.empty() && played.events.back().type == Event::Type::Finished);
    played.shown = player.charactersShown();
    played.backlog = player.backlog();
    if (!player.history().empty())
        played.historyLines = player.history().back().lines;
    const auto* bits = picture.constBits();
    played.pixels.assign(bits, bits + PictureBytes);
    player.takeChangedRects(rects);
    played.changed.insert(played.changed.end(), rects.begin(), rects.end());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != before.pixel(x, y) &&
                std::none_of(
                    played.changed.begin(), played.changed.end(), [x, y](const msgview::Rect& r) {
                        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                    }))
                ++played.changedUntold;
    player.onEvent({});
    return played;
}

// Lines longer than a string holds in its own room, so that making their text allocates.
const Case cases[] = {
    {"a page at a time", msgview::Effect::KeyWait, "あいうえおかき#くけこさしすせ#そたちつて",
     false},
    {"lines and pages", msgview::Effect::LineKeyWait, "あいうえおかき#くけこさしすせ#そたちつて",
     false},
    {"characters and pages", msgview::Effect::CharKeyWait,
     "あいう<clRed>えおか#きくけこさし#すせ<@m>そたち", true},
    {"scrolling lines", msgview::Effect::LineScroll,
     "あいうえおかき#くけこさしすせ#そたちつてとな#にぬねのはひ", false},
    {"scrolling characters", msgview::Effect::CharScroll, "あいうえおか#きくけこさし#すせそたちつ",
     true},
    {"resumed at a key wait", msgview::Effect::CharKeyWait,
     "あいうえおかき#くけこさしすせ#そたちつて", true, true},
    {"pressed from the handler", msgview::Effect::CharKeyWait,
     "あいうえおかき#くけこさしすせ#そたちつて", true, false, true},
};

// Where c's message rests at its first key wait, played as c says.
msgview::SavedPosition firstKeyWait(const Case& c, TPixelImage& picture) {
    paintPattern(picture);
    Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({5, 5, 140, 30});
    player.setOptions(optionsOf(c));
    EXPECT_TRUE(player.start(c.message));
    for (int step = 0; step < 1000 && player.state() != State::KeyWait; ++step)
        player.advance(std::chrono::milliseconds(16));
    EXPECT_EQ(player.state(), State::KeyWait);
    return player.save();
}

bool startsWith(const std::string& s, const std::string& start) {
    return s.compare(0, start.size(), start) == 0;
}

// What a run that ran out of memory showed and told is what the whole run shows and tells up to
// where it stopped: the events before its end, the lines and the backlog's entries (the last of
// each perhaps cut short).
void expectShownBefore(const Played& part, const Played& whole) {
    if (part.events.empty())
        return;
    ASSERT_LE(part.events.size() - 1, whole.events.size());
    for (std::size_t i = 0; i + 1 < part.events.size(); ++i)
        ASSERT_EQ(part.events[i], whole.events[i]) << "event " << i;
    ASSERT_LE(part.historyLines.size(), whole.historyLines.size());
    for (std::size_t i = 0; i < part.historyLines.size(); ++i) {
        const std::string& text = part.historyLines[i].text;
        const std::string& all = whole.historyLines[i].text;
        EXPECT_TRUE(i + 1 < part.historyLines.size() ? text == all : startsWith(all, text))
            << "history line " << i << ": \"" << text << "\" of \"" << all << '"';
    }
    ASSERT_LE(part.backlog.size(), whole.backlog.size());
    for (std::size_t i = 0; i < part.backlog.size(); ++i) {
        const std::string& text = part.backlog[i];
        const std::string& all = whole.backlog[i];
        EXPECT_TRUE(i + 1 < part.backlog.size() ? text == all : startsWith(all, text))
            << "backlog entry " << i << ": \"" << text << "\" of \"" << all << '"';
    }
}

class PlayerOomTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlayerOomTest, RunningOutOfMemoryReachesNoHostAndLeavesThePlayerWhole) {
    const Case& c = GetParam();
    TPixelImage picture(PictureWidth, PictureHeight, TPixelFormat::Rgb32);
    const msgview::SavedPosition from =
        c.resumed ? firstKeyWait(c, picture) : msgview::SavedPosition{};
    Player fresh;
    const Played expected = play(fresh, picture, c, nullptr, from);
    ASSERT_EQ(expected.state, State::Finished);
    const std::size_t chunks = nodeChunksHeldAfterCarvingOn();
    const std::int64_t failures = ForEachAllocationFailure([&](AllocationFailure& f) {
        // Every attempt finds the fonts' faces to be made again, as a first message does.
        ForgetFaces();
        ForgetFontSets();
        Player player;
        const Played failed = play(player, picture, c, &f, from);
        EXPECT_EQ(failed.changedUntold, 0) << "a change the host was never told of";
        expectShownBefore(failed, expected);
        // A run that finished without saying it ran out of memory showed everything.
        if (!failed.events.empty() && failed.events.back().type == Event::Type::Finished &&
            failed.events.back().name.empty()) {
            ASSERT_EQ(failed, expected) << "a run cut short finished as if whole";
        }
        if (!f.failed())
            return;
        ASSERT_EQ(play(player, picture, c, nullptr, from), expected)
            << "played again after memory ran out";
    });
    EXPECT_GT(failures, 0);
    // Every node went back: a node that was not keeps its chunk, and the chunks carved since
    // would not all have gone.
    EXPECT_EQ(nodeChunksHeldAfterCarvingOn(), chunks);
}

INSTANTIATE_TEST_SUITE_P(Effects, PlayerOomTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (*p != ' ')
                                     name += *p;
                             return name;
                         });

} // namespace
