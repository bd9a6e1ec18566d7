// msgrender's run: the pictures it writes at the key waits and at the end, and its errors.
#include "tools/Renderer.h"
#include "engine/MsgView3.h"
#include "platform/Colors.h"
#include "platform/Font.h"
#include "platform/SysUtils.h"
#include "tools/MessageFile.h"
#include "tools/PlaySetup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Plays short messages through renderMessage into a temporary folder, then reads the written PNG
// files back with QImage to check their number, size and pixels; failures are checked through
// RenderError. The fixture gives options that point at that folder, and paths and bitmap files
// inside it. GoogleTest builds a new fixture for each test, so each one starts with an empty
// folder, which goes away with the fixture. Picture numbers start again at 0001 in each run, so a
// test that renders more than once changes the prefix to keep the earlier pictures.
class RendererTest : public ::testing::Test {
protected:
    // Only the output folder is set; the rest keeps its defaults, so a test states just the
    // options it is about.
    RenderOptions options() const {
        RenderOptions o;
        o.outDir = dir_.path().toStdString();
        return o;
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // A red bitmap file of that size in the folder.
    std::string redPicture(const char* name, int width, int height) const {
        // A new QImage holds undefined pixels until it is filled.
        QImage red(width, height, QImage::Format_RGB32);
        red.fill(Qt::red);
        // An EXPECT, because ASSERT returns without a value and so cannot be used in a function
        // that returns a string.
        EXPECT_TRUE(red.save(path(name), "BMP"));
        return path(name).toStdString();
    }

    QTemporaryDir dir_;
};

// A file that cannot be read gives a null image, not an exception; such an image has no pixels, so
// nonWhitePixels counts 0 for it.
QImage load(const std::string& file) {
    return QImage(QString::fromStdString(file));
}

// QImage::pixel gives 0xAARRGGBB; the mask drops the alpha byte, so only the colour decides what
// is white.
int nonWhitePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
    return count;
}

// toY itself is left out: 0 and 100 check rows 0 to 99.
bool rowsAreWhite(const QImage& image, int fromY, int toY) {
    for (int y = fromY; y < toY; ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                return false;
    return true;
}

TEST_F(RendererTest, TwoKeysAndLastKeyWaitGiveThreePictures) {
    RenderOptions o = options();
    // With this set, the end of the message is a wait like the others: two <KEY> stops and the
    // last wait make three pictures, with no fourth for the end.
    o.lastKeyWait = true;
    const RenderResult r = renderMessage("A<KEY>B<KEY>C", o);
    // An ASSERT, since the loop below indexes the list and must not run on a shorter one.
    ASSERT_EQ(r.pictures.size(), 3u);
    const char* names[] = {"out-0001.png", "out-0002.png", "out-0003.png"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.pictures[i], path(names[i]).toStdString());
        const QImage picture = load(r.pictures[i]);
        ASSERT_FALSE(picture.isNull()) << r.pictures[i];
        // The size used when neither a picture nor a size is given.
        EXPECT_EQ(picture.size(), QSize(409, 217));
    }
    EXPECT_FALSE(QFileInfo::exists(path("out-0004.png")));
}

TEST_F(RendererTest, WithoutLastKeyWaitTheEndIsAPictureOfItsOwn) {
    RenderOptions o = options();
    o.showCursor = false; // the cursor alone has more ink than a letter
    const RenderResult r = renderMessage("A<KEY>B<KEY>C", o);
    // Again three, but counted differently: two key waits, then the finished message.
    ASSERT_EQ(r.pictures.size(), 3u);
    // Each stop shows more of the message than the one before.
    const int first = nonWhitePixels(load(r.pictures[0]));
    const int last = nonWhitePixels(load(r.pictures[2]));
    EXPECT_GT(first, 0);
    EXPECT_GT(last, first);
}

TEST_F(RendererTest, AMessageWithoutStopsGivesOnePicture) {
    const RenderResult r = renderMessage("Hello", options());
    // No wait in the text, so the single picture is the one made at the end.
    ASSERT_EQ(r.pictures.size(), 1u);
    EXPECT_GT(nonWhitePixels(load(r.pictures[0])), 0);
}

TEST_F(RendererTest, CursorIsInTheKeyWaitPictureUnlessHidden) {
    RenderOptions shown = options();
    shown.prefix = "shown-";
    // Nothing follows the <KEY>, so the text is the same at the wait and at the end, and any
    // difference between those two pictures must come from the cursor.
    const RenderResult withCursor = renderMessage("A<KEY>", shown);
    RenderOptions hidden = options();
    hidden.prefix = "hidden-";
    hidden.showCursor = false;
    const RenderResult withoutCursor = renderMessage("A<KEY>", hidden);
    ASSERT_EQ(withCursor.pictures.size(), 2u);
    ASSERT_EQ(withoutCursor.pictures.size(), 2u);
    // After the wait the cursor is erased, so the end looks the same either way; only the
    // picture of the wait differs, by the cursor.
    EXPECT_EQ(load(withCursor.pictures[1]), load(withoutCursor.pictures[1]));
    EXPECT_EQ(load(withoutCursor.pictures[0]), load(withoutCursor.pictures[1]));
    EXPECT_NE(load(withCursor.pictures[0]), load(withCursor.pictures[1]));
}

TEST_F(RendererTest, TimedWaitsPassAtOnce) {
    QElapsedTimer clock;
    clock.start();
    const RenderResult r = renderMessage("<W50>A<SLOW>BCDEF<W50><KEY>G<W50>", options());
    // Three waits of five seconds each would take 15 s if they were honoured.
    EXPECT_LT(clock.elapsed(), 4000);
    // One picture for the <KEY> and one for the end: a timed wait makes no picture of its own.
    EXPECT_EQ(r.pictures.size(), 2u);
}

TEST_F(RendererTest, ColourErrorIsReportedAndNothingIsWritten) {
    try {
        renderMessage("<clFoo>", options());
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const RenderError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "line 1, column 1 (byte 0): the colour tag <clFoo> names no colour"),
                  std::string::npos)
            << e.what();
    }
    // The folder was empty before the run, so any file listed here would have come from the failed
    // one.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RendererTest, MissingPictureIsReported) {
    RenderOptions o = options();
    o.picture = path("no-such.bmp").toStdString();
    try {
        renderMessage("A", o);
        FAIL() << "no error";
    } catch (const RenderError& e) {
        // The message has to name the file, so that the user can tell which path was wrong.
        EXPECT_NE(std::string(e.what()).find("no-such.bmp"), std::string::npos) << e.what();
    }
}

TEST_F(RendererTest, PictureThatIsNoBitmapIsReported) {
    const QString fake = path("fake.bmp");
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no bitmap");
    }
    RenderOptions o = options();
    o.picture = fake.toStdString();
    EXPECT_THROW(renderMessage("A", o), RenderError);
}

TEST_F(RendererTest, PlaysOverAPictureOfItsSize) {
    RenderOptions o = options();
    o.picture = redPicture("back.bmp", 200, 100);
    const RenderResult r = renderMessage("A", o);
    ASSERT_EQ(r.pictures.size(), 1u);
    const QImage picture = load(r.pictures[0]);
    // Without a size option the picture's own size replaces the default 409 by 217.
    EXPECT_EQ(picture.size(), QSize(200, 100));
    // The last pixel, out of reach of the one letter, still shows the background red.
    EXPECT_EQ(picture.pixel(199, 99) & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(RendererTest, APictureLiesAtTheTopLeftOfTheSizeOnWhite) {
    RenderOptions o = options();
    o.picture = redPicture("small.bmp", 20, 10);
    o.size = ImageSize{40, 20};
    // An empty message still gives its end picture, here with nothing drawn over the background;
    // at(0) would throw if there were none.
    const QImage grown = load(renderMessage("", o).pictures.at(0));
    ASSERT_EQ(grown.size(), QSize(40, 20));
    // The red picture covers columns 0 to 19 and rows 0 to 9, so (19, 9) is its last pixel and
    // (20, 9) the first white one to its right.
    EXPECT_EQ(grown.pixel(19, 9) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(grown.pixel(20, 9) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(grown.pixel(39, 19) & 0xFFFFFFu, 0xFFFFFFu);
    // Now the size is smaller than the picture, which is cut and not scaled. The new prefix keeps
    // the first run's file from being overwritten.
    o.size = ImageSize{8, 4};
    o.prefix = "cut-";
    const QImage cut = load(renderMessage("", o).pictures.at(0));
    ASSERT_EQ(cut.size(), QSize(8, 4));
    EXPECT_EQ(cut.pixel(7, 3) & 0xFFFFFFu, 0xFF0000u);
}

// The player is set up as the test program sets up its engine: its defaults are the engine's,
// and the options map onto it one by one.
TEST_F(RendererTest, ThePlayerIsSetUpAsTheTestProgramsRun) {
    // A default-built engine serves as the reference, so the cursor text and timings below follow
    // its defaults instead of repeating numbers here.
    const TMessageOut engine;
    RenderOptions o = options();
    o.effect = EFF_LINE_SCROLL;
    o.shadow = true;
    o.shadowColor = clBtnFace; // a system colour, drawn in its fixed value
    o.enterKeyWait = true;
    o.lastKeyWait = true;
    o.showCursor = false;
    // The encoding is passed on its own and must reach the player as given, although o.encoding
    // still holds Auto.
    const msgview::Options p = playerOptions(o, msgview::Encoding::ShiftJis);
    EXPECT_EQ(p.effect, msgview::Effect::LineScroll);
    EXPECT_EQ(p.encoding, msgview::Encoding::ShiftJis);
    EXPECT_EQ(p.font.size, 11);
    EXPECT_EQ(p.font.color, (msgview::Color{0, 0, 0}));
    EXPECT_EQ(Utf8ToAnsi(p.font.family), DefaultFontName);
    EXPECT_TRUE(p.shadow);
    // ColorToRGB puts red in the lowest byte, then green, then blue, the reverse of QImage's
    // order, so the bytes are taken from the low end up: 0x00FF0000 would give {0, 0, 255}.
    const std::uint32_t face = ColorToRGB(clBtnFace);
    EXPECT_EQ(p.shadowColor, (msgview::Color{static_cast<std::uint8_t>(face & 0xFF),
                                             static_cast<std::uint8_t>((face >> 8) & 0xFF),
                                             static_cast<std::uint8_t>((face >> 16) & 0xFF)}));
    // enterKeyWait goes by another name in the player: a key wait at each line break.
    EXPECT_TRUE(p.lineBreakKeyWait);
    EXPECT_TRUE(p.lastKeyWait);
    EXPECT_FALSE(p.cursor);
    EXPECT_EQ(Utf8ToAnsi(p.cursorText), engine.FKeyWaitChar);
    EXPECT_EQ(p.blinkMs, engine.FBlinkTime);
    EXPECT_EQ(p.fastMs, engine.FFastWait);
    EXPECT_EQ(p.normalMs, engine.FNormalWait);
    EXPECT_EQ(p.slowMs, engine.FSlowWait);
    EXPECT_EQ(p.startMs, engine.FDefaultWait);
    EXPECT_FALSE(p.antialias);
}

TEST_F(RendererTest, TextStaysInsideTheBox) {
    RenderOptions o = options();
    // Left, top, right, bottom: the box starts at row 100, so rows 0 to 99 must stay white.
    o.box = TextBox{20, 100, 409, 217};
    const RenderResult r = renderMessage("Boxed text that wraps around inside its box.", o);
    const QImage picture = load(r.pictures.back());
    EXPECT_TRUE(rowsAreWhite(picture, 0, 100));
    // Without this check, a picture with no text at all would pass the one above.
    EXPECT_FALSE(rowsAreWhite(picture, 100, 217));
}

TEST_F(RendererTest, SizeOption) {
    RenderOptions o = options();
    o.size = ImageSize{320, 64};
    const RenderResult r = renderMessage("A", o);
    EXPECT_EQ(load(r.pictures[0]).size(), QSize(320, 64));
}

TEST_F(RendererTest, SamplePlaysInEveryEffect) {
    const AnsiString sample = readMessageFile(MSGRENDER_SAMPLE).text;
    // Walks the effect numbers from EFF_NONE to EFF_CHAR_SCROLL, so it relies on the constants
    // being consecutive.
    for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
        RenderOptions o = options();
        o.effect = effect;
        o.shadow = true;
        // Each effect writes under its own prefix, so the pictures of one run are not replaced by
        // the next.
        o.prefix = "effect" + std::to_string(effect) + "-";
        const RenderResult r = renderMessage(sample, o);
        // EFF_NONE stops only at the end; every other effect also stops at the two <KEY> tags.
        if (effect == EFF_NONE)
            EXPECT_GE(r.pictures.size(), 1u);
        else
            EXPECT_GE(r.pictures.size(), 3u) << "effect " << effect;
        EXPECT_GT(nonWhitePixels(load(r.pictures.back())), 0) << "effect " << effect;
    }
}

} // namespace
