// The run as a whole: what Execute leaves behind, refusals, quitting and errors.
#include "EngineSupport.h"

#include "desktop/Application.h"
#include "platform/Gdi.h"
#include "platform/SysUtils.h"

namespace {

// Plays short tagged messages through Execute and checks what is left afterwards: font, brush,
// busy flag, working bitmaps, line heights and pixels. Waits are switched off for each test at
// construction, so a test that needs a key wait or a pause sets FUseWait before it runs. State
// inside a run is sampled from callbacks and timers that fire while Execute has not yet returned.
// White pixels stand for "nothing drawn", which is how the tests tell played text from skipped
// text.
class RunTest : public EngineTest {
protected:
    RunTest() { engine.FUseWait = false; }
    // Works on a copy of the current pixels and stops at the first one that is not opaque white. A
    // rectangle without pixels counts as blank.
    bool blank(const TRect& r) {
        const TPixelImage img = pixels().copy(r);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != 0xFFFFFFFF)
                    return false;
        return true;
    }
};

TEST_F(RunTest, FontAndBrushAfterARun) {
    canvas()->Font->Style = fsItalic;
    // Taken after the italic style is set, so the comparison shows that the caller's own font
    // comes back, not a default one.
    const TFont before = *canvas()->Font;
    // The first text ends with size, bold, colour and italic all still changed, so no closing tag
    // in it can account for the restored font.
    const char* texts[] = {"<+4><B><clRed>x<I>y", "<-20>z#<clBlue>", "", "<N><+99><+99>"};
    for (const char* text : texts)
        for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
            ASSERT_TRUE(engine.Execute(text, effect));
            EXPECT_EQ(*canvas()->Font, before) << text << " effect " << effect;
            EXPECT_EQ(canvas()->Brush->Style, bsClear);
            EXPECT_FALSE(engine.FBusy);
            EXPECT_EQ(engine.FBackground, nullptr);
            EXPECT_EQ(engine.FColorPlane, nullptr);
            EXPECT_EQ(engine.FMaskPlane, nullptr);
        }
}

TEST_F(RunTest, LineHeightsKeepTheLastLinePlayed) {
    ASSERT_TRUE(engine.Execute("A#<+10>B", EFF_KEYWAIT));
    EXPECT_EQ(PrevLineHeight, height("A"));
    // The run has put the font back, so the size B was played in is set by hand before measuring.
    // It has to follow the starting size and the <+10> tag.
    canvas()->Font->Size = 21;
    EXPECT_EQ(LineHeight, height("B"));
}

TEST_F(RunTest, ExecuteIsRefusedDuringARunAndTheRunGoesOn) {
    engine.FUseWait = true;
    bool refused = false;
    bool busyInside = false;
    KeyWaitResponder responder(engine, [&](int) {
        busyInside = engine.FBusy;
        // Called while the outer Execute is still waiting for the key, so this is a nested call.
        refused = !engine.Execute("other", EFF_NONE);
    });
    ASSERT_TRUE(engine.Execute("A<KEY>B", EFF_KEYWAIT));
    EXPECT_TRUE(busyInside);
    EXPECT_TRUE(refused);
    EXPECT_EQ(responder.count(), 1);
    // B lies behind the key wait, so ink here shows that the outer run continued after the
    // refusal.
    EXPECT_FALSE(blank(rectAt(width("A"), 0, width("B"), height("B"))));
}

TEST_F(RunTest, PlanesExistOnlyDuringScrollRuns) {
    engine.FUseWait = true;
    for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
        bool planes = false;
        bool background = false;
        KeyWaitResponder responder(engine, [&](int) {
            // Sampled during the wait, because the pointers are null again once Execute returns.
            planes = engine.FColorPlane && engine.FMaskPlane;
            background = engine.FBackground != nullptr;
        });
        ASSERT_TRUE(engine.Execute("A<KEY>", effect));
        EXPECT_EQ(planes, effect == EFF_LINE_SCROLL || effect == EFF_CHAR_SCROLL) << effect;
        EXPECT_TRUE(background);
        EXPECT_EQ(engine.FColorPlane, nullptr);
    }
}

TEST_F(RunTest, QuittingDuringAKeyWaitEndsTheRun) {
    engine.FUseWait = true;
    for (bool cursor : {false, true}) {
        engine.FShowKeyWaitChar = cursor;
        engine.FBlinkTime = 10;
        const SafetyNet net;
        QTimer quitter;
        QObject::connect(&quitter, &QTimer::timeout, [&] {
            // The timer ticks every millisecond but quits only once the wait has begun, so A is
            // already played.
            if (engine.FKeyWaiting)
                Application->Terminate();
        });
        quitter.start(1);
        EXPECT_TRUE(engine.Execute("A<KEY>B#C#D", EFF_CHAR_KEYWAIT));
        EXPECT_TRUE(Application->Terminated());
        // The flag belongs to the whole application and would otherwise carry over into the next
        // pass.
        Application->ClearTerminated();
        // The wait stays unanswered, and nothing behind it is drawn.
        EXPECT_TRUE(engine.FKeyWaiting);
        EXPECT_FALSE(engine.FBusy);
        // Starts to the right of A and of the cursor's width, since a cursor may still stand
        // there.
        EXPECT_TRUE(blank(rectAt(width("A") + width(engine.FKeyWaitChar), 0, 100, 60)));
        // Left set, it could make the next pass's timer quit before that run reaches its wait.
        engine.FKeyWaiting = false;
        PatBlt(canvas()->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
    }
}

TEST_F(RunTest, QuittingDuringAPauseEndsItAtOnce) {
    engine.FUseWait = true;
    // Once the run sleeps in the pause, which is the first place it sleeps.
    const SleepWatch sleeps([&] { return engine.FBusy; });
    WhenReady quit([&] { return sleeps.count() > 0; }, [] { Application->Terminate(); });
    const long long ms = elapsedMs([&] { EXPECT_TRUE(engine.Execute("<W99>A", EFF_NONE)); });
    Application->ClearTerminated();
    // Unless the quit really fired during the pause, the time and the blank image prove nothing.
    ASSERT_TRUE(quit.done());
    EXPECT_LT(ms, 5000) << "the 9.9 s pause was waited out";
    EXPECT_TRUE(blank(rectAt(0, 0, 50, 40)));
}

TEST_F(RunTest, ColourErrorLeavesTheEngineReusable) {
    canvas()->Font->Size = 13;
    const TFont before = *canvas()->Font;
    for (std::int32_t effect : {EFF_NONE, EFF_CHAR_SCROLL}) {
        try {
            engine.Execute("A<+5><B><clFoo>B", effect);
            // Reached only if Execute returns normally; it records the failure and lets the loop
            // go on.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, sjis("'clFoo' は整数ではありません"));
        }
        EXPECT_FALSE(engine.FBusy);
        EXPECT_EQ(*canvas()->Font, before);
        EXPECT_EQ(engine.FBackground, nullptr);
        EXPECT_EQ(engine.FColorPlane, nullptr);
        // Nothing of the message was shown.
        EXPECT_TRUE(blank(rectAt(0, 0, image.Width(), image.Height())));
    }
    // A normal run after two failed ones shows that no busy state or leftover bitmap blocks the
    // engine.
    EXPECT_TRUE(engine.Execute("A", EFF_NONE));
    EXPECT_FALSE(blank(rectAt(0, 0, width("A"), height("A"))));
}

TEST_F(RunTest, ExecuteWithoutAnImageIsAnError) {
    engine.FImage = nullptr;
    EXPECT_THROW(engine.Execute("A", EFF_NONE), Exception);
    EXPECT_FALSE(engine.FBusy);
}

TEST_F(RunTest, FreeListOfNullDoesNothing) {
    engine.FreeList(nullptr);
    TMsgNode* node = engine.NewNode();
    EXPECT_EQ((NodeRow{node->Kind, node->Value, node->X, node->Start, node->Length}),
              (NodeRow{0, 0, 0, 0, 0}));
    EXPECT_EQ(node->Next, nullptr);
    engine.FreeList(node);
}

} // namespace
