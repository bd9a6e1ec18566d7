// The msgrender program as a user runs it: its exit status, its one-line errors, its pictures.
#include "CliSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test writes its input into a temporary folder of its own, runs the program once and judges
// the outcome, so no test depends on another. Here a played message gives 0, a message or picture
// that cannot be used gives 1, and a wrong command line gives 2.
TEST(MsgRenderCli, WritesAPictureAtEveryStop) {
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "A<KEY>B<KEY>C\n");
    const QString out = dir.filePath("shots");
    const Outcome r = runMsgRender({"--last-key-wait", "-o", out, message});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QStringList pictures = QDir(out).entryList({"*.png"}, QDir::Files, QDir::Name);
    // Two key waits and the end of the message make three stops, hence three pictures.
    EXPECT_EQ(pictures, QStringList({"out-0001.png", "out-0002.png", "out-0003.png"}));
    EXPECT_EQ(lineCount(r.out), 3);
}

TEST(MsgRenderCli, MissingFileIsOneLineAndFails) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.txt");
    const Outcome r = runMsgRender({"-o", dir.path(), missing});
    // A missing file gives 1 when playing, but 2 under --check, where 1 stands for findings.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lineCount(r.err), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("msgrender: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.png"}, QDir::Files).isEmpty());
}

TEST(MsgRenderCli, ColourErrorIsOneLineAndFails) {
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "<clFoo>");
    const Outcome r = runMsgRender({"-o", dir.path(), message});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lineCount(r.err), 1) << r.err.toStdString();
    // The player's own words: in English, with the place of the tag.
    EXPECT_TRUE(r.err.contains("line 1, column 1 (byte 0): the colour tag <clFoo> names no colour"))
        << r.err.toStdString();
}

TEST(MsgRenderCli, BadPictureIsOneLineAndFails) {
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "A");
    // Starts with the two letters of a real bitmap, so a look at the signature alone would let it
    // through.
    const QString picture = writeFile(dir, "back.bmp", "BM but not really");
    const Outcome r = runMsgRender({"-p", picture, "-o", dir.path(), message});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lineCount(r.err), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("back.bmp")) << r.err.toStdString();
}

TEST(MsgRenderCli, HelpListsTheOptions) {
    const Outcome r = runMsgRender({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option :
         {"--effect", "--box", "--enter-key-wait", "--last-key-wait", "--no-cursor", "--shadow",
          "--shadow-color", "--picture", "--size", "--encoding", "--prefix", "--animate",
          "--key-hold", "--frame-rate", "--quality", "--check", "--per-line"})
        EXPECT_TRUE(r.out.contains(QLatin1String(option))) << option;
    // Each exit status is said.
    for (const char* status : {"Exit status: 0 when", "; 3 when", "; 1 when", "; 2 for"})
        EXPECT_TRUE(r.out.contains(QLatin1String(status))) << status;
}

// The file m.txt is never written, yet the status is 2 and not the 1 of a missing file: the bad
// effect is what gets reported.
TEST(MsgRenderCli, WrongCommandLineFailsWithUsageStatus) {
    const Outcome r = runMsgRender({"--effect", "9", "m.txt"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err.toStdString();
}

TEST(MsgRenderCli, ReadsShiftJisFiles) {
    QTemporaryDir dir;
    // "あいう" in Shift-JIS, which is no valid UTF-8.
    const QString message = writeFile(dir, "sjis.txt", "\x82\xA0\x82\xA2\x82\xA4<KEY>");
    const Outcome r = runMsgRender({"-o", dir.path(), message});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // One picture for the key wait and one for the end, although nothing follows the tag.
    EXPECT_EQ(lineCount(r.out), 2);
}

} // namespace
