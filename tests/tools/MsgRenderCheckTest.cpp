// msgrender --check as a writer runs it over a script: one line per finding with its place,
// a note of the pages, and an exit status that says whether anything was found.
#include "CliSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The lines expected on standard output.
const FileCase checkCases[] = {
    {"clean", "Hello<KEY>\nworld\n", {}, 0, {"FILE:1:1: note: 1 page"}},
    {"findings in the order of the file",
     "fine\nab<clFoo>\tc<Nope>\n",
     {},
     1,
     {"FILE:2:3: colour tag <clFoo> names no colour: the message is not played",
      "FILE:2:10: control character U+0009 is drawn as U+FFFD",
      "FILE:2:12: unknown tag <Nope> vanishes", "FILE:1:1: note: 1 page"}},
    {"quiet leaves the notes out",
     "ab<Nope>",
     {"-q"},
     1,
     {"FILE:1:3: unknown tag <Nope> vanishes"}},
    {"each line a message",
     "one\n\n<Nope>two\nA#B#C\n",
     {"--per-line", "-b", "0,0,409,20"},
     1,
     {"FILE:1:1: note: 1 page", "FILE:3:1: unknown tag <Nope> vanishes", "FILE:3:1: note: 1 page",
      "FILE:4:1: note: 3 pages"}},
    {"bytes that are no UTF-8 are findings, not a refusal",
     "a\xFF"
     "b\n",
     {"--encoding", "utf-8", "-q"},
     1,
     {"FILE:1:2: byte FF is no UTF-8 character; drawn as U+FFFD"}},
    {"Shift-JIS columns",
     "\x82\xA0\x82\xA2\t",
     {"--encoding", "shift-jis", "-q"},
     1,
     {"FILE:1:3: control character U+0009 is drawn as U+FFFD"}},
    {"outline widths held to the range",
     "ab<O10>c\n<O-1clRed>d<O4>e\n",
     {"--outline", "-q"},
     1,
     {"FILE:1:3: outline tag <O10> asks for a width of 10: widths are 0 to 4, and it is drawn 4 "
      "pixels wide",
      "FILE:2:1: outline tag <O-1clRed> asks for a width of -1: widths are 0 to 4, and it draws "
      "no outline"}},
    {"tag arguments that are cut or no number",
     "a<W150>b<+123>c\n<W9x>d<+x>e<->f<@>g<W15>h<@door>\n",
     {"-q"},
     1,
     {"FILE:1:2: wait tag <W150> reads only two bytes, '15' (1500 ms); the rest, '0', is hidden",
      "FILE:1:9: size tag <+123> reads only two bytes, '12' (12 points); the rest, '3', is "
      "hidden",
      "FILE:2:1: wait tag <W9x> has no number in the two bytes after its letter: it waits no "
      "time",
      "FILE:2:7: size tag <+x> has no number in the two bytes after its letter: it changes "
      "nothing",
      "FILE:2:12: size tag <-> has no number in the two bytes after its letter: it changes "
      "nothing",
      "FILE:2:16: mark <@> has no name: the host gets a mark named ''"}},
    {"rubies are tags with --ruby", "<R漢字|かんじ>\n", {"--ruby", "-q"}, 0, {}},
    {"EFF_NONE and a box of one line",
     "A\nB\n",
     {"-e", "0", "-b", "0,0,409,20", "-q"},
     1,
     {"FILE:2:1: EFF_NONE drops the text from here on: it does not fit the 409x20 box"}},
};

// The parameter is an index into checkCases, so a failing test is known by a number; the messages
// add c.name to say which row it was.
class MsgRenderCheck : public ::testing::TestWithParam<int> {};

// The output folder is named but not created beforehand, so its absence afterwards shows that the
// check did not make it. The row's options come after -o, and the file is last.
TEST_P(MsgRenderCheck, ReportsEachFindingAtItsPlace) {
    const FileCase& c = checkCases[GetParam()];
    QTemporaryDir dir;
    const QString file = writeFile(dir, "script.txt", c.bytes);
    const QString shots = dir.filePath("shots");
    const Outcome r =
        runMsgRender(QStringList{"--check", "-o", shots} + c.options + QStringList{file});
    // A note is no finding: the "clean" row prints its page count and still expects 0.
    EXPECT_EQ(r.exitCode, c.status) << c.name << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << c.name << ": " << r.err.toStdString();
    // The expected lines say FILE where the output has the path in the temporary folder. The whole
    // list must match, order included. In "ab<clFoo>", a tab, "c<Nope>", the first tag starts in
    // column 3 and is seven characters long, which puts the tab in column 10 and <Nope> in column
    // 12.
    EXPECT_EQ(linesOf(r.out), namedAs(c.lines, file)) << c.name << ": " << r.out.toStdString();
    // A check plays nothing, so it writes no pictures, not even where they would go.
    EXPECT_TRUE(picturesBelow(dir.path()).isEmpty()) << c.name;
    EXPECT_FALSE(QFileInfo::exists(shots)) << c.name;
}

// Range leaves out its upper end, so the indexes run from 0 to the last row, and a row added to
// the table is run without a change here.
INSTANTIATE_TEST_SUITE_P(Scripts, MsgRenderCheck,
                         ::testing::Range(0, static_cast<int>(std::size(checkCases))));

// An outline width outside the range is taken, held to it, with a warning.
TEST(MsgRenderCheckFiles, AnOutlineWidthOutsideTheRangeIsNamed) {
    QTemporaryDir dir;
    const QString file = writeFile(dir, "m.txt", "text\n");
    // The empty string stands for a normal play, so both ways of running must give the same
    // warning and succeed.
    for (const char* play : {"", "--check"}) {
        QStringList args{"--outline", "--outline-width", "7", "-q", "-o", dir.path(), file};
        // Without this test the empty string would be passed on as an argument of its own.
        if (*play)
            args.prepend(play);
        const Outcome r = runMsgRender(args);
        EXPECT_EQ(r.exitCode, 0) << play;
        EXPECT_EQ(
            r.err,
            "msgrender: --outline-width 7: widths are 0 to 4, and it is drawn 4 pixels wide\n")
            << play;
    }
}

// A guess that the bytes put in doubt is a warning on standard error, not a finding.
TEST(MsgRenderCheckFiles, AGuessInDoubtIsNamedOnStandardError) {
    // Both files hold the same bytes, so the only thing that can silence the warning in the second
    // run is the named encoding. C3 B7 is valid UTF-8 for one character and also two half-width
    // kana, which is what makes the guess doubtful.
    QTemporaryDir dir;
    const QString kana = writeFile(dir, "kana.txt", "ab\n\xC3\xB7\n");
    const QString said = writeFile(dir, "said.txt", "ab\n\xC3\xB7\n");
    const Outcome r = runMsgRender({"--check", "-q", kana});
    // The doubt leaves the status at 0 and standard output empty, so a script that counts findings
    // does not see it.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(linesOf(r.err),
              QStringList{"msgrender: " + kana +
                          ":2:1: read as UTF-8, which is a guess: the bytes C3 B7 read as \"÷\" "
                          "are also the Shift-JIS half-width kana \"ﾃｷ\"; --encoding shift-jis "
                          "reads the file as Shift-JIS"});
    const Outcome told = runMsgRender({"--check", "-q", "--encoding", "utf-8", said});
    EXPECT_EQ(told.exitCode, 0);
    EXPECT_TRUE(told.err.isEmpty()) << told.err.toStdString();
}

// The missing file stands between two readable ones, so the test shows that the run goes on after
// the error. The finding in the first file alone would give status 1; the unreadable file raises
// it to 2.
TEST(MsgRenderCheckFiles, AFileThatCannotBeReadDoesNotStopTheOthers) {
    QTemporaryDir dir;
    const QString first = writeFile(dir, "a.txt", "<Nope>");
    const QString missing = dir.filePath("missing.txt");
    const QString last = writeFile(dir, "c.txt", "fine");
    const Outcome r = runMsgRender({"--check", "-q", first, missing, last});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("msgrender: cannot read message file '" + missing + "'"))
        << r.err.toStdString();
    // The finding is still reported in spite of the error. The last file has none, and -q leaves
    // out its page note, so it adds no line.
    EXPECT_EQ(linesOf(r.out), QStringList{first + ":1:1: unknown tag <Nope> vanishes"});
}

// The argument "-" reads standard input, which runMsgRender is given as its second parameter.
// Results follow the order of the command line, and within one input the findings come before the
// page note, even though the note carries the earlier place 1:1.
TEST(MsgRenderCheckFiles, StandardInputAmongFiles) {
    QTemporaryDir dir;
    const QString input = writeFile(dir, "in.txt", "x\n<Nope>");
    const QString file = writeFile(dir, "b.txt", "y");
    const Outcome r = runMsgRender({"--check", "-", file}, input);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(linesOf(r.out),
              (QStringList{"standard input:2:1: unknown tag <Nope> vanishes",
                           "standard input:1:1: note: 1 page", file + ":1:1: note: 1 page"}));
}

// The right edge of 500 lies past the image width of 409. Without -q a readable file would at
// least get its page note, so the empty output shows that the box is refused before any result is
// printed.
TEST(MsgRenderCheckFiles, ABoxOutsideThePictureIsRefused) {
    QTemporaryDir dir;
    const QString file = writeFile(dir, "a.txt", "fine");
    const Outcome r = runMsgRender({"--check", "-b", "0,0,500,10", file});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("does not lie inside the 409x217 image")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

} // namespace
