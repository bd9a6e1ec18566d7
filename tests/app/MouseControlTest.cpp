// The image's mouse handlers: a held button hurries timed waits, a press answers a key wait.
#include "AppTestSupport.h"

#include <QComboBox>
#include <QTest>

namespace {

using MouseControlTest = AppTest;

class MouseButtonTest : public AppTest, public ::testing::WithParamInterface<Qt::MouseButton> {};

TEST_P(MouseButtonTest, PressAndReleaseFlipTheWaitFlagWhenNothingRuns) {
    const Qt::MouseButton button = GetParam();
    QTest::mousePress(Form1->Image, button, {}, QPoint(3, 4));
    EXPECT_FALSE(MsgOut->FWaitEnabled);
    EXPECT_FALSE(MsgOut->FKeyWaiting);
    QTest::mouseRelease(Form1->Image, button, {}, QPoint(400, 210));
    EXPECT_TRUE(MsgOut->FWaitEnabled);
}

TEST_P(MouseButtonTest, APressAnswersAKeyWaitWithoutHurryingWhatFollows) {
    MsgOut->FKeyWaiting = true;
    QTest::mousePress(Form1->Image, GetParam(), {}, QPoint(200, 100));
    EXPECT_FALSE(MsgOut->FKeyWaiting);
    EXPECT_TRUE(MsgOut->FWaitEnabled);
    QTest::mouseRelease(Form1->Image, GetParam());
    EXPECT_TRUE(MsgOut->FWaitEnabled);
}

INSTANTIATE_TEST_SUITE_P(EveryButton, MouseButtonTest,
                         ::testing::Values(Qt::LeftButton, Qt::RightButton, Qt::MiddleButton));

TEST_F(MouseControlTest, AHeldButtonPassesEveryTimedWaitThatBegins) {
    // Forty character waits of 60 ms and a 20 s wait: pressed as soon as the run has begun and
    // held, the message is drawn without them.
    setMemo("<W1>abcdefghijklmnopqrstuvwxyzabcdefghijklmn<W200>x");
    Form1->cmbEffect->setCurrentIndex(EFF_CHAR_KEYWAIT);
    Form1->chkShowKeyWaitChar->setChecked(false);
    WhenReady press([] { return MsgOut->FBusy; },
                    [] { QTest::mousePress(Form1->Image, Qt::LeftButton, {}, QPoint(10, 10)); });
    const qint64 ms = timedRun();
    ASSERT_TRUE(press.done());
    EXPECT_LT(ms, 10000) << "the 20 s wait passed at once";
    EXPECT_FALSE(MsgOut->FWaitEnabled) << "still held";
    QTest::mouseRelease(Form1->Image, Qt::LeftButton);
    EXPECT_TRUE(MsgOut->FWaitEnabled);
}

TEST_F(MouseControlTest, AfterTheReleaseThePaceIsNormalAgain) {
    setMemo("a<W1>b<KEY>c<W4>d");
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);
    // Held during the first wait, released before the key wait is answered: the 0.4 s wait
    // after the key wait is waited out.
    WhenReady press([] { return MsgOut->FBusy; },
                    [] { QTest::mousePress(Form1->Image, Qt::LeftButton); });
    TickStopwatch sinceAnswer;
    WhenReady answer([&] { return press.done() && MsgOut->FKeyWaiting; },
                     [&] {
                         QTest::mouseRelease(Form1->Image, Qt::LeftButton);
                         QTest::mouseClick(Form1->Image, Qt::LeftButton);
                         sinceAnswer.restart();
                     });
    clickRun();
    ASSERT_TRUE(press.done());
    ASSERT_TRUE(answer.done());
    EXPECT_GE(sinceAnswer.elapsed(), 400u);
}

TEST_F(MouseControlTest, APressAnswersTheKeyWaitAndTheTextAfterItKeepsItsPace) {
    setMemo("ab<KEY>cd<W4>e");
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);
    TickStopwatch sinceAnswer;
    bool waitingWhenAnswered = false;
    WhenReady answer([] { return MsgOut->FKeyWaiting; },
                     [&] {
                         waitingWhenAnswered = MsgOut->FKeyWaiting;
                         // Pressed and held: the wait tag behind the key wait still waits.
                         QTest::mousePress(Form1->Image, Qt::LeftButton);
                         sinceAnswer.restart();
                     });
    clickRun();
    ASSERT_TRUE(answer.done());
    EXPECT_TRUE(waitingWhenAnswered);
    EXPECT_GE(sinceAnswer.elapsed(), 400u);
    EXPECT_FALSE(MsgOut->FKeyWaiting);
    EXPECT_TRUE(MsgOut->FWaitEnabled) << "the press answered a key wait";
    QTest::mouseRelease(Form1->Image, Qt::LeftButton);
}

TEST_F(MouseControlTest, EveryKeyWaitOfTheSampleMessageIsAnsweredByAPress) {
    // Tiny speeds keep the sample message quick; its key waits still need a press each.
    MsgOut->FDefaultWait = MsgOut->FNormalWait = MsgOut->FFastWait = MsgOut->FSlowWait = 0;
    int presses = 0;
    const SafetyNet net;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (MsgOut->FKeyWaiting) {
            ++presses;
            QTest::mouseClick(Form1->Image, Qt::LeftButton);
        }
    });
    clicker.start(5);
    const qint64 ms = timedRun(); // the sample message has a 1 s wait tag
    clicker.stop();
    EXPECT_GE(presses, 2);
    EXPECT_GE(ms, 1000);
    EXPECT_FALSE(MsgOut->FBusy);
}

} // namespace
