// The value picker on its own: modes, captions, ranges, labels, placement and results.
#include "AppTestSupport.h"

#include "desktop/Application.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

namespace {

// Creates the picker alone, without the main window. Tests go through pick(), which opens the
// dialog, lets the test move and close it from inside, keeps what was visible in shown and returns
// the result.
class ValuePickerTest : public ::testing::Test {
protected:
    // The global and the fixture's pointer name the same object; TearDown deletes it once and
    // clears the global, so nothing is left dangling for the next test.
    void SetUp() override { frmFontSetting = picker = new TfrmFontSetting; }
    void TearDown() override {
        delete picker;
        frmFontSetting = nullptr;
        // One test terminates the application, and that state would otherwise carry over into the
        // tests after it.
        if (Application->Terminated())
            ResetAfterTerminate();
    }

    // What the dialog showed when it opened, and once the bar had been moved.
    struct Shown {
        QString caption;
        // The position starts at 99, outside the range of either mode, so a check for 0 cannot
        // pass when the dialog was never read.
        int minimum = 0, maximum = 0, position = 99;
        QString openLabel, movedLabel;
        QPoint corner;
        bool visible = false;
    };

    // Picks with the bar moved by moves key presses (End and Home when far is set) and the
    // dialog closed by close.
    int pick(int mode, std::function<void()> move, std::function<void()> close,
             QPoint at = {300, 200}) {
        // Set before Pick, which opens the dialog with the caption and range of this mode.
        picker->Mode = mode;
        // Runs while Pick is blocked on the open dialog. The order matters: the opening state is
        // read first, then the bar is moved, then the label is read again, and closing comes last
        // because it ends Pick.
        ModalAnswer answer([&](QWidget* w) {
            ASSERT_EQ(w, picker);
            shown.visible = picker->isVisible();
            shown.caption = picker->windowTitle();
            shown.minimum = picker->TrackBar->minimum();
            shown.maximum = picker->TrackBar->maximum();
            shown.position = picker->TrackBar->value();
            shown.openLabel = picker->lblValue->text();
            shown.corner = picker->frameGeometry().topLeft();
            move();
            shown.movedLabel = picker->lblValue->text();
            close();
        });
        const int result = picker->Pick(at.x(), at.y());
        EXPECT_TRUE(answer.seen().seen);
        EXPECT_FALSE(answer.forced());
        EXPECT_FALSE(picker->isVisible()) << "the dialog is shown only inside Pick";
        return result;
    }

    // Keys go to the bar, also those meant for the dialog, such as Escape and Return.
    void keys(Qt::Key key, int n = 1) {
        for (int i = 0; i < n; ++i)
            QTest::keyClick(picker->TrackBar, key);
    }
    void ok() { QTest::mouseClick(picker->btnOk, Qt::LeftButton); }

    TfrmFontSetting* picker = nullptr;
    Shown shown;
};

// Checks the form as constructed, before any Pick: the mode is still 0 and the label empty, though
// caption and range are already those of mode 1. Equal minimum and maximum sizes keep the user
// from resizing it.
TEST_F(ValuePickerTest, FormIsLaidOutAsItsDescription) {
    EXPECT_EQ(picker->objectName(), QStringLiteral("frmFontSetting"));
    EXPECT_EQ(picker->size(), QSize(295, 94));
    EXPECT_EQ(picker->minimumSize(), picker->maximumSize());
    EXPECT_EQ(picker->TrackBar->geometry(), QRect(8, 16, 281, 45));
    EXPECT_EQ(picker->TrackBar->orientation(), Qt::Horizontal);
    EXPECT_EQ(picker->TrackBar->tickPosition(), QSlider::TicksAbove);
    EXPECT_EQ(picker->TrackBar->tickInterval(), 2);
    EXPECT_EQ(picker->TrackBar->pageStep(), 1);
    EXPECT_EQ(picker->TrackBar->minimum(), -10);
    EXPECT_EQ(picker->TrackBar->maximum(), 10);
    EXPECT_EQ(picker->TrackBar->value(), 0);
    EXPECT_EQ(picker->lblValue->pos(), QPoint(24, 68));
    EXPECT_TRUE(picker->lblValue->text().isEmpty());
    EXPECT_EQ(picker->lblValue->font().pixelSize(), 15);
    EXPECT_EQ(picker->font().pixelSize(), 12);
    EXPECT_EQ(picker->btnOk->geometry(), QRect(120, 64, 75, 25));
    EXPECT_EQ(picker->btnOk->text(), QStringLiteral("OK"));
    EXPECT_TRUE(picker->btnOk->isDefault());
    EXPECT_EQ(picker->BitBtn1->geometry(), QRect(200, 64, 75, 25));
    EXPECT_EQ(picker->BitBtn1->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    EXPECT_EQ(picker->windowTitle(), QString::fromUtf8("フォントサイズ変更"));
    EXPECT_EQ(picker->Mode, 0);
    EXPECT_FALSE(picker->windowFlags() & Qt::WindowMinMaxButtonsHint);
    // The tab order, leaving out the label, which takes no focus.
    const auto nextStop = [](QWidget* w) {
        // Moves on at least once, so it does not return the starting widget at once. The focus
        // chain is a ring, which is why the last button leads back to the bar.
        do {
            w = w->nextInFocusChain();
        } while (w->focusPolicy() == Qt::NoFocus);
        return w;
    };
    EXPECT_EQ(nextStop(picker->TrackBar), picker->btnOk);
    EXPECT_EQ(nextStop(picker->btnOk), picker->BitBtn1);
    EXPECT_EQ(nextStop(picker->BitBtn1), picker->TrackBar);
}

// Confirming the untouched bar gives the same 0 as cancelling, so a caller cannot tell the two
// apart.
TEST_F(ValuePickerTest, OkAtOnceGivesZeroInEitherMode) {
    for (int mode : {1, 2}) {
        EXPECT_EQ(pick(
                      mode, [] {}, [&] { ok(); }),
                  0)
            << "mode " << mode;
        EXPECT_EQ(shown.position, 0);
    }
}

// The label shows the position in the form of its mode, while the result is the bare position: in
// mode 2 a position of 15 reads "1.5s" and gives 15.
struct LabelCase {
    int mode;
    Qt::Key key;
    int presses;
    const char* label;
    int result;
};

class ValuePickerLabelTest : public ValuePickerTest,
                             public ::testing::WithParamInterface<LabelCase> {};

// The label is read after the keys but before OK, so it must have followed the bar while the
// dialog was open.
TEST_P(ValuePickerLabelTest, LabelFollowsTheBarAndOkGivesItsPosition) {
    const LabelCase& c = GetParam();
    const int result = pick(
        c.mode, [&] { keys(c.key, c.presses); }, [&] { ok(); });
    EXPECT_EQ(shown.movedLabel, QString::fromLatin1(c.label));
    EXPECT_EQ(result, c.result);
}

// Page Up moves by one like an arrow key, as the page step is 1. In mode 2 the bar starts at its
// minimum, so Left leaves it at 0.
INSTANTIATE_TEST_SUITE_P(Modes, ValuePickerLabelTest,
                         ::testing::Values(LabelCase{1, Qt::Key_Home, 1, "-10", -10},
                                           LabelCase{1, Qt::Key_End, 1, "+10", 10},
                                           LabelCase{1, Qt::Key_Right, 7, "+7", 7},
                                           LabelCase{1, Qt::Key_Left, 3, "-3", -3},
                                           LabelCase{1, Qt::Key_Left, 1, "-1", -1},
                                           LabelCase{1, Qt::Key_PageUp, 2, "+2", 2},
                                           LabelCase{2, Qt::Key_End, 1, "2.0s", 20},
                                           LabelCase{2, Qt::Key_Right, 7, "0.7s", 7},
                                           LabelCase{2, Qt::Key_Right, 15, "1.5s", 15},
                                           LabelCase{2, Qt::Key_Right, 10, "1.0s", 10},
                                           LabelCase{2, Qt::Key_Left, 4, "0.0s", 0}));

// Where the style draws the bar's handle.
QRect handleRect(QSlider* slider) {
    // Built by hand from the slider's public properties, since QSlider's own function for filling
    // this option is protected. The style needs the range, position and ticks to place the handle.
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.state |= QStyle::State_Horizontal;
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.singleStep = slider->singleStep();
    opt.pageStep = slider->pageStep();
    opt.tickPosition = slider->tickPosition();
    opt.tickInterval = slider->tickInterval();
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle,
                                           slider);
}

TEST_F(ValuePickerTest, DraggingTheHandleWithTheMouseUpdatesTheLabel) {
    const int result = pick(
        1,
        [&] {
            QSlider* bar = picker->TrackBar;
            // The press must hit the handle itself; a press on the groove would move the bar by a
            // step and not start a drag.
            const QPoint grip = handleRect(bar).center();
            QTest::mousePress(bar, Qt::LeftButton, {}, grip);
            // Dragging to the last pixel goes past the end of the handle's travel, so the bar has
            // to stop at its maximum of 10.
            QTest::mouseMove(bar, QPoint(bar->width() - 1, grip.y()));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 1, grip.y()));
        },
        [&] { ok(); });
    EXPECT_EQ(result, 10);
    EXPECT_EQ(shown.movedLabel, QStringLiteral("+10"));
}

TEST_F(ValuePickerTest, TheMouseWheelMovesTheBarLikeTheKeys) {
    const int result = pick(
        2,
        [&] {
            QSlider* bar = picker->TrackBar;
            const QPoint at = handleRect(bar).center();
            // An angle of 120 is one notch of a common wheel, turned away from the user.
            QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &wheel);
        },
        [&] { ok(); });
    // How far one notch moves the bar depends on scroll settings, so only the direction is fixed.
    // The label is derived from the result, which holds for values of 1 to 9.
    EXPECT_GT(result, 0);
    EXPECT_EQ(shown.movedLabel, "0." + QString::number(result) + "s");
}

// In each half, the first pick leaves the bar at the far end of the other mode, so the second
// proves that opening resets the range, position and label. Every pick overwrites shown, so the
// checks concern the latest one.
TEST_F(ValuePickerTest, EachModeOpensWithItsCaptionRangeAndLabel) {
    pick(
        1, [&] { keys(Qt::Key_End); }, [&] { ok(); });
    pick(
        2, [] {}, [&] { ok(); });
    EXPECT_EQ(shown.caption, QString::fromUtf8("ウェイトタイム設定"));
    EXPECT_EQ(shown.minimum, 0);
    EXPECT_EQ(shown.maximum, 20);
    EXPECT_EQ(shown.position, 0);
    EXPECT_EQ(shown.openLabel, QStringLiteral("0.0s"));

    pick(
        2, [&] { keys(Qt::Key_End); }, [&] { ok(); });
    pick(
        1, [] {}, [&] { ok(); });
    EXPECT_EQ(shown.caption, QString::fromUtf8("フォントサイズ変更"));
    EXPECT_EQ(shown.minimum, -10);
    EXPECT_EQ(shown.maximum, 10);
    EXPECT_EQ(shown.position, 0);
    EXPECT_EQ(shown.openLabel, QStringLiteral("+0"));
}

// A mode other than 1 and 2 resets nothing: the bar still stands at 4 from the wait picker, and OK
// returns that 4.
TEST_F(ValuePickerTest, AnotherModeKeepsTheCaptionAndRangeOfTheLastUse) {
    pick(
        2, [&] { keys(Qt::Key_Right, 4); }, [&] { ok(); });
    const int result = pick(
        7, [] {}, [&] { ok(); });
    EXPECT_EQ(shown.caption, QString::fromUtf8("ウェイトタイム設定"));
    EXPECT_EQ(shown.minimum, 0);
    EXPECT_EQ(shown.maximum, 20);
    EXPECT_EQ(shown.openLabel, QStringLiteral("0.4s")) << "the label keeps its text";
    EXPECT_EQ(result, 4);
}

class ValuePickerCancelTest : public ValuePickerTest, public ::testing::WithParamInterface<int> {};

// The bar goes to its end first, so the position is 10 or 20 and the 0 can only come from the way
// the dialog was closed.
TEST_P(ValuePickerCancelTest, CancelEscapeAndTheCloseBoxGiveZero) {
    // The order of this list is what the test parameter 0 to 2 selects.
    const std::function<void()> closers[] = {
        [&] { QTest::mouseClick(picker->BitBtn1, Qt::LeftButton); },
        [&] { keys(Qt::Key_Escape); },
        [&] { picker->close(); },
    };
    for (int mode : {1, 2}) {
        EXPECT_EQ(pick(
                      mode, [&] { keys(Qt::Key_End); }, closers[GetParam()]),
                  0);
        // Guards the check above: had the keys not reached the bar, a 0 would prove nothing.
        EXPECT_NE(shown.movedLabel, shown.openLabel) << "the bar had moved";
    }
}

INSTANTIATE_TEST_SUITE_P(Closers, ValuePickerCancelTest, ::testing::Range(0, 3));

// Qt has separate codes for the main key, Return, and the one on the keypad, Enter; each is tried
// once.
TEST_F(ValuePickerTest, EnterConfirmsLikeOk) {
    EXPECT_EQ(pick(
                  1, [&] { keys(Qt::Key_Right, 2); }, [&] { keys(Qt::Key_Return); }),
              2);
    EXPECT_EQ(pick(
                  2, [&] { keys(Qt::Key_Right, 3); }, [&] { keys(Qt::Key_Enter); }),
              3);
}

// Pick takes screen coordinates for the corner of the frame, not of the area inside it; the
// screen's origin is tried too.
TEST_F(ValuePickerTest, OuterTopLeftCornerStandsAtTheGivenPoint) {
    for (const QPoint at : {QPoint(300, 200), QPoint(17, 433), QPoint(0, 0)}) {
        pick(
            1, [] {}, [&] { ok(); }, at);
        EXPECT_TRUE(shown.visible);
        EXPECT_EQ(shown.corner, at);
    }
}

// The label follows the user's moves only. After setValue(5) it still reads "+0" until UpdateLabel
// is called, so code that sets the bar has to call that as well. The key press after setValue(-2)
// moves the bar to -3 and refreshes the label.
TEST_F(ValuePickerTest, PositionSetFromCodeDoesNotRunTheChangeHandler) {
    pick(
        1,
        [&] {
            picker->TrackBar->setValue(5);
            EXPECT_EQ(picker->lblValue->text(), QStringLiteral("+0"));
            picker->UpdateLabel();
            EXPECT_EQ(picker->lblValue->text(), QStringLiteral("+5"));
            picker->TrackBar->setValue(-2);
            keys(Qt::Key_Left);
        },
        [&] { ok(); });
    EXPECT_EQ(shown.movedLabel, QStringLiteral("-3")) << "a user's move does run it";
}

// Terminating must end the open Pick by itself, and the 10 on the bar must not come back as if it
// had been confirmed.
TEST_F(ValuePickerTest, TerminatingTheApplicationWhileOpenGivesZero) {
    const int result = pick(
        1, [&] { keys(Qt::Key_End); }, [] { Application->Terminate(); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(picker->isVisible());
}

} // namespace
