// The state the program starts in: the sample message, the effect, the options, the white
// image, the engine and the hidden value picker.
#include "AppTestSupport.h"

#include "app/MessageText.h"
#include "app/QtTexts.h"
#include "app/SampleMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTranslator>

namespace {

using StartUpTest = AppTest;

// The memo text ends with a line break, yet the list must have six entries, so the break closes
// the sixth line and does not open a seventh.
TEST_F(StartUpTest, MemoHoldsTheSixSampleLinesEachEndedByALineBreak) {
    const QStringList lines = MemoLines(memo());
    // Fatal on purpose: the loop and the checks below index into the list.
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines[i], QString::fromUtf8(SampleMessage[i])) << "line " << i + 1;
    EXPECT_EQ(lines[3], QStringLiteral(" ")) << "the fourth line is one space, not empty";
    EXPECT_TRUE(memo().endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(lines[5].endsWith(QString::fromUtf8("…")));
}

// Filling the memo at start must leave no undo step behind, or the first Ctrl+Z would empty it.
TEST_F(StartUpTest, TheSampleCannotBeUndoneAway) {
    Form1->memText->setFocus();
    QTest::keyClick(Form1->memText, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MemoLines(memo()).size(), 6);
    EXPECT_FALSE(Form1->memText->document()->isUndoAvailable());
}

// Qt's own texts (the colour dialog's, the memo's menu) are Japanese like the program's.
TEST(QtTextsTest, QtsOwnTextsAreJapanese) {
    // The text is fetched while the translator is installed, and the translator is taken out again
    // before the checks, so tests that run later see Qt's texts untouched.
    QTranslator translator;
    ASSERT_TRUE(InstallJapaneseQtTexts(translator));
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCoreApplication::removeTranslator(&translator);
    EXPECT_NE(cancel, QStringLiteral("Cancel"));
    EXPECT_FALSE(cancel.isEmpty());
}

// The tag # stands between lines only: six lines give five tags and none at the end.
TEST_F(StartUpTest, TheSampleMessageIsTheLinesJoinedByLineBreakTags) {
    AnsiString expected;
    for (int i = 0; i < 6; ++i)
        expected += sjis(SampleMessage[i]) + (i < 5 ? "#" : "");
    EXPECT_EQ(BuildMessageText(MemoLines(memo())), expected);
}

// Both the index and the text are checked, so reordering the list of effects shows up here as well
// as a changed default.
TEST_F(StartUpTest, EffectIsCharacterByCharacterWithKeyWaits) {
    EXPECT_EQ(Form1->cmbEffect->currentIndex(), 4);
    EXPECT_EQ(Form1->cmbEffect->currentText(), QStringLiteral("EFF_CHAR_KEYWAIT"));
}

TEST_F(StartUpTest, OnlyTheCursorOptionIsChecked) {
    EXPECT_TRUE(Form1->chkShowKeyWaitChar->isChecked());
    EXPECT_FALSE(Form1->chkEnterKeyWait->isChecked());
    EXPECT_FALSE(Form1->chkShadow->isChecked());
    EXPECT_FALSE(Form1->chkLastKeyWait->isChecked());
}

TEST_F(StartUpTest, ImageIsPlainWhiteAndBackgroundWasNotRead) {
    // The current directory holds a patterned back.bmp: had it been read, the image would
    // show it.
    const QImage bitmap = PictureOf(*Form1->Image);
    ASSERT_EQ(bitmap.size(), QSize(409, 217));
    // Comparing QImages takes their pixel format into account, so the picture is converted to the
    // format of this white reference first.
    QImage white(bitmap.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(bitmap.convertToFormat(QImage::Format_RGB32), white);
    EXPECT_EQ(shown(), white);
}

TEST_F(StartUpTest, ImageCanvasStartsAtSizeElevenWithAClearBrush) {
    TCanvas* canvas = Form1->Image->Canvas();
    EXPECT_EQ(canvas->Font->Size, 11);
    EXPECT_EQ(canvas->Brush->Style, bsClear);
}

// These are the values before any run; a run that needs other ones, such as no waiting, has to set
// them itself.
TEST_F(StartUpTest, EngineExistsWithItsInitialSettings) {
    ASSERT_NE(MsgOut, nullptr);
    EXPECT_FALSE(MsgOut->FBusy);
    EXPECT_TRUE(MsgOut->FWaitEnabled);
    EXPECT_TRUE(MsgOut->FUseWait);
    EXPECT_EQ(MsgOut->FNormalWait, 60);
    EXPECT_EQ(MsgOut->FImage, nullptr) << "the first run sets the image";
}

TEST_F(StartUpTest, ValuePickerExistsButIsHidden) {
    ASSERT_NE(frmFontSetting, nullptr);
    EXPECT_FALSE(frmFontSetting->isVisible());
}

TEST_F(StartUpTest, AllToolButtonsAreEnabled) {
    for (QToolButton* b : Form1->findChildren<QToolButton*>())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

// Uses no fixture, as the test itself must destroy the window. Form1 is cleared by hand because
// delete leaves it dangling, while MsgOut is not touched here: the window's destruction has to
// reset it to null.
TEST(StartUpLifetimeTest, DestroyingTheWindowFreesTheEngine) {
    CurrentDirectory dir;
    Form1 = new TForm1;
    ASSERT_NE(MsgOut, nullptr);
    delete Form1;
    Form1 = nullptr;
    EXPECT_EQ(MsgOut, nullptr);
}

} // namespace
