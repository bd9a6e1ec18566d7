// msgrender given what a careless or hostile user gives it: boxes, prefixes, message files,
// pictures and encodings that it must refuse or report, each with one line on standard error,
// its exit status, and nothing written where it should not be; and picture names that sort.
#include "CliSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Where a case may write: the temporary folder, a message file and a picture in it, and an
// output folder two levels down that does not exist yet.
struct Place {
    QTemporaryDir dir;
    QString message;
    QString picture; // 20 x 10 pixels
    QString out;

    Place() {
        message = writeFile(dir, "m.txt", "A<KEY>B\n");
        QImage small(20, 10, QImage::Format_RGB32);
        small.fill(Qt::white);
        picture = dir.filePath("small.bmp");
        EXPECT_TRUE(small.save(picture, "BMP"));
        out = dir.filePath("a/b/out");
    }
};

struct Refusal {
    const char* name;
    std::function<QStringList(Place&)> args; // before the output folder; the message is last
    int status;
    const char* inError;
};

QStringList withMessage(Place& p, QStringList args) {
    return args << p.message;
}

const Refusal refusals[] = {
    {"inverted box across the whole range",
     [](Place& p) {
         return withMessage(p, {"-b", "2147483647,0,-2147483648,100"});
     },
     2, "LEFT <= RIGHT"},
    {"upside-down box",
     [](Place& p) {
         return withMessage(p, {"-b", "0,100,10,0"});
     },
     2, "TOP <= BOTTOM"},
    {"box past the image's right edge",
     [](Place& p) {
         return withMessage(p, {"-b", "0,0,410,100"});
     },
     2, "box 0,0,410,100 does not lie inside the 409x217 image"},
    {"box left of the image",
     [](Place& p) {
         return withMessage(p, {"-b", "-1,0,10,10"});
     },
     2, "does not lie inside the 409x217 image"},
    {"box below an image of a given size",
     [](Place& p) {
         return withMessage(p, {"-s", "100x50", "-b", "0,0,100,51"});
     },
     2, "does not lie inside the 100x50 image"},
    {"box past the picture's edge",
     [](Place& p) {
         return withMessage(p, {"-p", p.picture, "-b", "0,0,21,10"});
     },
     2, "does not lie inside the 20x10 image"},
    {"prefix at the root",
     [](Place& p) {
         return withMessage(p, {"--prefix", "/"});
     },
     2, "prefix must be a part of a file name"},
    {"prefix two levels up",
     [](Place& p) {
         return withMessage(p, {"--prefix", "../../x-"});
     },
     2, "prefix must be a part of a file name"},
    {"prefix with a backslash",
     [](Place& p) {
         return withMessage(p, {"--prefix", "a\\b"});
     },
     2, "prefix must be a part of a file name"},
    {"prefix '.'",
     [](Place& p) {
         return withMessage(p, {"--prefix", "."});
     },
     2, "prefix must be a part of a file name"},
    {"prefix '..'", [](Place& p) { return withMessage(p, {"--prefix=.."}); }, 2,
     "prefix must be a part of a file name"},
    {"endless device", [](Place&) { return QStringList{"/dev/zero"}; }, 2,
     "message file '/dev/zero' is larger than 16 MiB"},
    {"file larger than the limit",
     [](Place& p) {
         // Sparse: it claims a byte more than the limit and costs no disk.
         const QString big = writeFile(p.dir, "big.txt", "A");
         EXPECT_EQ(::truncate(QFile::encodeName(big).constData(), 16 * 1024 * 1024 + 1), 0);
         return QStringList{big};
     },
     2, "is larger than 16 MiB (16777216 bytes)"},
    {"unknown encoding",
     [](Place& p) {
         return withMessage(p, {"--encoding", "latin-1"});
     },
     2, "encoding must be shift-jis, utf-8 or auto, not 'latin-1'"},
    {"Shift-JIS said to be UTF-8",
     [](Place& p) {
         // "ab", a line break and "あ" in Shift-JIS.
         return QStringList{"--encoding", "utf-8", writeFile(p.dir, "sjis.txt", "ab\n\x82\xA0")};
     },
     1, "is not UTF-8 at line 2, column 1"},
    {"picture holding a PNG",
     [](Place& p) {
         return withMessage(p, {"-p", writeFile(p.dir, "png.bmp", pictureHoldingAStream(5))});
     },
     1, "の圧縮形式には対応していません"},
    {"picture holding a JPEG",
     [](Place& p) {
         return withMessage(p, {"-p", writeFile(p.dir, "jpeg.bmp", pictureHoldingAStream(4))});
     },
     1, "の圧縮形式には対応していません"},
};

class MsgRenderRefusal : public ::testing::TestWithParam<int> {};

TEST_P(MsgRenderRefusal, OneLineItsStatusAndNothingWritten) {
    const Refusal& c = refusals[GetParam()];
    Place place;
    const bool rootHadOne = QFileInfo::exists("/0001.png") || QFileInfo::exists("/out-0001.png");
    const Outcome r = runMsgRender(QStringList{"-o", place.out} + c.args(place));

    EXPECT_EQ(r.exitCode, c.status) << c.name << ": " << r.err.toStdString();
    EXPECT_EQ(lineCount(r.err), 1) << c.name << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("msgrender: ")) << c.name;
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.inError)))
        << c.name << ": " << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << c.name;
    EXPECT_FALSE(QFileInfo::exists(place.out)) << c.name << ": the output folder was made";
    EXPECT_TRUE(picturesBelow(place.dir.path()).isEmpty()) << c.name;
    if (!rootHadOne) {
        EXPECT_FALSE(QFileInfo::exists("/0001.png") || QFileInfo::exists("/out-0001.png"))
            << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, MsgRenderRefusal,
                         ::testing::Range(0, static_cast<int>(std::size(refusals))));

TEST(MsgRenderInput, EndlessStandardInputIsRefused) {
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    const Outcome r = runShell("yes | \"$MSGRENDER\" -o '" + out + "' -");
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_EQ(lineCount(r.err), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("msgrender: message file 'standard input' is larger than 16 MiB"))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(MsgRenderInput, MessageOfExactlyTheLimitIsPlayed) {
    QTemporaryDir dir;
    // Sixteen MiB of lines: in a box lower than a line, EFF_NONE lays out only the first.
    const QByteArray line = QByteArray(1023, 'a') + '\n';
    const QString message = writeFile(dir, "limit.txt", line.repeated(16 * 1024));
    ASSERT_EQ(QFileInfo(message).size(), 16 * 1024 * 1024);
    const Outcome r = runMsgRender({"-q", "-e", "0", "-s", "8x8", "-o", dir.path(), message});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(picturesBelow(dir.path()), QStringList{"out-0001.png"});
}

// The line msgrender adds when a guess read the file as UTF-8 and its characters put that in
// doubt.
const char* const guessed = "msgrender: FILE was read as UTF-8, which is a guess; --encoding "
                            "shift-jis reads it as Shift-JIS";

// A character in the private use area of plane 15, which no font has.
#define NO_GLYPH "\xF3\xB0\x80\x80"

// The lines expected on standard error.
const FileCase encodingCases[] = {
    {"emoji, accent and Korean, guessed, are drawn as themselves",
     "a\xF0\x9F\x98\x80"
     "b\nCaf\xC3\xA9\n\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\n",
     {},
     0,
     {guessed}},
    {"said to be UTF-8", "Caf\xC3\xA9", {"--encoding", "utf-8"}, 0, {}},
    {"a character that no font has is named by its number",
     "a" NO_GLYPH,
     {"--encoding=utf-8"},
     3,
     {"msgrender: FILE:1:2: no font has a glyph for (U+F0000)"}},
    {"half-width kana in Shift-JIS, guessed as UTF-8",
     "OK \xCA\xB2 \xC3\xBD",
     {},
     0,
     {"msgrender: FILE:1:4: read as UTF-8, which is a guess: the bytes CA B2 read as \"ʲ\" are "
      "also the Shift-JIS half-width kana \"ﾊｲ\"; --encoding shift-jis reads the file as "
      "Shift-JIS",
      guessed}},
    {"half-width kana in Shift-JIS that UTF-8 reads as characters Shift-JIS has",
     "\xC3\xB7 \xC2\xB0",
     {},
     0,
     {"msgrender: FILE:1:1: read as UTF-8, which is a guess: the bytes C3 B7 read as \"÷\" are "
      "also the Shift-JIS half-width kana \"ﾃｷ\"; --encoding shift-jis reads the file as "
      "Shift-JIS"}},
    {"half-width kana said to be Shift-JIS",
     "OK \xCA\xB2 \xC3\xBD",
     {"--encoding", "shift-jis"},
     0,
     {}},
    {"Japanese in UTF-8", "\xE3\x81\x82\xEF\xBD\x9E\xE2\x91\xA0", {}, 0, {}},
    {"byte order mark is no character",
     "\xEF\xBB\xBF" NO_GLYPH,
     {},
     3,
     {"msgrender: FILE:1:1: no font has a glyph for (U+F0000)", guessed}},
    {"a control character",
     "a\tb",
     {},
     3,
     {"msgrender: FILE:1:2: control character U+0009 is drawn as U+FFFD"}},
    {"Shift-JIS bytes that are no character",
     "ab\x85\x40",
     {"--encoding", "shift-jis"},
     3,
     {"msgrender: FILE:1:3: bytes 85 40 are no Shift-JIS character; drawn as U+FFFD"}},
    {"a character in the user-defined area of Shift-JIS",
     "\x82\xA0\xF0\x40",
     {"--encoding", "shift-jis"},
     3,
     {"msgrender: FILE:1:2: no font has a glyph for (U+E000)"}},
    {"a character that EFF_NONE cuts is never drawn",
     "A\n" NO_GLYPH,
     {"--encoding", "utf-8", "-e", "0", "-s", "40x8"},
     0,
     {}},
};

class MsgRenderEncoding : public ::testing::TestWithParam<int> {};

TEST_P(MsgRenderEncoding, NamesEveryCharacterNotDrawnAsItself) {
    const FileCase& c = encodingCases[GetParam()];
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", c.bytes);
    const Outcome r =
        runMsgRender(QStringList{"-o", dir.path()} + c.options + QStringList{message});
    EXPECT_EQ(r.exitCode, c.status) << c.name << ": " << r.err.toStdString();
    EXPECT_EQ(linesOf(r.err), namedAs(c.lines, message)) << c.name;
    // Played to its end all the same.
    EXPECT_EQ(picturesBelow(dir.path()), QStringList{"out-0001.png"}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, MsgRenderEncoding,
                         ::testing::Range(0, static_cast<int>(std::size(encodingCases))));

TEST(MsgRenderInput, StandardInputIsNamedAsSuch) {
    QTemporaryDir dir;
    const QString input = writeFile(dir, "in.txt", "x\n" NO_GLYPH);
    const Outcome r = runMsgRender({"-q", "--encoding", "utf-8", "-o", dir.path(), "-"}, input);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "msgrender: standard input:2:1: no font has a glyph for (U+F0000)\n");
}

// UTF-8 is played as it stands: a character that Shift-JIS cannot hold is drawn as itself.
TEST(MsgRenderInput, CharactersShiftJisCannotHoldAreDrawnAsThemselves) {
    QTemporaryDir dir;
    const QString accent = writeFile(dir, "accent.txt", "Caf\xC3\xA9");
    const QString plain = writeFile(dir, "plain.txt", "Cafe");
    const QString asked = writeFile(dir, "asked.txt", "Caf?");
    for (const auto& [file, out] : {std::pair{accent, "a"}, {plain, "p"}, {asked, "q"}})
        ASSERT_EQ(
            runMsgRender({"-q", "--encoding", "utf-8", "-o", dir.filePath(out), file}).exitCode, 0);
    const QImage drawn(dir.filePath("a/out-0001.png"));
    ASSERT_FALSE(drawn.isNull());
    EXPECT_NE(drawn, QImage(dir.filePath("p/out-0001.png")));
    EXPECT_NE(drawn, QImage(dir.filePath("q/out-0001.png")));
}

// The bytes that the guess misread give, said to be Shift-JIS, the very picture of the same
// characters written in UTF-8; the guess says that it was one.
TEST(MsgRenderInput, SayingTheEncodingDrawsWhatTheGuessMissed) {
    QTemporaryDir dir;
    const QString sjis = writeFile(dir, "sjis.txt", "OK \xCA\xB2 \xC3\xBD");
    const QString utf8 =
        writeFile(dir, "utf8.txt", "OK \xEF\xBE\x8A\xEF\xBD\xB2 \xEF\xBE\x83\xEF\xBD\xBD");
    ASSERT_EQ(
        runMsgRender({"-q", "--encoding", "shift-jis", "-o", dir.filePath("s"), sjis}).exitCode, 0);
    ASSERT_EQ(runMsgRender({"-q", "-o", dir.filePath("u"), utf8}).exitCode, 0);
    const Outcome guess = runMsgRender({"-q", "-o", dir.filePath("g"), sjis});
    EXPECT_EQ(guess.exitCode, 0);
    EXPECT_TRUE(guess.err.contains("was read as UTF-8, which is a guess"))
        << guess.err.toStdString();
    const QImage said(dir.filePath("s/out-0001.png"));
    ASSERT_FALSE(said.isNull());
    EXPECT_EQ(said, QImage(dir.filePath("u/out-0001.png")));
    EXPECT_NE(said, QImage(dir.filePath("g/out-0001.png")));
}

// The platform opens a picture by a Shift-JIS name: a name from the command line is taken as
// the UTF-8 that the file system holds, so a Japanese name reaches the file.
TEST(MsgRenderInput, APictureWithAJapaneseNameIsRead) {
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "A");
    const QString picture = dir.filePath(QString::fromUtf8("背景.bmp"));
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture, "BMP"));
    const Outcome r = runMsgRender({"-q", "-p", picture, "-o", dir.filePath("out"), message});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(dir.filePath("out/out-0001.png")).size(), QSize(20, 10));
}

TEST(MsgRenderInput, PictureNamesSortInOrderPastTenThousand) {
    QTemporaryDir dir;
    // Ten thousand key waits give 10,001 pictures; a tiny image keeps them quick to write.
    const QString message = writeFile(dir, "keys.txt", QByteArray("<KEY>").repeated(10000));
    const QString out = dir.filePath("shots");
    const Outcome r = runMsgRender({"--no-cursor", "-e", "0", "-s", "16x32", "-o", out, message});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList names = QDir(out).entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 10001);
    EXPECT_EQ(names.first(), "out-00001.png");
    EXPECT_EQ(names[9998], "out-09999.png");
    EXPECT_EQ(names[9999], "out-10000.png");
    EXPECT_EQ(names.last(), "out-10001.png");
    // The list on standard output names the files by the names they ended with, in order.
    const QStringList listed = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), 10001);
    for (int i = 0; i < listed.size(); ++i)
        ASSERT_EQ(listed[i], QDir(out).filePath(names[i])) << i;
}

} // namespace
