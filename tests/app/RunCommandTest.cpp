// The run button: its two warnings, the background's file errors, the fields it writes, the
// drawing of the message, and a colour error in the middle of a message.
#include "AppTestSupport.h"

#include "desktop/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

using RunCommandTest = AppTest;

// The picture as it is before any run: white, in the size of the image control. The error tests
// compare against it to show that nothing was loaded or drawn.
QImage whiteImage() {
    QImage white(409, 217, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

// Takes the control's current picture and brings it to the format of the expected images, so that
// comparing two of them compares pixels and not formats.
QImage picture() {
    return PictureOf(*Form1->Image).convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ between two pictures of one size.
int changedPixels(const QImage& a, const QImage& b) {
    // Each comparison adds 0 or 1. The loops take their bounds from a, so b must be at least as
    // large.
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
}

struct WarningCase {
    const char* name;
    // Run inside the test body, after the fixture has made the form, because the lambdas reach it
    // through the global Form1.
    std::function<void()> arrange;
    const char* text;
};

// The parameter is an index into the table of warningCase, so the case itself is fetched only when
// the test runs.
class RunWarningTest : public AppTest, public ::testing::WithParamInterface<int> {};

const WarningCase& warningCase(int i) {
    // Static, because the function returns a reference into the table. The index is not checked,
    // so the range given to the suite must match the four rows.
    static const WarningCase cases[] = {
        {"starred item",
         [] { Form1->cmbEffect->setItemText(4, QStringLiteral("*EFF_CHAR_KEYWAIT")); },
         "This effect is no support"},
        {"nothing selected", [] { Form1->cmbEffect->setCurrentIndex(-1); }, "Effect type error"},
        {"an item past the six",
         [] {
             // The form's items have the indexes 0 to 5, so the added one is 6: a valid selection
             // for the combo box, but no effect.
             Form1->cmbEffect->addItem(QStringLiteral("EFF_OTHER"));
             Form1->cmbEffect->setCurrentIndex(6);
         },
         "Effect type error"},
        {"starred item past the six",
         [] {
             // This item is wrong in both ways, starred and out of range. The expected text shows
             // that the star is tested before the index.
             Form1->cmbEffect->addItem(QStringLiteral("*EFF_OTHER"));
             Form1->cmbEffect->setCurrentIndex(6);
         },
         "This effect is no support"},
    };
    return cases[i];
}

TEST_P(RunWarningTest, ShowsTheWarningAndTouchesNothing) {
    const WarningCase& c = warningCase(GetParam());
    c.arrange();
    // Must exist before the click: the box is shown and answered inside clickRun, which comes back
    // only after the box has closed.
    ModalAnswer answer(PressOk);
    clickRun();

    ASSERT_TRUE(answer.seen().seen) << c.name;
    EXPECT_FALSE(answer.forced());
    EXPECT_EQ(answer.seen().text, QString::fromLatin1(c.text)) << c.name;
    EXPECT_EQ(answer.seen().title, QString::fromUtf8("警告")) << c.name;
    EXPECT_EQ(answer.seen().icon, QMessageBox::Warning) << c.name;
    EXPECT_EQ(answer.seen().buttons, 1) << c.name;
    // back.bmp is in the current directory, but the command stopped before reading it.
    EXPECT_EQ(picture(), whiteImage()) << c.name;
    // A run that gets through stores the image control in this field, so null shows that the
    // command returned before it wrote to the engine.
    EXPECT_EQ(MsgOut->FImage, nullptr) << c.name;
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Effects, RunWarningTest, ::testing::Range(0, 4));

// The headers of a bitmap file with no pixels behind them.
QByteArray bmpHeader(int width, int height, int bitCount, int compression) {
    QByteArray b;
    // Appends the low bytes of v, least significant first, as bitmap files store numbers: put(40,
    // 4) appends 28 00 00 00 in hexadecimal.
    const auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // A palette has four bytes for each of its 2 to the power of bitCount entries: 4 << 8 is 1024
    // bytes for 8 bits. Depths above 8 have none.
    const int palette = bitCount <= 8 ? 4 << bitCount : 0;
    b.append("BM");
    // The file size covers the two headers of 14 and 40 bytes and the palette: 54 for 24 bits,
    // 1078 for 8 bits. The same sum, written again below as the pixel offset, points at the end of
    // these bytes, where a caller may append data.
    put(14 + 40 + palette, 4);
    put(0, 4);
    put(14 + 40 + palette, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(bitCount), 2);
    put(static_cast<std::uint32_t>(compression), 4);
    // The five remaining fields, 20 bytes, complete the 40 byte header: 4 for its size, 8 for
    // width and height, 4 for planes and depth, 4 for the compression.
    for (int i = 0; i < 5; ++i)
        put(0, 4);
    b.append(QByteArray(palette, '\0'));
    return b;
}

struct FileErrorCase {
    const char* name;
    // Receives the test's current directory, in which back.bmp already lies, and spoils that file
    // in its own way.
    std::function<void(CurrentDirectory&)> arrange;
    const char* text; // empty: any message of its own
};

class RunFileErrorTest : public AppTest, public ::testing::WithParamInterface<int> {};

const FileErrorCase& fileErrorCase(int i) {
    static const FileErrorCase cases[] = {
        {"missing", [](CurrentDirectory& d) { QFile::remove(d.path() + "/back.bmp"); },
         "ﾌｧｲﾙ back.bmp は開けません."},
        {"a directory",
         [](CurrentDirectory& d) {
             // The file has to go first, because a directory cannot be made under a name that is
             // taken.
             QFile::remove(d.path() + "/back.bmp");
             QDir(d.path()).mkdir("back.bmp");
         },
         "ﾌｧｲﾙ back.bmp は開けません."},
        {"no bitmap", [](CurrentDirectory& d) { d.writeBackgroundBytes("this is no picture"); },
         ""},
        {"cut short",
         [](CurrentDirectory& d) {
             QFile f(d.path() + "/back.bmp");
             // A fatal assertion leaves only the function it stands in, here the lambda, which
             // must therefore return void.
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.resize(100);
         },
         ""},
        {"empty", [](CurrentDirectory& d) { d.writeBackgroundBytes(QByteArray()); }, ""},
        // A header that claims a million by a million pixels in a file of a few bytes must be
        // refused before anything is allocated for it.
        {"absurd size",
         [](CurrentDirectory& d) { d.writeBackgroundBytes(bmpHeader(1000000, 1000000, 24, 0)); },
         ""},
        {"bad bit depth",
         [](CurrentDirectory& d) { d.writeBackgroundBytes(bmpHeader(4, 4, 7, 0)); }, ""},
        {"broken compression",
         [](CurrentDirectory& d) {
             // Run-length data whose first run overflows its row and that never ends.
             d.writeBackgroundBytes(bmpHeader(2, 2, 8, 1) + QByteArray("\x09\x01\x09\x01", 4));
         },
         ""},
    };
    return cases[i];
}
// Must equal the number of rows in fileErrorCase: a larger value would read past the table, a
// smaller one would leave out the last cases.
constexpr int FileErrorCases = 8;

TEST_P(RunFileErrorTest, ShowsThePlatformErrorAndDrawsNothing) {
    const FileErrorCase& c = fileErrorCase(GetParam());
    c.arrange(*dir);
    ModalAnswer answer(PressOk);
    clickRun();

    ASSERT_TRUE(answer.seen().seen) << c.name;
    // An empty string has its terminator as first character, so the exact text is skipped for it.
    // Such a case must still give a message that names the file and ends in a full stop.
    if (*c.text) {
        EXPECT_EQ(answer.seen().text, QString::fromUtf8(c.text)) << c.name;
    }
    EXPECT_FALSE(answer.seen().text.isEmpty()) << c.name;
    EXPECT_TRUE(answer.seen().text.endsWith(QLatin1Char('.'))) << c.name;
    EXPECT_TRUE(answer.seen().text.contains(QStringLiteral("back.bmp")))
        << c.name << ": " << answer.seen().text.toStdString();
    // The warnings have a title of their own. File errors carry the application's title and the
    // critical icon, as everything does that is shown by the handler boundary.
    EXPECT_EQ(answer.seen().title, AnsiToQString(Application->Title())) << c.name;
    EXPECT_EQ(answer.seen().icon, QMessageBox::Critical) << c.name;
    EXPECT_EQ(picture(), whiteImage()) << c.name;
    // The background is loaded before the engine's fields are written, so a failed load leaves the
    // engine as it was.
    EXPECT_EQ(MsgOut->FImage, nullptr) << "the engine is not touched: " << c.name;
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Background, RunFileErrorTest, ::testing::Range(0, FileErrorCases));

// The largest picture accepted plays like any other: the text box stays the image control.
TEST_F(RunCommandTest, AVeryLargeValidPictureIsShownAtItsTopLeft) {
    QImage large(4096, 4096, QImage::Format_RGB32);
    large.fill(qRgb(230, 240, 250));
    dir->writeBackground(large);
    setMemo("A");
    clickRun();
    EXPECT_EQ(Form1->Image->Picture()->Bitmap()->Width(), 4096);
    // The text box follows the control's 409 by 217 pixels. If it followed the picture, this would
    // be 4096.
    EXPECT_EQ(MsgOut->FRight, 409);
    EXPECT_EQ(MsgOut->FBottom, 217);
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled());
    const QImage top = picture().copy(0, 0, 40, 40);
    // The background has a grey value of 238, far above the limit of 100, so any pixel counted
    // here belongs to the text.
    int dark = 0;
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x)
            dark += qGray(top.pixel(x, y)) < 100;
    EXPECT_GT(dark, 0);
}

TEST_F(RunCommandTest, AMissingBackgroundKeepsThePictureOfTheRunBefore) {
    setMemo("abc");
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);
    clickRun();
    const QImage before = picture();
    // Makes sure that the first run left a picture, otherwise the comparison at the end would
    // prove nothing.
    ASSERT_NE(before, whiteImage());

    QFile::remove(dir->path() + "/back.bmp");
    ModalAnswer answer(PressOk);
    clickRun();
    ASSERT_TRUE(answer.seen().seen);
    EXPECT_EQ(picture(), before);
}

TEST_F(RunCommandTest, RunDrawsTheMessageOverTheFreshBackground) {
    // The sample message contains key waits. With waits switched off the run passes them and
    // clickRun returns without anyone pressing a button.
    MsgOut->FUseWait = false;
    // Closes any box that does appear, so an error is reported by the check below instead of
    // blocking the run.
    ModalAnswer unexpected([](QWidget* w) { w->close(); });
    clickRun(); // the sample message, character by character

    EXPECT_FALSE(unexpected.seen().seen) << unexpected.seen().text.toStdString();
    const QImage drawn = picture();
    ASSERT_EQ(drawn.size(), background.size());
    EXPECT_GT(changedPixels(drawn, background), 500) << "text was drawn";
    EXPECT_EQ(shown(), drawn) << "the image shows its picture";
    EXPECT_FALSE(MsgOut->FBusy);
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled());
}

TEST_F(RunCommandTest, TextStandsInTheTopLeftCornerOfTheImage) {
    setMemo("abc");
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);
    clickRun();
    // Fetched after the run, because each run loads a new picture with a new canvas. Its font is
    // the one the plain message was drawn in, so the measured size fits the text.
    TCanvas* canvas = Form1->Image->Canvas();
    const int w = canvas->TextWidth("abc");
    const int h = canvas->TextHeight("abc");
    const QImage drawn = picture();
    EXPECT_GT(changedPixels(drawn.copy(0, 0, w, h), background.copy(0, 0, w, h)), 20);
    // Everything right of and below the text is the background as read.
    EXPECT_EQ(drawn.copy(w, 0, 409 - w, 217), background.copy(w, 0, 409 - w, 217));
    // The strip on the right has the full height and this one the full width, so together they
    // cover every pixel outside the w by h box.
    EXPECT_EQ(drawn.copy(0, h, 409, 217 - h), background.copy(0, h, 409, 217 - h));
}

TEST_F(RunCommandTest, EveryRunReadsTheBackgroundAnew) {
    MsgOut->FUseWait = false;
    // Without text the result is the background alone, which allows an exact comparison with the
    // file's picture.
    setMemo("");
    clickRun();
    EXPECT_EQ(picture(), background) << "an empty message draws nothing";

    // Smaller than the control on purpose: the picture must take on 100 by 50 pixels, so drawing
    // the new file over the old picture would fail.
    QImage other(100, 50, QImage::Format_RGB32);
    other.fill(qRgb(250, 240, 200));
    dir->writeBackground(other);
    clickRun();
    EXPECT_EQ(picture(), other);
    EXPECT_EQ(MsgOut->FRight, 409) << "the text box spans the image, not the picture";
    EXPECT_EQ(MsgOut->FBottom, 217);
}

// The states of four check boxes. The rows below set every one of them both on and off.
struct FieldCase {
    bool enterKeyWait, lastKeyWait, showKeyWaitChar, shadow;
};

class RunFieldsTest : public AppTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(RunFieldsTest, WritesTheTextBoxAndTheOptionsBeforeTheRun) {
    const FieldCase& c = GetParam();
    MsgOut->FUseWait = false;
    // Red and the 5 below differ from what a run writes, white and 0, so the checks pass only if
    // the run really sets these fields.
    MsgOut->FShadowColor = clRed;
    MsgOut->FLeft = 5;
    Form1->chkEnterKeyWait->setChecked(c.enterKeyWait);
    Form1->chkLastKeyWait->setChecked(c.lastKeyWait);
    Form1->chkShowKeyWaitChar->setChecked(c.showKeyWaitChar);
    Form1->chkShadow->setChecked(c.shadow);
    setMemo("abc");
    clickRun();

    EXPECT_EQ(MsgOut->FImage, Form1->Image);
    EXPECT_EQ(MsgOut->FLeft, 0);
    EXPECT_EQ(MsgOut->FTop, 0);
    EXPECT_EQ(MsgOut->FRight, 409);
    EXPECT_EQ(MsgOut->FBottom, 217);
    EXPECT_EQ(MsgOut->FEnterKeyWait, c.enterKeyWait);
    EXPECT_EQ(MsgOut->FLastKeyWait, c.lastKeyWait);
    EXPECT_EQ(MsgOut->FShowKeyWaitChar, c.showKeyWaitChar);
    EXPECT_EQ(MsgOut->FShadow, c.shadow);
    EXPECT_EQ(MsgOut->FShadowColor, clWhite);
}

INSTANTIATE_TEST_SUITE_P(Options, RunFieldsTest,
                         ::testing::Values(FieldCase{true, false, true, false},
                                           FieldCase{false, true, false, true},
                                           FieldCase{true, true, true, true},
                                           FieldCase{false, false, false, false}));

TEST_F(RunCommandTest, EveryRunStartsAtSizeElevenInBlack) {
    MsgOut->FUseWait = false;
    // The tags change size, colour and style. The checks after the run therefore fail if the
    // settings of the message stay behind on the canvas.
    setMemo("<+10><clRed><B>abc");
    clickRun();
    TCanvas* canvas = Form1->Image->Canvas();
    EXPECT_EQ(canvas->Font->Size, 11);
    EXPECT_EQ(canvas->Font->Color, clBlack);
    EXPECT_TRUE(canvas->Font->Style.Empty());

    // The text measured and drawn by the next run is black at size 11 again: the same message
    // drawn twice gives the same pixels.
    setMemo("abc");
    clickRun();
    const QImage first = picture();
    clickRun();
    EXPECT_EQ(picture(), first);
    // Every run loads a new picture, and with it a new canvas.
    EXPECT_EQ(Form1->Image->Canvas()->Font->Size, 11);
}

TEST_F(RunCommandTest, RunButtonIsDisabledWhileTheMessageRuns) {
    setMemo("a<KEY>b");
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);
    // Both flags start with the opposite of the expected value, so the test cannot pass unless the
    // lambda has run and read the real state.
    bool enabledDuringRun = true;
    bool busyDuringRun = false;
    // Set up before the click, because clickRun does not return while the message waits for a key.
    // The action runs in the middle of the run, once the condition holds.
    WhenReady answer([] { return MsgOut->FKeyWaiting; },
                     [&] {
                         enabledDuringRun = Form1->spdbtnMessageOut->isEnabled();
                         busyDuringRun = MsgOut->FBusy;
                         // A click on the disabled button starts nothing.
                         QTest::mouseClick(Form1->spdbtnMessageOut, Qt::LeftButton);
                         // Answers the key wait. Without it the run would not go on and clickRun
                         // would not return.
                         QTest::mousePress(Form1->Image, Qt::LeftButton);
                     });
    clickRun();
    QTest::mouseRelease(Form1->Image, Qt::LeftButton);
    ASSERT_TRUE(answer.done());
    EXPECT_FALSE(enabledDuringRun);
    EXPECT_TRUE(busyDuringRun);
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled());
    EXPECT_FALSE(MsgOut->FBusy);
}

TEST_F(RunCommandTest, ColourErrorIsShownAndTheNextRunWorks) {
    MsgOut->FUseWait = false;
    // The error arises after "ab" has been drawn, in the middle of a run. The checks below show
    // that the button, the busy flag and the font are put back on this path too.
    setMemo("ab<clNoSuchColour>cd");
    ModalAnswer answer(PressOk);
    clickRun();
    ASSERT_TRUE(answer.seen().seen);
    EXPECT_EQ(answer.seen().text, QString::fromUtf8("'clNoSuchColour' は整数ではありません."));
    EXPECT_EQ(answer.seen().icon, QMessageBox::Critical);
    EXPECT_EQ(answer.seen().title, AnsiToQString(Application->Title()));
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled());
    EXPECT_FALSE(MsgOut->FBusy);
    EXPECT_EQ(Form1->Image->Canvas()->Font->Size, 11);

    setMemo("abc");
    ModalAnswer unexpected([](QWidget* w) { w->close(); });
    clickRun();
    EXPECT_FALSE(unexpected.seen().seen);
    EXPECT_GT(changedPixels(picture(), background), 50);
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled());
}

TEST_F(RunCommandTest, OptionsChangedDuringARunApplyToTheNextRun) {
    setMemo("abc<KEY>");
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);
    bool shadowDuringRun = true;
    WhenReady act([] { return MsgOut->FKeyWaiting; },
                  [&] {
                      QTest::mouseClick(Form1->chkShadow, Qt::LeftButton);
                      ASSERT_TRUE(Form1->chkShadow->isChecked());
                      // The box is already checked here, but the engine's field still has the
                      // value written when the run began.
                      shadowDuringRun = MsgOut->FShadow;
                      QTest::mouseClick(Form1->Image, Qt::LeftButton);
                  });
    clickRun();
    ASSERT_TRUE(act.done());
    EXPECT_FALSE(shadowDuringRun);
    // Nobody answers the second run, so its key wait has to be passed over.
    MsgOut->FUseWait = false;
    clickRun();
    EXPECT_TRUE(MsgOut->FShadow);
}

class RunEffectTest : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(RunEffectTest, TheSelectedItemIsTheEffectThatRuns) {
    // Only the two scrolling effects make the engine's planes; they exist during the run.
    const int index = GetParam();
    setMemo("abc<KEY>def");
    Form1->cmbEffect->setCurrentIndex(index);
    bool planes = false;
    WhenReady look([] { return MsgOut->FKeyWaiting; },
                   [&] {
                       // Read during the key wait, because the planes are gone once the run has
                       // ended, as the last check confirms.
                       planes = MsgOut->FColorPlane != nullptr && MsgOut->FMaskPlane != nullptr;
                       QTest::mouseClick(Form1->Image, Qt::LeftButton);
                   });
    clickRun();
    ASSERT_TRUE(look.done()) << "effect " << index;
    // In the order of the list the scrolling effects are items 3 and 5: planes must be there for
    // these two and absent for 0, 1, 2 and 4.
    EXPECT_EQ(planes, index == EFF_LINE_SCROLL || index == EFF_CHAR_SCROLL) << "effect " << index;
    EXPECT_EQ(MsgOut->FColorPlane, nullptr);
}

// The range covers all six items of the effect list, 0 to 5.
INSTANTIATE_TEST_SUITE_P(Effects, RunEffectTest, ::testing::Range(0, 6));

TEST_F(RunCommandTest, EditingTheMemoDuringARunDoesNotChangeTheMessage) {
    setMemo("abc<KEY>");
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);
    WhenReady answer([] { return MsgOut->FKeyWaiting; },
                     [] {
                         // This text would raise a colour error if the run read the memo again, so
                         // a message box would betray it.
                         Form1->memText->setPlainText(QStringLiteral("<clNoSuchColour>"));
                         QTest::mouseClick(Form1->Image, Qt::LeftButton);
                     });
    ModalAnswer unexpected([](QWidget* w) { w->close(); });
    clickRun();
    ASSERT_TRUE(answer.done());
    EXPECT_FALSE(unexpected.seen().seen) << "the running message kept its own text";
}

} // namespace
