// The command line of msgrender.
#include "tools/RenderOptions.h"

#include <gtest/gtest.h>

namespace {

// Feeds argument lists to parseArguments and checks the outcome, the error text and the fields
// left in RenderOptions. Cases go through parse, which takes its list by value so that a braced
// list can be written in place, and fills an options object that the caller owns. Wherever fields
// are compared after a parse, the outcome is first asserted to be Run and the object is a new one,
// so a value left by an earlier parse cannot satisfy the check. Refused command lines sit in a
// table, each with a piece of the message it must give.
ParseResult parse(std::vector<std::string> args, RenderOptions& o) {
    return parseArguments(args, o);
}

// Only the message file is given, so the other values are those RenderOptions starts with and the
// parser has left alone. Box and size are optionals: "not given" stays distinct from a box or size
// of zeros.
TEST(RenderOptions, DefaultsAreTheTestProgramsStart) {
    RenderOptions o;
    ASSERT_EQ(parse({"m.txt"}, o).outcome, ParseOutcome::Run);
    EXPECT_EQ(o.messageFile, "m.txt");
    EXPECT_EQ(o.effect, EFF_CHAR_KEYWAIT);
    EXPECT_FALSE(o.box.has_value());
    EXPECT_TRUE(o.showCursor);
    EXPECT_FALSE(o.enterKeyWait);
    EXPECT_FALSE(o.lastKeyWait);
    EXPECT_FALSE(o.shadow);
    EXPECT_EQ(o.shadowColor, clWhite);
    EXPECT_FALSE(o.size.has_value());
    EXPECT_EQ(o.outDir, ".");
}

TEST(RenderOptions, ReadsEveryOption) {
    RenderOptions o;
    // The list mixes the accepted spellings: short options, a long one with its value after an
    // equals sign, long ones with the value as the next argument, and flags that take none.
    const ParseResult r =
        parse({"-e", "5", "--box=10,20,300,200", "--enter-key-wait", "--last-key-wait",
               "--no-cursor", "--shadow", "--shadow-color", "clRed", "-p", "back.bmp", "--size",
               "640x480", "-o", "shots", "--prefix", "page-", "-q", "m.txt"},
              o);
    ASSERT_EQ(r.outcome, ParseOutcome::Run) << r.error;
    EXPECT_EQ(o.effect, EFF_CHAR_SCROLL);
    // Asserted, not expected, because reading through an empty optional is undefined. The four
    // numbers all differ, so two edges stored in each other's place would show.
    ASSERT_TRUE(o.box.has_value());
    EXPECT_EQ(o.box->left, 10);
    EXPECT_EQ(o.box->top, 20);
    EXPECT_EQ(o.box->right, 300);
    EXPECT_EQ(o.box->bottom, 200);
    EXPECT_TRUE(o.enterKeyWait);
    EXPECT_TRUE(o.lastKeyWait);
    EXPECT_FALSE(o.showCursor);
    EXPECT_TRUE(o.shadow);
    EXPECT_EQ(o.shadowColor, clRed);
    EXPECT_EQ(o.picture, "back.bmp");
    ASSERT_TRUE(o.size.has_value());
    EXPECT_EQ(o.size->width, 640);
    EXPECT_EQ(o.size->height, 480);
    EXPECT_EQ(o.outDir, "shots");
    EXPECT_EQ(o.prefix, "page-");
    EXPECT_TRUE(o.quiet);
}

TEST(RenderOptions, HexShadowColour) {
    RenderOptions o;
    // The digits after the dollar sign are hexadecimal with blue in the highest of the three
    // colour bytes and red in the lowest, so FF0000 is blue here, not red as in HTML.
    ASSERT_EQ(parse({"--shadow-color", "$00FF0000", "m"}, o).outcome, ParseOutcome::Run);
    EXPECT_EQ(o.shadowColor, clBlue);
}

TEST(RenderOptions, Help) {
    RenderOptions o;
    // Help needs no message file, though a run without one is an error. The next line checks that
    // it also wins when a file name comes first.
    EXPECT_EQ(parse({"--help"}, o).outcome, ParseOutcome::Help);
    EXPECT_EQ(parse({"m.txt", "-h"}, o).outcome, ParseOutcome::Help);
    // This list is kept by hand: an option added to the parser is checked against the usage text
    // only once it is named here too.
    for (const char* option :
         {"--effect", "--box", "--enter-key-wait", "--last-key-wait", "--no-cursor", "--shadow",
          "--shadow-color", "--picture", "--size", "--out"})
        EXPECT_NE(usageText().find(option), std::string::npos) << option;
}

// inError is a fragment that the error has to contain, not the whole message, so the wording
// around it may change freely.
struct BadCase {
    std::vector<std::string> args;
    const char* inError;
};

TEST(RenderOptions, RefusesBadCommandLines) {
    // Several rows sit just past a limit that other tests accept: effect 6 after 5, frame rate 61
    // after 60, a hold of 61s after 60s. A hold of 1.5 is refused for want of a unit, as 1.5s is
    // accepted, and 1.2345s is finer than a millisecond. Options that only serve --animate or
    // --check are errors without it, not silently ignored.
    const BadCase cases[] = {
        {{}, "no message file"},
        {{"a", "b"}, "more than one"},
        {{"--effect", "6", "m"}, "effect"},
        {{"--effect", "-1", "m"}, "effect"},
        {{"--effect", "x", "m"}, "effect"},
        {{"m", "--effect"}, "needs a value"},
        {{"--box", "1,2,3", "m"}, "box"},
        {{"--box", "1,2,3,4,5", "m"}, "box"},
        {{"--box", "a,b,c,d", "m"}, "box"},
        {{"--size", "0x10", "m"}, "size"},
        {{"--size", "409", "m"}, "size"},
        {{"--size", "100000x10", "m"}, "size"},
        {{"--shadow-color", "clNoSuch", "m"}, "shadow colour"},
        {{"--frobnicate", "m"}, "unknown option"},
        {{"--shadow=yes", "m"}, "takes no value"},
        {{"--out=", "m"}, "must not be empty"},
        {{"--box", "10,0,9,5", "m"}, "LEFT <= RIGHT"},
        {{"--box", "0,5,9,4", "m"}, "TOP <= BOTTOM"},
        {{"--prefix", "/", "m"}, "part of a file name"},
        {{"--prefix", "a/b-", "m"}, "part of a file name"},
        {{"--prefix", "..", "m"}, "part of a file name"},
        {{"--prefix=", "m"}, "must not be empty"},
        {{"--encoding", "sjis", "m"}, "encoding"},
        {{"--encoding", "UTF-8", "m"}, "encoding"},
        {{"--animate=", "m"}, "must not be empty"},
        {{"--animate", "a.webp", "--key-hold", "1.5", "m"}, "key hold"},
        {{"--animate", "a.webp", "--key-hold", "-1ms", "m"}, "key hold"},
        {{"--animate", "a.webp", "--key-hold", "61s", "m"}, "key hold"},
        {{"--animate", "a.webp", "--key-hold", "1.2345s", "m"}, "key hold"},
        {{"--animate", "a.webp", "--key-hold", "ms", "m"}, "key hold"},
        {{"--animate", "a.webp", "--frame-rate", "0", "m"}, "frame rate"},
        {{"--animate", "a.webp", "--frame-rate", "61", "m"}, "frame rate"},
        {{"--animate", "a.webp", "--quality", "101", "m"}, "quality"},
        {{"--key-hold", "1s", "m"}, "'--key-hold' only applies with --animate"},
        {{"--frame-rate", "10", "m"}, "'--frame-rate' only applies with --animate"},
        {{"--quality", "80", "m"}, "'--quality' only applies with --animate"},
        {{"--per-line", "m"}, "'--per-line' only applies with --check"},
        {{"--check", "--animate", "a.webp", "m"}, "cannot be used together"},
        {{"--check"}, "no message file"},
    };
    // The checks in this loop are EXPECTs, so one row that fails does not hide the rows after it.
    for (const BadCase& c : cases) {
        RenderOptions o;
        const ParseResult r = parse(c.args, o);
        EXPECT_EQ(r.outcome, ParseOutcome::Error) << c.inError;
        EXPECT_NE(r.error.find(c.inError), std::string::npos) << r.error;
    }
}

TEST(RenderOptions, Encodings) {
    // The names must match exactly: "sjis" and "UTF-8" are among the refused values above.
    const std::pair<const char*, MessageEncoding> cases[] = {
        {"auto", MessageEncoding::Auto},
        {"shift-jis", MessageEncoding::ShiftJis},
        {"utf-8", MessageEncoding::Utf8},
    };
    RenderOptions defaults;
    EXPECT_EQ(defaults.encoding, MessageEncoding::Auto);
    for (const auto& [name, encoding] : cases) {
        RenderOptions o;
        ASSERT_EQ(parse({"--encoding", name, "m"}, o).outcome, ParseOutcome::Run) << name;
        EXPECT_EQ(o.encoding, encoding) << name;
    }
}

TEST(RenderOptions, AnEmptyBoxAndPrefixesWithDotsAreFine) {
    RenderOptions o;
    // A box with equal edges passes because only RIGHT below LEFT or BOTTOM above TOP is refused.
    // The prefix may begin with dots: what is refused is ".." alone, or a slash.
    ASSERT_EQ(parse({"-b", "5,5,5,5", "--prefix", "..x-", "m"}, o).outcome, ParseOutcome::Run);
    EXPECT_EQ(o.prefix, "..x-");
}

TEST(RenderOptions, TheAnimatedPreview) {
    RenderOptions defaults;
    EXPECT_TRUE(defaults.animation.empty());
    EXPECT_EQ(defaults.keyHoldMs, 1500);
    EXPECT_EQ(defaults.frameRate, 30);
    // Quality has no default number; the empty optional tells the rest of the program that none
    // was asked for.
    EXPECT_FALSE(defaults.quality.has_value());
    RenderOptions o;
    ASSERT_EQ(parse({"--animate", "a.webp", "--frame-rate=60", "--quality", "80", "m"}, o).outcome,
              ParseOutcome::Run);
    EXPECT_EQ(o.animation, "a.webp");
    EXPECT_EQ(o.frameRate, 60);
    // Comparing an optional with a number is false when the optional is empty, so this line also
    // proves that a value was set.
    EXPECT_EQ(o.quality, 80);
    // A number without a unit counts milliseconds; with "s" it may have up to three decimals, so
    // 0.25s is 250 and 0.001s is 1, the smallest step. 0 and 60s are the ends of the range, both
    // accepted.
    const std::pair<const char*, int> holds[] = {
        {"1500ms", 1500}, {"1500", 1500}, {"2s", 2000},   {"1.5s", 1500},
        {"0.25s", 250},   {"0", 0},       {"60s", 60000}, {"0.001s", 1},
    };
    for (const auto& [text, ms] : holds) {
        RenderOptions h;
        ASSERT_EQ(parse({"--animate", "a.webp", "--key-hold", text, "m"}, h).outcome,
                  ParseOutcome::Run)
            << text;
        EXPECT_EQ(h.keyHoldMs, ms) << text;
    }
}

TEST(RenderOptions, TheCheckerTakesManyFiles) {
    RenderOptions o;
    // A lone "-" counts as a file name, not an option, and a flag between the names does not end
    // the list. Without --check a second file is an error, as the table of refusals shows.
    ASSERT_EQ(parse({"--check", "a.txt", "--per-line", "-", "b.txt"}, o).outcome,
              ParseOutcome::Run);
    EXPECT_TRUE(o.check);
    EXPECT_TRUE(o.perLine);
    EXPECT_EQ(o.messageFiles, (std::vector<std::string>{"a.txt", "-", "b.txt"}));
    // The single-file field holds the first name of the list, so code that reads only messageFile
    // still has a value.
    EXPECT_EQ(o.messageFile, "a.txt");
}

TEST(RenderOptions, DoubleDashEndsOptions) {
    RenderOptions o;
    // Without the "--", this argument would be refused as an unknown option, like --frobnicate
    // above.
    ASSERT_EQ(parse({"--", "--odd-name"}, o).outcome, ParseOutcome::Run);
    EXPECT_EQ(o.messageFile, "--odd-name");
}

} // namespace
