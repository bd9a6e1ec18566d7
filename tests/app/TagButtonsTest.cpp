// The tag buttons: the seven plain tags, the colour tag through the colour dialog, and the
// size and wait tags through the value picker.
#include "AppTestSupport.h"

#include <QColorDialog>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

namespace {

using TagButtonsTest = AppTest;

// One button with the text it must write in both situations. The selected text is part of the
// third field, so that field shows on which side of it the tags go.
struct PlainCase {
    const char* button;
    const char* alone;    // written at the caret
    const char* selected; // written in place of the selection "abc"
};

// Only bold and italic close the selection, with <N>; the other five put their tag in front and
// leave what follows to it.
const PlainCase plainCases[] = {
    {"spdbtnFontNormal", "<N>", "<N>abc"}, {"spdbtnBold", "<B>", "<B>abc<N>"},
    {"spdbtnItalic", "<I>", "<I>abc<N>"},  {"spdbtnKey", "<KEY>", "<KEY>abc"},
    {"spdbtnFast", "<FAST>", "<FAST>abc"}, {"spdbtnNormal", "<NORMAL>", "<NORMAL>abc"},
    {"spdbtnSlow", "<SLOW>", "<SLOW>abc"},
};

class PlainTagTest : public AppTest, public ::testing::WithParamInterface<PlainCase> {
protected:
    // Looks the button up by object name because the parameter is plain text; a renamed button
    // makes this return null.
    QToolButton* button() {
        return Form1->findChild<QToolButton*>(QString::fromLatin1(GetParam().button));
    }
};

// The caret stands between "x" and "a". For <B> the memo becomes "x<B>abcy" and the caret moves
// from 1 to 4, so typing goes on behind the tag.
TEST_P(PlainTagTest, WithNothingSelectedInsertsTheTagAtTheCaret) {
    setMemo("xabcy");
    placeCaret(1);
    QTest::mouseClick(button(), Qt::LeftButton);
    const QString tag = QString::fromLatin1(GetParam().alone);
    EXPECT_EQ(memo(), "x" + tag + "abcy");
    EXPECT_EQ(Form1->memText->textCursor().position(), 1 + tag.size()) << "caret behind the tag";
    EXPECT_FALSE(Form1->memText->textCursor().hasSelection());
}

// Positions 1 to 4 cover "abc". For bold the memo becomes "x<B>abc<N>y" with the caret at 10,
// behind the closing tag, and nothing stays selected that the next key press could overwrite.
TEST_P(PlainTagTest, WithASelectionWritesTheTagAroundIt) {
    setMemo("xabcy");
    select(1, 4);
    QTest::mouseClick(button(), Qt::LeftButton);
    const QString written = QString::fromLatin1(GetParam().selected);
    EXPECT_EQ(memo(), "x" + written + "y");
    EXPECT_EQ(Form1->memText->textCursor().position(), 1 + written.size());
    EXPECT_FALSE(Form1->memText->textCursor().hasSelection());
}

// The opening tag, the kept text and the closing tag must form one undo step. If they were
// separate edits, a single undo would leave half a pair of tags in the memo.
TEST_P(PlainTagTest, OneClickIsOneEditThatUndoRemoves) {
    setMemo("xabcy");
    select(1, 4);
    QTest::mouseClick(button(), Qt::LeftButton);
    Form1->memText->undo();
    EXPECT_EQ(memo(), QStringLiteral("xabcy"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, PlainTagTest, ::testing::ValuesIn(plainCases));

TEST_F(TagButtonsTest, ASelectionOverSeveralLinesStaysWholeBetweenTheTags) {
    setMemo("x\nab\ncd\ny");
    // Each line break counts as one position, so 2 to 7 takes in the break between the two lines
    // but not the one after "cd".
    select(2, 7); // "ab\ncd"
    QTest::mouseClick(Form1->spdbtnBold, Qt::LeftButton);
    EXPECT_EQ(memo(), QStringLiteral("x\n<B>ab\ncd<N>\ny"));
}

// Positions count characters, not bytes: 0 to 2 is both kanji.
TEST_F(TagButtonsTest, JapaneseSelectionIsKeptAsItIs) {
    setMemo("太字です");
    select(0, 2);
    QTest::mouseClick(Form1->spdbtnBold, Qt::LeftButton);
    EXPECT_EQ(memo(), QString::fromUtf8("<B>太字<N>です"));
}

// --- The colour button.

// Answers the colour dialog with colour, after noting the colour it proposed.
std::function<void(QWidget*)> chooseColour(QColor colour, QColor* proposed) {
    // Runs later, while the dialog is open, so the colour is captured by value; the pointer must
    // stay valid until then. A failed ASSERT leaves only this function, which is why the tests
    // also check that the dialog was seen.
    return [colour, proposed](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Has to be read before the new colour is set, or it would record the answer and not the
        // proposal.
        if (proposed)
            *proposed = dialog->currentColor();
        dialog->setCurrentColor(colour);
        dialog->accept();
    };
}

// The hex form puts red in the lowest byte and blue in the third: QColor(255, 128, 0) becomes
// 0x000080FF and QColor(1, 2, 3) becomes 0x00030201. Colours with a name are written by that name.
struct ColourCase {
    QColor colour;
    const char* tag;
};

class ColourTagTest : public AppTest, public ::testing::WithParamInterface<ColourCase> {};

// The tag goes in front of the selection with nothing to close it, so red gives "x<clRed>abcy".
TEST_P(ColourTagTest, WritesTheColourAsANameOrInHex) {
    setMemo("xabcy");
    select(1, 4);
    // Set up before the click, because the click opens a modal dialog and does not return until
    // something has closed it.
    ModalAnswer answer(chooseColour(GetParam().colour, nullptr));
    QTest::mouseClick(Form1->spdbtnColor, Qt::LeftButton);
    ASSERT_TRUE(answer.seen().seen);
    EXPECT_EQ(memo(), "x" + QString::fromLatin1(GetParam().tag) + "abcy");
    EXPECT_FALSE(Form1->memText->textCursor().hasSelection());
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourTagTest,
                         ::testing::Values(ColourCase{QColor(255, 0, 0), "<clRed>"},
                                           ColourCase{QColor(255, 128, 0), "<0x000080FF>"},
                                           ColourCase{QColor(0, 0, 255), "<clBlue>"},
                                           ColourCase{QColor(0, 0, 0), "<clBlack>"},
                                           ColourCase{QColor(128, 0, 128), "<clPurple>"},
                                           ColourCase{QColor(1, 2, 3), "<0x00030201>"}));

// Three openings in one test, since the remembered colour lives from one to the next: black is
// proposed first, then red, and red again after a cancelled green. Each answer has a block of its
// own, so it is gone before the next one is set up.
TEST_F(TagButtonsTest, ColourDialogProposesBlackFirstThenTheLastColourChosen) {
    setMemo("");
    QColor proposed;
    {
        ModalAnswer answer(chooseColour(QColor(255, 0, 0), &proposed));
        QTest::mouseClick(Form1->spdbtnColor, Qt::LeftButton);
        ASSERT_TRUE(answer.seen().seen);
    }
    EXPECT_EQ(proposed, QColor(0, 0, 0));
    EXPECT_EQ(memo(), QStringLiteral("<clRed>")) << "the tag alone at the caret";

    // A cancelled dialog writes nothing and forgets nothing.
    {
        ModalAnswer answer([&](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            proposed = dialog->currentColor();
            // Green is set and then rejected, so it would show up in the memo or in the next
            // proposal if cancelling stored anything.
            dialog->setCurrentColor(QColor(0, 255, 0));
            dialog->reject();
        });
        QTest::mouseClick(Form1->spdbtnColor, Qt::LeftButton);
        ASSERT_TRUE(answer.seen().seen);
    }
    EXPECT_EQ(proposed, QColor(255, 0, 0));
    EXPECT_EQ(memo(), QStringLiteral("<clRed>"));

    {
        ModalAnswer answer(chooseColour(QColor(0, 0, 255), &proposed));
        QTest::mouseClick(Form1->spdbtnColor, Qt::LeftButton);
        ASSERT_TRUE(answer.seen().seen);
    }
    // Still red, the last colour accepted, and not the green of the cancelled dialog.
    EXPECT_EQ(proposed, QColor(255, 0, 0));
    // Nothing moved the caret in between, so the second tag lands directly behind the first.
    EXPECT_EQ(memo(), QStringLiteral("<clRed><clBlue>"));
}

// --- The size and wait buttons.

enum class Answer { Ok, Enter, Cancel, Escape, CloseBox };

// The answer has a default so that a table row can give the moves alone: {3} is three presses to
// the right, then OK.
struct Pick {
    int moves; // key presses to the right (positive) or to the left (negative)
    Answer answer = Answer::Ok;
};

// Answers the value picker: moves its bar with the arrow keys as a user does, then closes it.
// Records the dialog's top-left corner and caption.
std::function<void(QWidget*)> answerPicker(Pick pick, QPoint* at = nullptr,
                                           QString* caption = nullptr) {
    // The pick is copied because this runs after answerPicker has returned. The two pointers are
    // optional, and what they point to must outlive the dialog.
    return [pick, at, caption](QWidget* w) {
        ASSERT_EQ(w, frmFontSetting);
        // The corner and the caption are read before any key press, while the dialog is still
        // open.
        if (at)
            *at = frmFontSetting->frameGeometry().topLeft();
        if (caption)
            *caption = frmFontSetting->windowTitle();
        const Qt::Key key = pick.moves > 0 ? Qt::Key_Right : Qt::Key_Left;
        // One press moves the bar by one and the bar stops at its end, so twelve presses to the
        // left give -10. With no moves the loop does nothing, whichever key was chosen.
        for (int i = 0; i < std::abs(pick.moves); ++i)
            QTest::keyClick(frmFontSetting->TrackBar, key);
        // Enter and Escape go to the bar, not to a button, so they test that the dialog itself
        // reacts to them wherever the focus is.
        switch (pick.answer) {
        case Answer::Ok:
            QTest::mouseClick(frmFontSetting->btnOk, Qt::LeftButton);
            break;
        case Answer::Enter:
            QTest::keyClick(frmFontSetting->TrackBar, Qt::Key_Return);
            break;
        case Answer::Cancel:
            QTest::mouseClick(frmFontSetting->BitBtn1, Qt::LeftButton);
            break;
        case Answer::Escape:
            QTest::keyClick(frmFontSetting->TrackBar, Qt::Key_Escape);
            break;
        case Answer::CloseBox:
            frmFontSetting->close();
            break;
        }
    };
}

// The written text includes "abc" when it was selected. A row that changes nothing therefore has
// "abc" with a selection and an empty string without one.
struct ValueTagCase {
    const char* button;
    Pick pick;
    bool select;         // "abc" selected, or the caret after "x"
    const char* written; // what stands between "x" and "y"
};

class ValueTagTest : public AppTest, public ::testing::WithParamInterface<ValueTagCase> {};

// A selection of "abc" with three moves to the right gives "x<+3>abc<-3>y"; the caret alone with
// two moves gives "x<+2>abcy".
TEST_P(ValueTagTest, WritesTheTagOfThePickedValue) {
    const ValueTagCase& c = GetParam();
    setMemo("xabcy");
    if (c.select)
        select(1, 4);
    else
        placeCaret(1);
    ModalAnswer answer(answerPicker(c.pick));
    QTest::mouseClick(Form1->findChild<QToolButton*>(QString::fromLatin1(c.button)),
                      Qt::LeftButton);
    ASSERT_TRUE(answer.seen().seen);
    EXPECT_FALSE(answer.forced());
    const QString expected = QString::fromLatin1(c.written);
    // With a selection, "abc" already stands in the expected text and only "y" follows; with the
    // caret alone, "abc" is still in place behind the tag.
    EXPECT_EQ(memo(), "x" + expected + (c.select ? "y" : "abcy"));
    EXPECT_FALSE(frmFontSetting->isVisible());
}

// Around a selection, the closing tag has the opposite sign, so the size returns to what it was:
// <-4> is closed by <+4>. A value of zero writes nothing, whether it was confirmed or comes from
// cancelling.
INSTANTIATE_TEST_SUITE_P(
    Size, ValueTagTest,
    ::testing::Values(ValueTagCase{"spdbtnFontSize", {3}, true, "<+3>abc<-3>"},
                      ValueTagCase{"spdbtnFontSize", {1}, true, "<+1>abc<-1>"},
                      ValueTagCase{"spdbtnFontSize", {-4}, true, "<-4>abc<+4>"},
                      ValueTagCase{"spdbtnFontSize", {-10}, true, "<-10>abc<+10>"},
                      ValueTagCase{"spdbtnFontSize", {-12}, true, "<-10>abc<+10>"},
                      ValueTagCase{"spdbtnFontSize", {2}, false, "<+2>"},
                      ValueTagCase{"spdbtnFontSize", {-3}, false, "<-3>"},
                      ValueTagCase{"spdbtnFontSize", {0}, true, "abc"},
                      ValueTagCase{"spdbtnFontSize", {5, Answer::Cancel}, true, "abc"},
                      ValueTagCase{"spdbtnFontSize", {5, Answer::Escape}, false, ""},
                      ValueTagCase{"spdbtnFontSize", {5, Answer::CloseBox}, false, ""},
                      ValueTagCase{"spdbtnFontSize", {6, Answer::Enter}, false, "<+6>"}));

// A wait has no closing tag. The bar starts at its lower end of zero here, so three presses to the
// left change nothing and no tag is written.
INSTANTIATE_TEST_SUITE_P(
    Wait, ValueTagTest,
    ::testing::Values(ValueTagCase{"spdbtnWaitTime", {20}, true, "<W20>abc"},
                      ValueTagCase{"spdbtnWaitTime", {15}, false, "<W15>"},
                      ValueTagCase{"spdbtnWaitTime", {1}, true, "<W1>abc"},
                      ValueTagCase{"spdbtnWaitTime", {-3}, true, "abc"},
                      ValueTagCase{"spdbtnWaitTime", {0}, false, ""},
                      ValueTagCase{"spdbtnWaitTime", {7, Answer::Cancel}, true, "abc"},
                      ValueTagCase{"spdbtnWaitTime", {7, Answer::Escape}, false, ""}));

// Cancelling is enough, because only the state at opening matters; the mode can still be read
// after the dialog has closed.
TEST_F(TagButtonsTest, PickerOpensBesideItsButtonInTheRightMode) {
    QPoint sizeAt, waitAt;
    QString sizeCaption, waitCaption;
    {
        ModalAnswer answer(answerPicker({0, Answer::Cancel}, &sizeAt, &sizeCaption));
        QTest::mouseClick(Form1->spdbtnFontSize, Qt::LeftButton);
        ASSERT_TRUE(answer.seen().seen);
    }
    EXPECT_EQ(frmFontSetting->Mode, 1);
    {
        ModalAnswer answer(answerPicker({0, Answer::Cancel}, &waitAt, &waitCaption));
        QTest::mouseClick(Form1->spdbtnWaitTime, Qt::LeftButton);
        ASSERT_TRUE(answer.seen().seen);
    }
    EXPECT_EQ(frmFontSetting->Mode, 2);
    // Both sides are outer corners, frame included, so the offset does not depend on the window
    // frame. The wait button's picker opens 32 pixels further right.
    EXPECT_EQ(sizeAt, Form1->pos() + QPoint(144, 248));
    EXPECT_EQ(waitAt, sizeAt + QPoint(32, 0));
    EXPECT_EQ(sizeCaption, QString::fromUtf8("フォントサイズ変更"));
    EXPECT_EQ(waitCaption, QString::fromUtf8("ウェイトタイム設定"));
}

TEST_F(TagButtonsTest, TagButtonsWorkInTheMiddleOfARun) {
    setMemo("abc<KEY>");
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);
    // Set up before the run starts, since it has to act inside the run, at the key wait.
    WhenReady act([] { return MsgOut->FKeyWaiting; },
                  [] {
                      // Puts the caret behind <KEY>, so the new tag is appended and does not land
                      // wherever the caret was.
                      Form1->memText->moveCursor(QTextCursor::End);
                      QTest::mouseClick(Form1->spdbtnFast, Qt::LeftButton);
                      // Answers the key wait, without which the run would not end.
                      QTest::mouseClick(Form1->Image, Qt::LeftButton);
                  });
    clickRun();
    ASSERT_TRUE(act.done());
    EXPECT_EQ(memo(), QStringLiteral("abc<KEY><FAST>"));
}

} // namespace
