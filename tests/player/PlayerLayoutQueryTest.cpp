// The layout query against playing: its pages, lines, characters and places are the text
// events of the same message played in the same box, its byte ranges hold the lines' text, its
// line ends tell a '#' from a wrap, and the ink playing draws lies in the lines it names.
#include "PlayerSupport.h"
#include "platform/ShiftJisCodec.h"
#include "player/TextLayout.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;
using msgview::Event;
using msgview::LineEnd;
using msgview::Rect;
using T = msgview::Event::Type;

namespace {

// The messages mix plain breaks, empty lines, wraps, several pages, style and size tags, wide
// characters and a key wait. The empty one must give a layout without lines, which the checks
// below allow for.
const char* const messages[] = {
    "ab#cd",
    "a##b#",
    "1#2#3#4#5#6#7#8",
    "The quick brown fox jumps over the lazy dog and runs far away",
    "a<B>b<clRed>c<N><W1>d<+2>e#f<-2>g",
    "日本語のテキストが長く続いて、箱の幅で折り返されます。#次の行",
    "<+8>big<-8> small#<@mark>after",
    "x<KEY>y#z",
    "",
};

// Only the second box is narrow enough (60, not over 100) to break by the character in the first
// test; the third is just 30 high, so longer messages run over its height.
const Rect boxes[] = {{10, 10, 300, 60}, {0, 0, 60, 200}, {37, 5, 120, 30}, {3, 90, 400, 120}};

const Effect effects[] = {Effect::None,        Effect::KeyWait,    Effect::LineKeyWait,
                          Effect::CharKeyWait, Effect::LineScroll, Effect::CharScroll};

// What one playing left behind: the events in the order they came, and the picture before and
// after, whose differing pixels are the ink.
struct Played {
    std::vector<Event> events;
    TPixelImage before;
    TPixelImage end;
};

// Plays the message to its end, pressing at each key wait. It returns a value, so it can use only
// EXPECT checks: gtest's ASSERT macros need a void function.
Played play(const std::string& message, const msgview::Options& o, const Rect& box) {
    Played run{{}, patternPicture(), {}};
    // The player draws on a copy, so run.before keeps the untouched pattern to compare with. The
    // player is declared after run and picture and so is destroyed before them, while its handler
    // and target still refer to them.
    TPixelImage picture = run.before.copy();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox(box);
    player.setOptions(o);
    // Set before start, so that events raised during start itself are recorded too.
    player.onEvent([&](const Event& e) { run.events.push_back(e); });
    std::string error;
    EXPECT_TRUE(player.start(message, &error)) << error;
    // The bound ends the loop if the message never finishes; the events gathered so far are then
    // compared as they are.
    for (int i = 0; i < 10000 && player.state() != msgview::State::Finished; ++i) {
        player.advance(16ms);
        if (player.state() == msgview::State::KeyWait)
            player.press();
    }
    run.end = picture.copy();
    return run;
}

// Lays the message out and plays it, then walks the events alongside the laid-out lines. A failed
// ASSERT leaves only this function, so the caller goes on to its next combination.
void expectSameAsPlaying(const std::string& message, const msgview::Options& o, const Rect& box) {
    msgview::TextLayout layout;
    std::string error;
    ASSERT_TRUE(msgview::layOut(message, o, box, layout, &error)) << error;
    // Playing needs text events switched on to report lines and characters; the layout is asked
    // with the options as given.
    msgview::Options withEvents = o;
    withEvents.textEvents = true;
    const Played run = play(message, withEvents, box);

    // The pages' lines in one row, matching the order of the events. The pointers stay valid
    // because layout is not changed after this.
    std::vector<const msgview::LayoutLine*> lines;
    for (const msgview::LayoutPage& page : layout.pages)
        for (const msgview::LayoutLine& line : page.lines)
            lines.push_back(&line);
    std::size_t pages = 0;
    // Counts the lines begun, so the line being played is lines[line - 1].
    std::size_t line = 0;
    long long characters = 0;
    int total = 0;
    for (const Event& e : run.events) {
        if (e.type == T::PageBegun)
            ++pages;
        if (e.type == T::LineBegun) {
            // Stops before an extra line event would index past the laid-out lines.
            ASSERT_LT(line, lines.size());
            EXPECT_EQ(e.where, lines[line]->where);
            EXPECT_EQ(e.index, lines[line]->firstCharacter);
            // A line's height is its thickness: for a column that is the width of its rectangle.
            EXPECT_EQ(o.vertical ? e.where.width : e.where.height, lines[line]->height);
            total += lines[line]->height;
            ++line;
        }
        if (e.type == T::Character) {
            // A character must follow a line event; with line at 0 the unsigned line - 1 below
            // would wrap round.
            ASSERT_GT(line, 0u);
            const msgview::LayoutLine& in = *lines[line - 1];
            EXPECT_GE(e.index, in.firstCharacter);
            EXPECT_LT(e.index, in.endCharacter);
            EXPECT_GE(e.byte, in.firstByte);
            // endByte is one past the line's last byte, so the end of a character may equal it: in
            // "ab#cd" the b is byte 1, one byte long, and ends at 2, the first line's endByte.
            EXPECT_LE(e.byte + e.bytes, in.endByte);
            ++characters;
        }
    }
    EXPECT_EQ(pages, layout.pages.size());
    EXPECT_EQ(line, lines.size());
    // The total runs over the lines of every page, not of one page.
    EXPECT_EQ(total, layout.totalHeight);
    if (!lines.empty()) {
        // A character event lost or told twice would pass the range checks above but leaves this
        // count off.
        EXPECT_EQ(lines.back()->endCharacter, characters);
        EXPECT_EQ(lines.back()->end, LineEnd::End);
    }
    // The ink of the last page lies in its lines (a pixel of overhang allowed); the scroll
    // effects move it, the shadow and outline widen it.
    if (layout.pages.empty() || o.effect == Effect::LineScroll || o.effect == Effect::CharScroll)
        return;
    // The end picture is compared with the last page alone, as earlier pages are no longer what it
    // shows.
    const msgview::LayoutPage& last = layout.pages.back();
    for (int y = 0; y < run.end.height(); ++y)
        for (int x = 0; x < run.end.width(); ++x) {
            // Ink is a pixel that differs from the pattern; one drawn in the pattern's own colour
            // goes unnoticed.
            if (run.end.pixel(x, y) == run.before.pixel(x, y))
                continue;
            // With the pixel of overhang, a line at x 10 and 300 wide takes ink from x 9 to 310,
            // but none above or below its height.
            bool inside = false;
            // A column's glyphs may overhang its ends by a pixel, as a line's overhang its sides.
            for (const msgview::LayoutLine& l : last.lines)
                inside = inside ||
                         (o.vertical ? x >= l.where.x && x < l.where.x + l.height &&
                                           y >= l.where.y - 1 && y <= l.where.y + l.where.height
                                     : x >= l.where.x - 1 && x <= l.where.x + l.where.width &&
                                           y >= l.where.y && y < l.where.y + l.height);
            EXPECT_TRUE(inside) << "ink at " << x << "," << y;
            // One stray pixel is enough; going on could report thousands.
            if (!inside)
                return;
        }
}

// Runs 9 messages in 4 boxes with 6 effects and 2 encodings, 432 combinations; the trace names the
// one that failed.
TEST(PlayerLayoutQueryTest, TheAnswerIsWhatPlayingReportsAndDraws) {
    for (const char* message : messages)
        for (const Rect& box : boxes)
            for (const Effect effect : effects)
                for (const Encoding encoding : {Encoding::Utf8, Encoding::ShiftJis}) {
                    SCOPED_TRACE(std::string(message) + " in " + std::to_string(box.width) + "x" +
                                 std::to_string(box.height) + " effect " +
                                 std::to_string(static_cast<int>(effect)) +
                                 (encoding == Encoding::Utf8 ? " utf-8" : " sjis"));
                    msgview::Options o = quickOptions(effect, encoding);
                    o.lineBreak = box.width > 100 ? msgview::LineBreak::Normal
                                                  : msgview::LineBreak::Character;
                    // The literals are UTF-8, while the message is read in the encoding of the
                    // options, so the bytes have to be converted to match.
                    const std::string text =
                        encoding == Encoding::Utf8 ? message : Utf8ToShiftJis(message);
                    expectSameAsPlaying(text, o, box);
                }
}

// Vertical, the lines are columns from the box's right edge leftward, the box's height long,
// as wide as their height; the answer is still what playing reports and draws.
TEST(PlayerLayoutQueryTest, VerticalLinesAreColumnsFromTheRight) {
    for (const char* message : messages)
        for (const Rect& box : boxes)
            for (const Effect effect : effects) {
                SCOPED_TRACE(std::string(message) + " in " + std::to_string(box.width) + "x" +
                             std::to_string(box.height) + " effect " +
                             std::to_string(static_cast<int>(effect)));
                msgview::Options o = quickOptions(effect, Encoding::Utf8);
                o.vertical = true;
                expectSameAsPlaying(message, o, box);
                // The helper keeps its layout to itself, so the message is laid out again to look
                // at the columns.
                msgview::TextLayout layout;
                ASSERT_TRUE(msgview::layOut(message, o, box, layout));
                for (const msgview::LayoutPage& page : layout.pages) {
                    // Each page starts again at the box's right edge. In the box at x 10, 300
                    // wide, that is 310; were the first column 20 wide, it would stand at 290, and
                    // the next would have to end there.
                    int right = box.x + box.width;
                    for (const msgview::LayoutLine& line : page.lines) {
                        EXPECT_EQ(line.where.y, box.y);
                        EXPECT_EQ(line.where.height, box.height);
                        EXPECT_EQ(line.where.width, line.height);
                        // The scroll effects' lines stand where each scrolls in; EFF_NONE names
                        // the line it cuts at the place of the one before.
                        if (effect != Effect::LineScroll && effect != Effect::CharScroll &&
                            effect != Effect::None) {
                            EXPECT_EQ(line.where.x + line.where.width, right);
                        }
                        right = line.where.x;
                    }
                }
            }
}

// An expected layout. Where lines is empty the lines are not compared one by one, only the page
// count, fits and the dropped text.
struct LinesCase {
    const char* name;
    const char* message;
    Rect box;
    Effect effect;
    std::vector<std::pair<std::string, LineEnd>> lines; // each line's bytes, and its end
    int pages;
    const char* dropped; // the dropped text, or nullptr
    bool fits;
};

// The last two cases differ only in effect: of eight lines, a box 60 high holds three, so the key
// wait effect needs three pages, while None keeps one page and drops the text from byte 6, the 4,
// onward.
const LinesCase linesCases[] = {
    {"breaks",
     "ab#cd",
     {0, 0, 300, 60},
     Effect::CharKeyWait,
     {{"ab", LineEnd::Break}, {"cd", LineEnd::End}},
     1,
     nullptr,
     true},
    {"an empty line",
     "a##b#",
     {0, 0, 300, 80},
     Effect::CharKeyWait,
     {{"a", LineEnd::Break}, {"", LineEnd::Break}, {"b", LineEnd::End}},
     1,
     nullptr,
     true},
    {"tags inside a line",
     "a<B>b#<clRed>c",
     {0, 0, 300, 60},
     Effect::KeyWait,
     {{"a<B>b", LineEnd::Break}, {"c", LineEnd::End}},
     1,
     nullptr,
     true},
    {"wraps", "abcdefghij", {0, 0, 30, 200}, Effect::CharKeyWait, {}, 1, nullptr, true},
    {"pages", "1#2#3#4#5#6#7#8", {0, 0, 300, 60}, Effect::CharKeyWait, {}, 3, nullptr, false},
    {"dropped", "1#2#3#4#5#6#7#8", {0, 0, 300, 60}, Effect::None, {}, 1, "4#5#6#7#8", false},
};

TEST(PlayerLayoutQueryTest, LinesHoldTheirTextAndTellBreaksFromWraps) {
    for (const LinesCase& c : linesCases) {
        SCOPED_TRACE(c.name);
        msgview::TextLayout layout;
        std::string error;
        ASSERT_TRUE(msgview::layOut(c.message, quickOptions(c.effect, Encoding::Utf8), c.box,
                                    layout, &error))
            << error;
        EXPECT_EQ(layout.pages.size(), static_cast<std::size_t>(c.pages));
        EXPECT_EQ(layout.fits, c.fits);
        const std::string message = c.message;
        std::vector<msgview::LayoutLine> lines;
        for (const msgview::LayoutPage& page : layout.pages)
            lines.insert(lines.end(), page.lines.begin(), page.lines.end());
        if (!c.lines.empty()) {
            ASSERT_EQ(lines.size(), c.lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // The range keeps tags inside a line but not those leading it: in "a<B>b#<clRed>c"
                // the first line is bytes 0 to 5 and the second starts at 13, after the colour
                // tag.
                EXPECT_EQ(
                    message.substr(static_cast<std::size_t>(lines[i].firstByte),
                                   static_cast<std::size_t>(lines[i].endByte - lines[i].firstByte)),
                    c.lines[i].first);
                EXPECT_EQ(lines[i].end, c.lines[i].second);
            }
        }
        if (std::string(c.name) == "wraps") {
            // A wrap uses up no byte, so each line ends where the next begins; a '#' would leave a
            // gap of one. The last line has no next and is left out of both loops.
            ASSERT_GT(lines.size(), 2u);
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                EXPECT_EQ(lines[i].end, LineEnd::Wrap);
            // The lines cover the message without a gap.
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                EXPECT_EQ(lines[i].endByte, lines[i + 1].firstByte);
        }
        if (c.dropped) {
            // Checked before the cast, as -1 made unsigned would put substr out of range and
            // throw.
            ASSERT_GE(layout.droppedByte, 0);
            EXPECT_EQ(message.substr(static_cast<std::size_t>(layout.droppedByte)), c.dropped);
        } else {
            // -1 means nothing was dropped. That is not the same as fitting: the "pages" case does
            // not fit, yet loses no text.
            EXPECT_EQ(layout.droppedByte, -1);
        }
    }
}

// An unknown tag makes the query fail with an error text and no pages, and so does a box without
// width.
TEST(PlayerLayoutQueryTest, RefusesWhatStartRefuses) {
    msgview::TextLayout layout;
    std::string error;
    EXPECT_FALSE(msgview::layOut("a<clFoo>b", quickOptions(Effect::CharKeyWait, Encoding::Utf8),
                                 {0, 0, 100, 50}, layout, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(layout.pages.empty());
    EXPECT_FALSE(msgview::layOut("a", quickOptions(Effect::CharKeyWait, Encoding::Utf8),
                                 {0, 0, 0, 50}, layout, &error));
}

} // namespace
