// The checker against playing: for a table of messages and options, in all six effects, the
// checker's pages and their text, its overflows and its tags are what the player draws. The
// checker takes the player's own settings record (msgview::runSettingsOf), as msgrender does.
//
// What playing shows is read from the player alone: its backlog and page clears, the picture at
// every stop, ink outside the text box, and whether taking a tag out changes any stop's picture.
#include "player/Player.h"
#include "player/RunSettingsOf.h"
#include "tools/MessageChecker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Kind = CheckFinding::Kind;

// The picture lies this far around the box on every side, so that an overflow has room to show.
constexpr int Around = 40;
// Glyph edges that playing draws outside a line that fits: the outline (at most 4 pixels), the
// shadow (1 pixel) and a slanted letter's overhang.
constexpr int Slack = 6;
constexpr std::uint32_t White = 0xFFFFFFFFu;

struct Played {
    std::vector<std::string> backlog;
    int pagesCleared = 0;
    std::vector<std::vector<std::uint32_t>> stops; // the picture at every key wait and the end
    bool inkOutside = false;                       // beyond the box and the slack, at any stop
};

Played play(const std::string& message, const msgview::Options& options, int boxWidth,
            int boxHeight) {
    const int width = boxWidth + 2 * Around;
    const int height = boxHeight + 2 * Around;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, White);
    msgview::Player player;
    player.setTarget({reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, width * 4,
                      msgview::PixelFormat::Rgb32});
    player.setTextBox({Around, Around, boxWidth, boxHeight});
    // The key-wait cursor stands behind the text, where no line of it need fit.
    msgview::Options noCursor = options;
    noCursor.cursor = false;
    player.setOptions(noCursor);
    player.setSpeed(0);
    Played out;
    player.onEvent([&](const msgview::Event& e) {
        if (e.type == msgview::Event::Type::PageCleared)
            ++out.pagesCleared;
    });
    std::string error;
    EXPECT_TRUE(player.start(message, &error)) << error;
    const auto stop = [&] {
        out.stops.push_back(pixels);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= Around - Slack && x < Around + boxWidth + Slack &&
                                    y >= Around - Slack && y < Around + boxHeight + Slack;
                if (!inside && pixels[static_cast<std::size_t>(y) * width + x] != White)
                    out.inkOutside = true;
            }
    };
    player.advance(std::chrono::microseconds(0));
    // Every stop is answered at once; a message of this table has well under this many.
    for (int guard = 0; guard < 1000 && player.state() != msgview::State::Finished; ++guard) {
        if (player.state() == msgview::State::KeyWait) {
            stop();
            player.press();
        } else {
            player.advance(std::chrono::hours(1));
        }
    }
    EXPECT_EQ(player.state(), msgview::State::Finished);
    stop();
    out.backlog = player.backlog();
    return out;
}

std::string joined(const std::vector<std::string>& entries) {
    std::string all;
    for (const std::string& e : entries) {
        if (!all.empty())
            all += '\n';
        all += e;
    }
    return all;
}

bool scrolls(msgview::Effect e) {
    return e == msgview::Effect::LineScroll || e == msgview::Effect::CharScroll;
}

struct AgreementCase {
    const char* name;
    std::string message; // in the case's encoding
    msgview::Options options;
    int boxWidth;
    int boxHeight;
    int unknownTags; // how many tags the checker must call unknown
};

msgview::Options utf8() {
    return {};
}

msgview::Options shiftJis() {
    msgview::Options o;
    o.encoding = msgview::Encoding::ShiftJis;
    return o;
}

msgview::Options with(msgview::Options o, void (*change)(msgview::Options&)) {
    change(o);
    return o;
}

// Seven short lines, and a long one that wraps in a narrow box.
const std::string Lines = "One#Two#Three#Four#Five#Six#Seven";
const std::string Wrapping = "The quick brown fox jumps over the lazy dog, again and again.";
const std::string Japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE3"
                             "\x81\xA7\xE3\x81\x99\xE3\x80\x82\xE3\x81\x8D\xE3\x82\x83\xE3\x81"
                             "\xA3\xE3\x81\xA8\xE3\x80\x81\xE3\x83\xBC\xE3\x81\xAD\xE3\x81\x93";
// "<R漢字|かんじ>" and "<O3clRed>" and "<O>", in UTF-8.
const std::string Ruby = "<R\xE6\xBC\xA2\xE5\xAD\x97|\xE3\x81\x8B\xE3\x82\x93\xE3\x81\x98>";
const std::string RubyLines = "a" + Ruby + "#b" + Ruby + "#c" + Ruby + "#d" + Ruby + "#e";
const std::string Outlined = "plain<O3clRed>red#wide<O>back#<O0>none";

const AgreementCase Cases[] = {
    {"lines in UTF-8", Lines, utf8(), 200, 50, 0},
    {"lines in Shift-JIS", Lines, shiftJis(), 200, 50, 0},
    {"Japanese in Shift-JIS",
     "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x82\xC5\x82\xB7\x81\x42#\x82\xAB\x82\xE1\x82\xC1"
     "\x82\xC6\x81\x41\x82\xCB\x82\xB1\x81\x42#<clRed>\x8A\xBF\x8E\x9A<+4>\x82\xA0",
     shiftJis(), 60, 40, 0},
    {"wrapping by character", Wrapping, utf8(), 90, 50, 0},
    {"wrapping by strict rules", Wrapping,
     with(utf8(), [](msgview::Options& o) { o.lineBreak = msgview::LineBreak::Strict; }), 90, 50,
     0},
    {"Japanese by strict rules", Japanese,
     with(utf8(), [](msgview::Options& o) { o.lineBreak = msgview::LineBreak::Strict; }), 50, 40,
     0},
    {"Japanese by normal rules", Japanese,
     with(utf8(), [](msgview::Options& o) { o.lineBreak = msgview::LineBreak::Normal; }), 50, 40,
     0},
    {"Japanese by loose rules", Japanese,
     with(utf8(), [](msgview::Options& o) { o.lineBreak = msgview::LineBreak::Loose; }), 50, 40, 0},
    {"ruby on", RubyLines, with(utf8(), [](msgview::Options& o) { o.ruby = true; }), 200, 60, 0},
    {"ruby off: its tags are unknown", RubyLines, utf8(), 200, 60, 4},
    {"book ruby: spread bases, overhangs and jukugo readings",
     "あ<R日|にちようび>い<R東京|とう|きょう>の<R漢字|かん|じ>です#<R大人|おとなたち>ン",
     with(utf8(),
          [](msgview::Options& o) {
              o.ruby = true;
              o.bookRuby = true;
          }),
     70, 120, 0},
    {"punctuation spacing: closing punctuation ends lines with its blank past the edge",
     "あい」うえ、おか。きく「け」こ",
     with(utf8(), [](msgview::Options& o) { o.punctuationSpacing = true; }), 37, 120, 0},
    {"punctuation spacing and justification, a pixel wider", "あい」うえ、おか。きく「け」こ",
     with(utf8(),
          [](msgview::Options& o) {
              o.punctuationSpacing = true;
              o.justify = true;
          }),
     38, 120, 0},
    {"outline on", Outlined,
     with(utf8(),
          [](msgview::Options& o) {
              o.outline = true;
              o.outlineWidth = 2;
          }),
     200, 40, 0},
    {"outline off: its tags are unknown", Outlined, utf8(), 200, 40, 3},
    {"punctuation pauses", Japanese,
     with(utf8(), [](msgview::Options& o) { o.punctuationPause = true; }), 50, 40, 0},
    {"shadow and key waits at line ends and the end", Lines,
     with(utf8(),
          [](msgview::Options& o) {
              o.shadow = true;
              o.lineBreakKeyWait = true;
              o.lastKeyWait = true;
          }),
     200, 50, 0},
    {"a bold, larger font", Lines,
     with(utf8(),
          [](msgview::Options& o) {
              o.font.size = 16;
              o.font.bold = true;
          }),
     200, 70, 0},
    {"tags that change the font", "a<B>b<I>c<N>d#<+6>big<-6>#<clBlue>blue<Nope>x", utf8(), 200, 60,
     1},
    {"a line wider than the box", "\xE6\xBC\xA2\xE5\xAD\x97#ab", utf8(), 4, 40, 0},
    {"a line higher than the box", "A#<+20>B#C", utf8(), 200, 22, 0},
    {"vertical Japanese", Japanese, with(utf8(), [](msgview::Options& o) { o.vertical = true; }),
     40, 50, 0},
    {"vertical ruby and digits across", RubyLines + "12#345",
     with(utf8(),
          [](msgview::Options& o) {
              o.vertical = true;
              o.ruby = true;
              o.digitsAcross = true;
          }),
     60, 200, 0},
    {"emphasis on", "a<Ebc>#d<Eef>g", with(utf8(), [](msgview::Options& o) { o.emphasis = true; }),
     200, 60, 0},
    {"emphasis off: its tags are unknown", "a<Ebc>#d<Eef>g", utf8(), 200, 60, 2},
    {"vertical emphasis", "a<Ebc>#d<Eef>g",
     with(utf8(),
          [](msgview::Options& o) {
              o.vertical = true;
              o.emphasis = true;
          }),
     60, 200, 0},
    {"a column longer than the box", "\xE6\xBC\xA2\xE5\xAD\x97#ab",
     with(utf8(), [](msgview::Options& o) { o.vertical = true; }), 40, 4, 0},
    {"a column wider than the box", "A#<+20>B#C",
     with(utf8(), [](msgview::Options& o) { o.vertical = true; }), 22, 200, 0},
};

struct EffectCase {
    msgview::Effect effect;
    const char* name;
};

const EffectCase Effects[] = {
    {msgview::Effect::None, "EFF_NONE"},
    {msgview::Effect::KeyWait, "EFF_KEYWAIT"},
    {msgview::Effect::LineKeyWait, "EFF_LINE_KEYWAIT"},
    {msgview::Effect::LineScroll, "EFF_LINE_SCROLL"},
    {msgview::Effect::CharKeyWait, "EFF_CHAR_KEYWAIT"},
    {msgview::Effect::CharScroll, "EFF_CHAR_SCROLL"},
};

MessageCheck check(const AgreementCase& c, const msgview::Options& options) {
    return checkMessage(AnsiString(c.message),
                        msgview::runSettingsOf(options, {Around, Around, c.boxWidth, c.boxHeight}));
}

bool overflows(const MessageCheck& check) {
    for (const CheckFinding& f : check.findings)
        if (f.kind == Kind::LineTooWide || f.kind == Kind::LineTooHigh)
            return true;
    return false;
}

// Where each tag of message begins and ends (1-based, the '>' included); the table's messages
// hold no '<' but those that open tags.
std::vector<std::pair<int, int>> tagsOf(const std::string& message) {
    std::vector<std::pair<int, int>> tags;
    for (std::size_t open = message.find('<'); open != std::string::npos;
         open = message.find('<', open + 1))
        tags.emplace_back(static_cast<int>(open) + 1,
                          static_cast<int>(message.find('>', open)) + 1);
    return tags;
}

TEST(CheckerAgreesWithPlaying, PagesOverflowsAndTags) {
    for (const AgreementCase& c : Cases) {
        for (const EffectCase& e : Effects) {
            SCOPED_TRACE(std::string(c.name) + " in " + e.name);
            msgview::Options options = c.options;
            options.effect = e.effect;
            const MessageCheck checked = check(c, options);
            const Played played = play(c.message, options, c.boxWidth, c.boxHeight);

            // Pages and what they show. The scroll effects keep their backlog a line at a time
            // and clear no page; their lines are the checker's.
            if (scrolls(e.effect)) {
                EXPECT_EQ(joined(checked.shown), joined(played.backlog));
            } else {
                EXPECT_EQ(checked.shown, played.backlog);
                EXPECT_EQ(checked.pages, played.pagesCleared + 1);
            }
            EXPECT_EQ(static_cast<int>(checked.shown.size()), checked.pages);

            // Overflows: a line the checker says does not fit is drawn outside the box.
            EXPECT_EQ(overflows(checked), played.inkOutside);

            // Tags: one the checker calls unknown changes nothing when taken out; one it takes
            // changes what some stop or the backlog shows (a scroll's first lines are gone from
            // its pictures by its end). With EFF_NONE, nothing behind the cut counts.
            int cut = static_cast<int>(c.message.size()) + 1;
            for (const CheckFinding& f : checked.findings)
                if (f.kind == Kind::Cut)
                    cut = f.position;
            int unknown = 0;
            for (const auto& [open, close] : tagsOf(c.message)) {
                if (open >= cut)
                    continue;
                bool calledUnknown = false;
                for (const CheckFinding& f : checked.findings)
                    calledUnknown =
                        calledUnknown || (f.kind == Kind::UnknownTag && f.position == open);
                unknown += calledUnknown ? 1 : 0;
                std::string without = c.message;
                without.erase(static_cast<std::size_t>(open - 1),
                              static_cast<std::size_t>(close - open + 1));
                const Played rest = play(without, options, c.boxWidth, c.boxHeight);
                const bool same = rest.stops == played.stops && rest.backlog == played.backlog;
                EXPECT_EQ(same, calledUnknown)
                    << "the tag at " << open
                    << (calledUnknown ? " is called unknown" : " is taken");
            }
            if (cut > static_cast<int>(c.message.size())) {
                EXPECT_EQ(unknown, c.unknownTags);
            }
        }
    }
}

} // namespace
