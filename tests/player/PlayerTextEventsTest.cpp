// Events of the text as it appears: each character with its index, code point and cell, each
// line and page as it begins, marks with the character after them and their place, and the
// count of characters shown; the events a host had before come as they did.
#include "PlayerSupport.h"
#include "platform/ShiftJisCodec.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;
using msgview::Event;
using T = msgview::Event::Type;

namespace {

struct Case {
    const char* name;
    Effect effect;
    const char* message;
    const char32_t* shown; // the characters, in order
    // Counts LineBegun events: "a##b#" gives 3, as the empty line in the middle counts and the #
    // at the end begins nothing.
    int lines;
    // Counts PageBegun events. Three lines fit the box, so eight lines make 3 pages, while a
    // scrolling effect stays on its first page.
    int pages;
};

const Case cases[] = {
    {"characters", Effect::CharKeyWait, "ab#c", U"abc", 2, 1},
    {"tags", Effect::CharKeyWait, "a<B>b<clRed>c<N><W1>d<+2>e", U"abcde", 1, 1},
    {"japanese", Effect::CharKeyWait, "日本語<KEY>です#ね", U"日本語ですね", 2, 1},
    {"page at once", Effect::KeyWait, "one#two", U"onetwo", 2, 1},
    {"lines", Effect::LineKeyWait, "ab#cd#ef", U"abcdef", 3, 1},
    {"pages", Effect::CharKeyWait, "1#2#3#4#5#6#7#8", U"12345678", 8, 3},
    {"scroll", Effect::CharScroll, "1#2#3#4#5#6", U"123456", 6, 1},
    {"empty lines", Effect::CharKeyWait, "a##b#", U"ab", 3, 1},
    {"spaces", Effect::None, "a b  c", U"a b  c", 1, 1},
    // A wait tag reads two digits; the rest of the tag is not shown (docs/tags.md).
    {"cut wait", Effect::CharKeyWait, "a<W150>b<+x>c<@>d", U"abcd", 1, 1},
};

struct Played {
    std::vector<Event> events;
    long long shown = 0;
};

// Plays message to its end and records every event. The message comes in as UTF-8 and is converted
// when encoding is Shift-JIS. With checkPixels, each Character event compares the picture with a
// copy taken at the event before it, so any pixel changed in between is charged to that character.
Played play(Effect effect, const std::string& message, bool textEvents, Encoding encoding,
            bool checkPixels = false) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({10, 10, 300, 60});
    msgview::Options o = quickOptions(effect, encoding);
    o.textEvents = textEvents;
    player.setOptions(o);
    Played run;
    // The player draws straight into picture, so comparing needs a copy of its own.
    TPixelImage before = picture.copy();
    player.onEvent([&](const Event& e) {
        run.events.push_back(e);
        if (checkPixels && e.type == T::Character) {
            // What the character drew lies in its cell (a pixel of overhang allowed).
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (picture.pixel(x, y) != before.pixel(x, y)) {
                        EXPECT_GE(x, e.where.x - 1);
                        EXPECT_LT(x, e.where.x + e.where.width + 1);
                        EXPECT_GE(y, e.where.y);
                        EXPECT_LT(y, e.where.y + e.where.height);
                    }
        }
        // Renewed after every event, not just characters, so that what a clear or a scroll changed
        // is not charged to the next character.
        if (checkPixels)
            before = picture.copy();
    });
    std::string error;
    EXPECT_TRUE(
        player.start(encoding == Encoding::Utf8 ? message : Utf8ToShiftJis(message), &error))
        << error;
    // The cap is 10000 steps of 16 ms, 160 s of player time, so a player that never finishes ends
    // the loop too. The longest wait in the cases, <W150>, takes 1500 ms or 94 steps.
    for (int i = 0; i < 10000 && player.state() != msgview::State::Finished; ++i) {
        player.advance(16ms);
        if (player.state() == msgview::State::KeyWait)
            player.press();
    }
    run.shown = player.charactersShown();
    return run;
}

// Keeps the events of the given types in their order. These are copies, so positions in the result
// are not positions in events.
std::vector<Event> only(const std::vector<Event>& events, std::initializer_list<T> types) {
    std::vector<Event> out;
    for (const Event& e : events)
        if (std::find(types.begin(), types.end(), e.type) != types.end())
            out.push_back(e);
    return out;
}

TEST(PlayerTextEventsTest, EveryCharacterInOrderWithItsLinesAndPages) {
    for (const Case& c : cases) {
        for (const Encoding encoding : {Encoding::Utf8, Encoding::ShiftJis}) {
            SCOPED_TRACE(std::string(c.name) + (encoding == Encoding::Utf8 ? " utf-8" : " sjis"));
            const Played run = play(c.effect, c.message, true, encoding);
            const std::u32string expected(c.shown);
            const auto chars = only(run.events, {T::Character});
            // Stops here on a mismatch, since the loop below indexes expected by the position in
            // chars.
            ASSERT_EQ(chars.size(), expected.size());
            EXPECT_EQ(run.shown, static_cast<long long>(expected.size()));
            for (std::size_t i = 0; i < chars.size(); ++i) {
                // The index runs on over lines and pages without starting again. The code points
                // are compared with the same list for both encodings, so they must be Unicode for
                // Shift-JIS messages too.
                EXPECT_EQ(chars[i].index, static_cast<long long>(i));
                EXPECT_EQ(chars[i].codePoint, expected[i]);
                EXPECT_GT(chars[i].where.width, 0);
                EXPECT_GT(chars[i].where.height, 0);
            }
            EXPECT_EQ(only(run.events, {T::LineBegun}).size(), static_cast<std::size_t>(c.lines));
            EXPECT_EQ(only(run.events, {T::PageBegun}).size(), static_cast<std::size_t>(c.pages));
            // Each character stands inside the last line begun, right of the one before it on
            // that line; a page begins just before its first line, and after its clear.
            const Event* line = nullptr;
            // Null until the line has shown a character; each LineBegun resets it.
            const Event* previous = nullptr;
            for (std::size_t i = 0; i < run.events.size(); ++i) {
                const Event& e = run.events[i];
                if (e.type == T::PageBegun) {
                    // A page cannot be the last event, and the next check reads the one after it.
                    ASSERT_LT(i + 1, run.events.size());
                    EXPECT_EQ(run.events[i + 1].type, T::LineBegun);
                    EXPECT_EQ(e.where, (msgview::Rect{10, 10, 300, 60}));
                    // A page that is the very first event has nothing before it to clear.
                    if (i > 0) {
                        EXPECT_EQ(run.events[i - 1].type, T::PageCleared);
                    }
                }
                if (e.type == T::LineBegun) {
                    line = &e;
                    previous = nullptr;
                    EXPECT_GE(e.where.y, 10);
                    EXPECT_LE(e.where.y + e.where.height, 70);
                }
                if (e.type == T::Character) {
                    ASSERT_NE(line, nullptr);
                    // A line carries the index of its first character. In "ab#c" the lines carry 0
                    // and 2: a is 0, b is 0 + (0 - 0 + 1) = 1, and c is 2 again from its own line.
                    EXPECT_EQ(e.index,
                              line->index + (previous ? previous->index - line->index + 1 : 0));
                    EXPECT_GE(e.where.y, line->where.y);
                    EXPECT_LE(e.where.y + e.where.height, line->where.y + line->where.height);
                    if (previous) {
                        // Cells touch with no gap, even where a tag between two characters changes
                        // the style or size.
                        EXPECT_EQ(e.where.x, previous->where.x + previous->where.width);
                    } else {
                        // The first cell of a line starts at the left edge of the text box.
                        EXPECT_EQ(e.where.x, 10);
                    }
                    previous = &e;
                }
            }
        }
    }
}

// Plays just the CharKeyWait cases: the check charges all that changed since the last event to one
// character, which would not hold where several are drawn together.
TEST(PlayerTextEventsTest, CharactersDrawInTheirCells) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.effect == Effect::CharKeyWait)
            play(c.effect, c.message, true, Encoding::Utf8, true);
    }
}

TEST(PlayerTextEventsTest, TheOtherEventsComeAsWithout) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played with = play(c.effect, c.message, true, Encoding::Utf8);
        const Played without = play(c.effect, c.message, false, Encoding::Utf8);
        const auto old = {T::KeyWait, T::PageCleared, T::Scrolled, T::Mark, T::Finished};
        const auto a = only(with.events, old);
        // The events without textEvents are not filtered, so this also shows that no Character,
        // LineBegun or PageBegun comes when the option is off.
        ASSERT_EQ(a.size(), without.events.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].type, without.events[i].type);
            EXPECT_EQ(a[i].where, without.events[i].where);
            // Equal times mean that reporting the text does not delay anything.
            EXPECT_EQ(a[i].time, without.events[i].time);
        }
        EXPECT_EQ(with.shown, without.shown);
    }
}

// A mark's index counts shown characters alone: in "ab#<@m>c" neither the # nor the tag counts, so
// it is 2, the index of c.
TEST(PlayerTextEventsTest, MarksStandWhereTheNextCharacterDoes) {
    struct Mark {
        const char* message;
        long long index;
    };
    for (const Mark m :
         {Mark{"ab<@m>cd", 2}, Mark{"<@m>abc", 0}, Mark{"ab#<@m>c", 2}, Mark{"a<B>b<@m><N>c", 2}}) {
        SCOPED_TRACE(m.message);
        for (const Effect effect : {Effect::CharKeyWait, Effect::KeyWait}) {
            const Played run = play(effect, m.message, true, Encoding::Utf8);
            const auto marks = only(run.events, {T::Mark});
            ASSERT_EQ(marks.size(), 1u);
            EXPECT_EQ(marks[0].index, m.index);
            const auto chars = only(run.events, {T::Character});
            // The index serves as a position because characters are numbered from 0 without gaps;
            // each message has a character after its mark.
            const Event& next = chars[static_cast<std::size_t>(m.index)];
            EXPECT_EQ(marks[0].where.x, next.where.x);
            // A mark is a place between characters, so it has no width. Its height may exceed the
            // next cell but must cover it.
            EXPECT_EQ(marks[0].where.width, 0);
            EXPECT_LE(marks[0].where.y, next.where.y);
            EXPECT_GE(marks[0].where.y + marks[0].where.height, next.where.y + next.where.height);
        }
    }
}

} // namespace

namespace {

// Of 150 the tag takes 15, in tenths of a second, so b is due at 1500 ms; reading all three digits
// would make it 15000. The leftover 0 is not shown, or the count would pass 2.
TEST(PlayerTextEventsTest, AWaitTagReadsTwoDigits) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({0, 0, 409, 217});
    player.setOptions(quickOptions(Effect::CharKeyWait, Encoding::Utf8));
    ASSERT_TRUE(player.start("a<W150>b"));
    player.advance(1499ms);
    EXPECT_EQ(player.charactersShown(), 1);
    // Time adds up over calls: 1499 + 1 reaches the wait exactly, and b ends the message in the
    // same call because character waits are 0.
    player.advance(1ms);
    EXPECT_EQ(player.charactersShown(), 2);
    EXPECT_EQ(player.state(), msgview::State::Finished);
}

} // namespace
