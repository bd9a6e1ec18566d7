// Closing the main window: during a run the run ends at once and the window stays until the
// run has returned; the engine is freed once, with the window.
#include "AppTestSupport.h"

#include "desktop/Application.h"

#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <functional>

namespace {

using CloseDuringRunTest = AppTest;

TEST_F(CloseDuringRunTest, ClosingDuringAKeyWaitEndsTheRunAndKeepsTheWindow) {
    setMemo("abc<KEY>def<W100>ghi");
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);
    QPointer<TForm1> window = Form1;
    TMessageOut* const engine = MsgOut;
    bool accepted = true;
    WhenReady closeIt([] { return MsgOut->FKeyWaiting; }, [&] { accepted = Form1->close(); });
    const qint64 ms = timedRun();

    ASSERT_TRUE(closeIt.done());
    EXPECT_FALSE(accepted) << "the window refuses to close under a running message";
    EXPECT_TRUE(Application->Terminated());
    EXPECT_LT(ms, 8000) << "the 10 s wait behind the key wait was never reached";
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(MsgOut, engine) << "the engine lives until the window is destroyed";
    EXPECT_FALSE(MsgOut->FBusy);
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled());

    // What the end of the event loop does: the window goes, and the engine with it.
    delete Form1;
    Form1 = nullptr;
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(MsgOut, nullptr);
}

TEST_F(CloseDuringRunTest, ClosingDuringAScrollingRunEndsItToo) {
    setMemo("a<KEY>b#c#d#e#f#g#h#i#j#k#l#m#n#o#p#q#r#s#t");
    Form1->cmbEffect->setCurrentIndex(EFF_CHAR_SCROLL);
    WhenReady closeIt([] { return MsgOut->FKeyWaiting; }, [] { Form1->close(); });
    clickRun();
    ASSERT_TRUE(closeIt.done());
    EXPECT_FALSE(MsgOut->FBusy);
    EXPECT_EQ(MsgOut->FColorPlane, nullptr);
    EXPECT_EQ(MsgOut->FMaskPlane, nullptr);
}

// Closing in the middle of a pause, and in the middle of a message that is already scrolling:
// the run ends at once, frees what it holds, and the window and the engine go at the end.
TEST_F(CloseDuringRunTest, ClosingDuringAPauseOrAScrollEndsTheRunAtOnce) {
    struct Case {
        const char* name;
        const char* memo;
        int effect;
        // Whether the run stands where the window is to be closed, given the number of times it
        // has slept so far.
        std::function<bool(int sleeps)> ready;
    };
    const Case cases[] = {
        // Nothing before the pause sleeps, so the first sleep is inside it.
        {"pause", "abc<W99>def", EFF_NONE, [](int sleeps) { return MsgOut->FBusy && sleeps > 0; }},
        {"scroll", "1#2#3#4#5#6#7#8#9#10#11#12#13#14#15#16#17#18#19#20<W99>", EFF_LINE_SCROLL,
         [](int) {
             // The box is full and the text has moved up at least once.
             return MsgOut->FBusy && MsgOut->FColorPlane &&
                    MsgOut->FLineTop == MsgOut->FBottom - MsgOut->FTop - LineHeight;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMemo(c.memo);
        Form1->cmbEffect->setCurrentIndex(c.effect);
        const SleepWatch sleeps([] { return MsgOut->FBusy; });
        WhenReady closeIt([&] { return c.ready(sleeps.count()); }, [] { Form1->close(); });
        const qint64 ms = timedRun();
        ASSERT_TRUE(closeIt.done());
        EXPECT_LT(ms, 8000) << "the pause of 9.9 s was cut short";
        EXPECT_FALSE(MsgOut->FBusy);
        EXPECT_EQ(MsgOut->FBackground, nullptr);
        EXPECT_EQ(MsgOut->FColorPlane, nullptr);
        EXPECT_EQ(MsgOut->FMaskPlane, nullptr);
        ResetAfterTerminate();
    }
    QPointer<TForm1> window = Form1;
    delete Form1;
    Form1 = nullptr;
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(MsgOut, nullptr);
}

TEST_F(CloseDuringRunTest, ClosingWhenIdleClosesTheWindowAndEndsTheProgram) {
    QPointer<TForm1> window = Form1;
    EXPECT_TRUE(Form1->close());
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(window.isNull()) << "closing hides; the end of the program destroys";
    EXPECT_NE(MsgOut, nullptr);
}

} // namespace
