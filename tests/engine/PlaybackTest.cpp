// Playback: what runs look like on the pixels, and how waits behave.
#include "EngineSupport.h"
#include "PixelSets.h"

#include "desktop/ImageWidget.h"
#include "platform/Gdi.h"

#include <QTest>
#include <chrono>
#include <set>
#include <thread>
#include <utility>

namespace {

// The key wait that a real click ends needs the control in a window; every other check plays on
// a control without one.
template <Control Shown> class PlaybackFixture : public EngineTest {
protected:
    PlaybackFixture() : EngineTest(409, 217, Shown) {
        engine.FLeft = 8;
        engine.FTop = 8;
        whiten();
    }
    void whiten() { PatBlt(canvas()->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS); }
    TPixelImage play(const AnsiString& text, std::int32_t effect = EFF_NONE) {
        whiten();
        EXPECT_TRUE(engine.Execute(text, effect));
        return pixels();
    }
};
using PlaybackTest = PlaybackFixture<Control::Plain>;
using PlaybackOnScreenTest = PlaybackFixture<Control::OnScreen>;

TEST_F(PlaybackTest, ShadowOffsetFollowsTheFontSize) {
    engine.FShadowColor = clRed;
    const std::pair<int, int> sizes[] = {{11, 1}, {23, 1}, {30, 2}, {48, 3}, {100, 4}};
    for (auto [size, d] : sizes) {
        SCOPED_TRACE(size);
        canvas()->Font->Size = size;
        engine.FShadow = false;
        const PixelSet text = pixelsOf(play(sjis("■A")), Black);
        ASSERT_FALSE(text.empty());
        engine.FShadow = true;
        const TPixelImage shadowed = play(sjis("■A"));
        // The text is drawn over its shadow, which lies d pixels right and down.
        EXPECT_EQ(pixelsOf(shadowed, Black), text);
        PixelSet expectedShadow;
        for (auto [x, y] : text)
            if (!text.count({x + d, y + d}))
                expectedShadow.insert({x + d, y + d});
        EXPECT_EQ(pixelsOf(shadowed, Red), expectedShadow);
    }
}

TEST_F(PlaybackTest, RunsOfOneLineShareTheirFoot) {
    const int smallHeight = height("A");
    canvas()->Font->Size = 21;
    const int lineHeight = height("B");
    canvas()->Font->Size = 11;
    ASSERT_GT(lineHeight, smallHeight);

    const TPixelImage line = play("A<+10>B");
    whiten();
    canvas()->TextOut(engine.FLeft, engine.FTop + lineHeight - smallHeight, "A");
    const TPixelImage reference = pixels();
    const int columns = engine.FLeft + width("A");
    EXPECT_EQ(part(line, 0, 0, columns, line.height()),
              part(reference, 0, 0, columns, line.height()));
    EXPECT_EQ(LineHeight, lineHeight);
}

TEST_F(PlaybackTest, WithoutWaitsAMessagePlaysAtOnce) {
    engine.FUseWait = false;
    engine.FLastKeyWait = true;
    engine.FShowKeyWaitChar = true;
    const long long ms = elapsedMs([&] { play("<W99>A<KEY>B<SLOW>#C<W99>", EFF_CHAR_KEYWAIT); });
    EXPECT_LT(ms, 5000);
    EXPECT_FALSE(pixelsOf(pixels(), Black).empty());
}

TEST_F(PlaybackTest, TimedWaitsLastAtLeastTheirTime) {
    EXPECT_GE(elapsedMs([&] { play("<W3>"); }), 300);
    engine.FDefaultWait = 25;
    EXPECT_GE(elapsedMs([&] { play("ABCD", EFF_CHAR_KEYWAIT); }), 4 * 25);
    EXPECT_GE(elapsedMs([&] { play("A#B#C", EFF_LINE_KEYWAIT); }), 3 * 25);
}

TEST_F(PlaybackTest, HeldButtonHurriesTimedWaits) {
    engine.FWaitEnabled = false;
    EXPECT_LT(elapsedMs([&] { play("<W99>A<W99>", EFF_CHAR_KEYWAIT); }), 5000);
    engine.FWaitEnabled = true;
}

TEST_F(PlaybackTest, PressDuringAWaitDoesNotShortenItButHurriesTheNext) {
    // The host's mouse-down handler, once the run sleeps in the first pause: nothing before
    // the pause sleeps, and the pause has looked at FWaitEnabled before it does. A press in
    // the dispatch that comes before that look would rightly hurry the pause itself.
    const SleepWatch sleeps([&] { return engine.FBusy; });
    WhenReady press([&] { return sleeps.count() > 0; }, [&] { engine.FWaitEnabled = false; });
    const long long ms = elapsedMs([&] { play("<W5><W99>"); });
    ASSERT_TRUE(press.done());
    EXPECT_GE(ms, 500) << "the pause the press came in was cut short";
    EXPECT_LT(ms, 5000) << "the 9.9 s pause after the press was waited out";
    engine.FWaitEnabled = true;
}

// Something that holds the message in the middle of a wait (a modal dialog, here a handler
// that takes 300 ms) is not made up for: every wait after it still lasts its whole length.
TEST_F(PlaybackTest, TimeLostToAHoldIsNotMadeUpByShorterWaits) {
    engine.FDefaultWait = 50;
    QTimer::singleShot(10, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    const long long ms = elapsedMs([&] { play("ABCDE", EFF_CHAR_KEYWAIT); });
    // The first wait ends once the hold is over; the four after it wait in full.
    EXPECT_GE(ms, 300 + 4 * 50);
    EXPECT_LT(ms, 10000);
}

// Each run keeps a pace of its own: a run that starts right after another, played node by node
// by the blocking waits, waits in full from its own start, not one length after the wait of the
// run before.
TEST(PlaybackOutsideARunTest, AnyNodePlayedGivesTheImageControlItsPicture) {
    const AnsiString text = "x";
    for (const std::int32_t kind :
         {NODE_TEXT, NODE_LINE, NODE_NEWLINE, NODE_FAST, NODE_CLEAR, NODE_OUTLINE, NODE_COLOR}) {
        SCOPED_TRACE(kind);
        TMessageOut engine;
        TImage image;
        image.SetSize(40, 20);
        TMsgNode node{};
        node.Kind = kind;
        node.Start = 1;
        node.Length = kind == NODE_TEXT ? 1 : 0;
        engine.PlayNode(&image, &node, text, true, false);
        EXPECT_EQ(image.Picture()->Bitmap()->Width(), 40);
        EXPECT_EQ(image.Picture()->Bitmap()->Height(), 20);
    }
}

TEST_F(PlaybackTest, EveryRunWaitsInFullFromItsOwnStart) {
    const AnsiString text = "A<W1>B";
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        TImageTarget target(image);
        TMsgNode* head = engine.BeginRun(target, text, EFF_NONE);
        ASSERT_NE(head, nullptr);
        int waits = 0;
        for (TMsgNode* node = head; node->Next; node = node->Next) {
            const auto start = std::chrono::steady_clock::now();
            engine.PlayNode(&image, node, text, true, false);
            if (node->Kind == NODE_WAIT) {
                ++waits;
                EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
            }
        }
        engine.FreeList(head);
        engine.EndRun();
        EXPECT_EQ(waits, 1);
    }
}

TEST_F(PlaybackOnScreenTest, KeyWaitEndsOnAMousePress) {
    image.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        engine.FWaitEnabled = false;
        if (engine.FKeyWaiting) {
            engine.FKeyWaiting = false;
            engine.FWaitEnabled = true;
        }
    };
    image.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
        engine.FWaitEnabled = true;
    };
    widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget()));
    int presses = 0;
    const SafetyNet net;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (engine.FKeyWaiting) {
            ++presses;
            QTest::mouseClick(&widget(), Qt::LeftButton, {}, QPoint(5, 5));
        }
    });
    clicker.start(5);
    for (bool cursor : {false, true}) {
        SCOPED_TRACE(cursor);
        engine.FShowKeyWaitChar = cursor;
        engine.FBlinkTime = 20;
        presses = 0;
        const TPixelImage shown = play("A<KEY>B");
        EXPECT_EQ(presses, 1);
        EXPECT_FALSE(engine.FKeyWaiting);
        EXPECT_TRUE(engine.FWaitEnabled);
        // Both runs were drawn once the wait was answered.
        EXPECT_GT(pixelsOf(part(shown, engine.FLeft + width("A"), 0, width("B"), 40), Black).size(),
                  0u);
    }
    widget().hide();
}

TEST_F(PlaybackTest, CursorBlinksAtTheKeyWaitAndIsErasedAfterIt) {
    engine.FShowKeyWaitChar = true;
    engine.FBlinkTime = 30;
    const int x = engine.FLeft + width("A");
    const TRect cursorBox = rectAt(x, engine.FTop, width(engine.FKeyWaitChar), height("A"));
    bool seen = false;
    KeyWaitResponder responder(
        engine, [&](int) { seen = !pixelsOf(pixels().copy(cursorBox), Black).empty(); });
    const TPixelImage after = play("A<KEY>");
    EXPECT_TRUE(seen);
    EXPECT_TRUE(pixelsOf(after.copy(cursorBox), Black).empty());
}

} // namespace
