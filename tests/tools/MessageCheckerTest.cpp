// The message checker: one small message for each finding, a clean one, and the pages a
// message takes, against the boxes the canvas's own metrics make.
#include "tools/MessageChecker.h"
#include "tools/Renderer.h"

#include "platform/Bitmap.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Kind = CheckFinding::Kind;

// The test program's starting font, as the checker measures in it.
struct Metrics {
    int lineHeight;
    int wideLetter; // the width of "W"
    // Measures on a 1 by 1 bitmap, as only its canvas is needed. The bitmap goes when the
    // constructor ends; the two numbers stay. The size of 11 has to match the font the checker
    // starts with, or the boxes built from these numbers would hold more or fewer lines than the
    // cases say.
    Metrics() {
        TBitmap bitmap;
        bitmap.SetSize(1, 1);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Font->Size = 11;
        lineHeight = canvas->TextHeight("A");
        wideLetter = canvas->TextWidth("W");
    }
};

const Metrics& metrics() {
    // Built at the first call and not while the program loads, then shared by all tests.
    static const Metrics m;
    return m;
}

// The test program's run, with marks read as the player reads them.
TRunSettings played() {
    TRunSettings s;
    s.Marks = true;
    return s;
}

// A box that holds lines lines, 409 pixels wide.
TRunSettings holding(double lines, std::int32_t effect = EFF_CHAR_KEYWAIT) {
    TRunSettings s = played();
    s.Encoding = teUtf8;
    s.Effect = effect;
    // The fraction of a pixel is dropped. With a line height of 15, 1.5 lines give 22: room for
    // one line but not for a second. The cases that need a line to overflow rely on this.
    s.Bottom = static_cast<int>(metrics().lineHeight * lines);
    return s;
}

TRunSettings shiftJis() {
    TRunSettings s = played();
    s.Encoding = teShiftJis;
    return s;
}

TRunSettings utf8() {
    TRunSettings s = played();
    s.Encoding = teUtf8;
    return s;
}

// The encoding matters to escapes: in Shift-JIS the bytes 83 5C are one character, and its second
// byte must not be taken for a backslash.
TRunSettings escaped(TTextEncoding encoding = teUtf8) {
    TRunSettings s = played();
    s.Encoding = encoding;
    s.Escapes = true;
    return s;
}

// Outline tags count as tags only with this setting; under utf8() the same <O10> is reported as an
// unknown tag.
TRunSettings outlined() {
    TRunSettings s = utf8();
    s.Outline = true;
    return s;
}

TRunSettings withRuby() {
    TRunSettings s = utf8();
    s.Ruby = true;
    return s;
}

TRunSettings narrowerThanW() {
    TRunSettings s = utf8();
    s.Effect = EFF_KEYWAIT;
    // One pixel too narrow for "W" while "i" still fits, so in "iW" the finding falls on position
    // 2. Measured and not fixed, so that it holds with whatever font the machine supplies.
    s.Right = metrics().wideLetter - 1;
    return s;
}

struct Expected {
    Kind kind;
    // Counted from 1 in bytes of the raw message, not in characters shown: a backslash behind a
    // two-byte Shift-JIS character is at 3, and both bytes of an escape count.
    int position;
    friend bool operator==(const Expected&, const Expected&) = default;
};

// Lets GoogleTest print kind and position when a comparison fails, in place of raw bytes.
std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << "{kind " << static_cast<int>(e.kind) << " at " << e.position << "}";
}

struct FindingCase {
    const char* name;
    std::string message;
    TRunSettings settings;
    // The full list in the order reported; an extra finding fails the case as a missing one does.
    // Empty means a clean message.
    std::vector<Expected> found;
};

// A character in the private use area of plane 15, which no font has.
#define NO_GLYPH "\xF3\xB0\x80\x80"

// Positions are worked out by hand from the bytes. In "<clFoo>a\tb" the tag takes bytes 1 to 7 and
// the letter byte 8, so the tab is reported at 9. Where a literal is split, as after \xFF, the
// next letter would otherwise be read as another hex digit.
TEST(MessageChecker, FindsEachKindOfFinding) {
    const FindingCase cases[] = {
        {"clean",
         "Hello <B>world<N>#<clRed>red<+2>big<-2><KEY><W5><FAST><@mark>\xE3\x81\x82\xC3\xA9",
         utf8(),
         {}},
        {"clean in Shift-JIS", "<I>\x82\xA0\xCA#<0x000000FF>x", shiftJis(), {}},
        {"colour name that is none", "ab<clFoo>c", utf8(), {{Kind::NoColour, 3}}},
        {"colour number that is none", "<0x>", utf8(), {{Kind::NoColour, 1}}},
        {"the layout is checked past a bad colour",
         "<clFoo>a\tb",
         utf8(),
         {{Kind::NoColour, 1}, {Kind::NoCharacter, 9}}},
        {"unknown tag", "a<Bold>b", utf8(), {{Kind::UnknownTag, 2}}},
        {"tag word in the wrong case", "<b>x", utf8(), {{Kind::UnknownTag, 1}}},
        {"a '>' right behind the '<'", "<>x>y", utf8(), {{Kind::UnknownTag, 1}}},
        {"unclosed tag", "abc<def", utf8(), {{Kind::UnclosedTag, 4}}},
        {"control character", "a\tb", utf8(), {{Kind::NoCharacter, 2}}},
        {"Shift-JIS pair that names nothing", "a\x85\x40", shiftJis(), {{Kind::NoCharacter, 2}}},
        {"Shift-JIS lead byte at the end", "a\x82", shiftJis(), {{Kind::NoCharacter, 2}}},
        {"bytes that are no UTF-8",
         "a\xFF"
         "b",
         utf8(),
         {{Kind::NoCharacter, 2}}},
        {"a character no font has", "a" NO_GLYPH, utf8(), {{Kind::NoGlyph, 2}}},
        {"one in a bold run", "<B>" NO_GLYPH, utf8(), {{Kind::NoGlyph, 4}}},
        {"Shift-JIS user-defined character", "\xF0\x40", shiftJis(), {{Kind::NoGlyph, 1}}},
        {"EFF_NONE cuts the line that does not fit",
         "A#B",
         holding(1.5, EFF_NONE),
         {{Kind::Cut, 3}}},
        {"EFF_NONE keeps what fits", "A#B", holding(2, EFF_NONE), {}},
        {"EFF_NONE cuts a line that no box holds", "A", holding(0.5, EFF_NONE), {{Kind::Cut, 1}}},
        {"what EFF_NONE cuts is not looked at for characters, its tags are",
         "A#<Bold>\t",
         holding(1.5, EFF_NONE),
         {{Kind::UnknownTag, 3}, {Kind::Cut, 3}}},
        {"other effects start a page instead", "A#B", holding(1.5), {}},
        {"a line higher than the box", "A#<+20>B", holding(1.5), {{Kind::LineTooHigh, 3}}},
        {"a letter wider than the box", "iW", narrowerThanW(), {{Kind::LineTooWide, 2}}},
        // Outline widths are 0 to 4; any other is held to the range, and named.
        {"outline widths in the range", "<O0>a<O4clRed>b<O>c<OclRed>d", outlined(), {}},
        {"outline wider than 4", "ab<O10>c", outlined(), {{Kind::OutlineWidth, 3}}},
        {"outline 5 to 9",
         "<O5>a<O9>b",
         outlined(),
         {{Kind::OutlineWidth, 1}, {Kind::OutlineWidth, 6}}},
        {"outline below 0", "a<O-1clRed>b", outlined(), {{Kind::OutlineWidth, 2}}},
        {"outline tags without outlines are unknown", "a<O10>b", utf8(), {{Kind::UnknownTag, 2}}},
        {"a ruby with rubies on", "<R漢字|かんじ>", withRuby(), {}},
        {"a ruby with rubies off", "<R漢字|かんじ>", utf8(), {{Kind::UnknownTag, 1}}},
        // Escapes: what they show is text, and a backslash that escapes nothing is named.
        {"escapes", "C\\# rocks, a \\< b \\> c \\\\ <\\B>", escaped(), {{Kind::UnknownTag, 27}}},
        {"a backslash before a letter", "a\\b", escaped(), {{Kind::Backslash, 2}}},
        {"a backslash at the end", "ab\\", escaped(), {{Kind::Backslash, 3}}},
        {"a backslash behind an escaped one", "\\\\\\x", escaped(), {{Kind::Backslash, 3}}},
        {"Shift-JIS trail bytes 0x5C are no backslash",
         "\x83\x5C#\x95\x5C<B>\x83\x5C\\#",
         escaped(teShiftJis),
         {}},
        {"a Shift-JIS backslash before a letter",
         "\x83\x5C\\a",
         escaped(teShiftJis),
         {{Kind::Backslash, 3}}},
        {"escapes off: a backslash before '#' or '<' is drawn",
         "a\\#b\\<B>c\\>\\\\",
         utf8(),
         {{Kind::Backslash, 2}, {Kind::Backslash, 5}}},
        {"escapes off: Shift-JIS trail bytes 0x5C are no backslash",
         "\x83\x5C#\x83\x5C<B>",
         shiftJis(),
         {}},
    };
    for (const FindingCase& c : cases) {
        const MessageCheck check = checkMessage(AnsiString(c.message), c.settings);
        std::vector<Expected> found;
        for (const CheckFinding& f : check.findings) {
            // Only kind and position are compared here. The wording is merely held to be non-empty
            // and on one line; the tests below check some of it in full.
            found.push_back({f.kind, f.position});
            EXPECT_FALSE(f.what.empty()) << c.name;
            EXPECT_EQ(f.what.find('\n'), std::string::npos) << c.name;
        }
        EXPECT_EQ(found, c.found) << c.name;
    }
}

// The checker shows what the escapes show, and says what a backslash that escapes nothing does.
TEST(MessageChecker, ExplainsEscapes) {
    // Three escapes are tried: the first two lose their backslash in the shown text, while \q
    // keeps it and gives the single finding.
    const MessageCheck on = checkMessage(AnsiString("C\\# \\<3 \\q"), escaped());
    EXPECT_EQ(on.shown, std::vector<std::string>{"C# <3 \\q"});
    // ASSERT, since reading findings[0] from an empty list would be undefined.
    ASSERT_EQ(on.findings.size(), 1u);
    EXPECT_EQ(on.findings[0].what,
              "a backslash before 'q' escapes nothing and is drawn; only \\#, \\<, \\> and "
              "\\\\ are escapes");
    // The same \# with escapes off: the backslash stays and '#' breaks the line, so the shown text
    // is one entry with a line break inside it.
    const MessageCheck off = checkMessage(AnsiString("C\\# rocks"), utf8());
    EXPECT_EQ(off.shown, std::vector<std::string>{"C\\\n rocks"});
    ASSERT_EQ(off.findings.size(), 1u);
    EXPECT_EQ(off.findings[0].what,
              "escapes are off: this backslash is drawn and the '#' behind it breaks the line");
}

struct PageCase {
    const char* name;
    std::string message;
    // May be fractional, as holding() takes it.
    double lines; // the box's height in lines
    std::int32_t effect;
    int pages;
};

// Pages are boxfuls, rounded up: five lines in a box of two make 3. An empty message still counts
// as one page, and EFF_NONE stays at one because it cuts what doesn't fit. In the last case the
// enlarged line can't share the box with either neighbour, hence 3 for three lines.
TEST(MessageChecker, CountsThePages) {
    const PageCase cases[] = {
        {"empty", "", 2, EFF_CHAR_KEYWAIT, 1},
        {"fits", "A#B", 2, EFF_CHAR_KEYWAIT, 1},
        {"two pages", "A#B#C", 2, EFF_CHAR_KEYWAIT, 2},
        {"the same in EFF_KEYWAIT", "A#B#C", 2, EFF_KEYWAIT, 2},
        {"the same in EFF_LINE_KEYWAIT", "A#B#C", 2, EFF_LINE_KEYWAIT, 2},
        {"boxfuls in EFF_LINE_SCROLL", "A#B#C", 2, EFF_LINE_SCROLL, 2},
        {"boxfuls in EFF_CHAR_SCROLL", "A#B#C#D#E", 2, EFF_CHAR_SCROLL, 3},
        {"EFF_NONE shows one", "A#B#C", 2, EFF_NONE, 1},
        {"a taller line takes a page of its own", "A#<+20>B#<-20>C", 2, EFF_KEYWAIT, 3},
    };
    for (const PageCase& c : cases)
        EXPECT_EQ(checkMessage(AnsiString(c.message), holding(c.lines, c.effect)).pages, c.pages)
            << c.name;
}

// The pages the checker counts are the pages the player shows: a message without key tags
// stops once at the end of every page but the last, and once at its end.
TEST(MessageChecker, PagesAreThePlayersPages) {
    // One temporary folder serves all effects, each writing to a subfolder named by its number, so
    // pictures of one run don't mix with those of another.
    QTemporaryDir dir;
    const std::string message = "One#Two#Three#Four#Five#Six#Seven";
    for (const std::int32_t effect : {EFF_KEYWAIT, EFF_LINE_KEYWAIT, EFF_CHAR_KEYWAIT}) {
        const TRunSettings settings = holding(3, effect);
        RenderOptions o;
        o.effect = effect;
        // The renderer gets the box of the very settings the checker is given; with different
        // sizes the two page counts couldn't be compared.
        o.size = ImageSize{settings.BoxWidth(), settings.BoxHeight()};
        o.outDir = dir.filePath(QString::number(effect)).toStdString();
        const RenderResult r = renderMessage(AnsiString(message), o);
        const int pages = checkMessage(AnsiString(message), settings).pages;
        // Seven lines in a box of three make 3 + 3 + 1. The fixed number guards against both sides
        // agreeing on a wrong count.
        EXPECT_EQ(pages, 3) << "effect " << effect;
        EXPECT_EQ(static_cast<int>(r.pictures.size()), pages) << "effect " << effect;
    }
}

TEST(MessageChecker, QuotesTheTagItFinds) {
    const MessageCheck check = checkMessage(AnsiString("x<clFoo>y<Nope>"), utf8());
    ASSERT_EQ(check.findings.size(), 2u);
    EXPECT_NE(check.findings[0].what.find("<clFoo>"), std::string::npos) << check.findings[0].what;
    // The tag's text without its angle brackets, whereas the message quotes it with them.
    EXPECT_EQ(check.findings[0].tagInside.str(), "clFoo");
    EXPECT_NE(check.findings[1].what.find("<Nope>"), std::string::npos) << check.findings[1].what;
    // A long tag is quoted in part, on a character boundary.
    const std::string longTag = "<" + std::string(100, 'x') + "\xE3\x81\x82>";
    const MessageCheck longCheck = checkMessage(AnsiString(longTag), utf8());
    ASSERT_EQ(longCheck.findings.size(), 1u);
    // The tag is 105 bytes long (1 + 100 + 3 + 1), so a finding under 100 bytes can't hold all of
    // it; the ellipsis has to mark the cut.
    EXPECT_LT(longCheck.findings[0].what.size(), 100u);
    EXPECT_NE(longCheck.findings[0].what.find("…"), std::string::npos);
}

// Many unclosed tags, a megabyte of them, are checked in one pass.
TEST(MessageChecker, ManyUnclosedTagsStayLinear) {
    // With no '>' anywhere, a search to the end from each opening '<' would read about 2^19 times
    // 2^19 bytes, some 275 billion, and the test would seem to hang.
    const std::string message(1 << 20, '<');
    const MessageCheck check = checkMessage(AnsiString(message), holding(1, EFF_NONE));
    // Every other '<' opens a tag; the one after it vanishes with it.
    ASSERT_FALSE(check.findings.empty());
    EXPECT_EQ(check.findings.front().kind, Kind::UnclosedTag);
    // 1048576 characters taken in pairs give 524288 findings. None are merged or dropped, however
    // many there are.
    EXPECT_EQ(check.findings.size(), static_cast<std::size_t>(1 << 19));
}

} // namespace
