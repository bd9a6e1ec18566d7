#pragma once
// Shared pieces of the engine tests: an engine drawing on an image control, the display list
// as a table, and a stand-in for the player's mouse that answers key waits.
#include "engine/MsgView3.h"
#include "support/Pixels.h"
#include "support/Steering.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

class TImageWidget;

// Shift-JIS text of a UTF-8 literal.
AnsiString sjis(const char* utf8);

struct NodeRow {
    std::int32_t Kind, Value, X, Start, Length;
    friend bool operator==(const NodeRow&, const NodeRow&) = default;
};
std::ostream& operator<<(std::ostream& os, const NodeRow& r);

// Where the engine draws: an image control of a set size, or one shown in a window, for the
// tests that watch the screen or click on the control.
enum class Control { Plain, OnScreen };

class EngineTest : public ::testing::Test {
protected:
    // An engine whose text box is the whole image, with the host's start font: size 11, black.
    explicit EngineTest(int width = 409, int height = 217, Control control = Control::Plain);
    ~EngineTest() override;

    // The window of an OnScreen control.
    TImageWidget& widget();

    TCanvas* canvas() { return image.Canvas(); }
    int width(const AnsiString& s) { return canvas()->TextWidth(s); }
    int height(const AnsiString& s) { return canvas()->TextHeight(s); }

    // Lays text out as a run does before playback and returns the list as rows, end node
    // included; the canvas font and FCharWait are put back afterwards.
    std::vector<NodeRow> layout(const AnsiString& text, std::int32_t effect,
                                std::int32_t* pageHeight = nullptr);
    // The text the NODE_TEXT rows of a list draw, one string per line (NODE_LINE starts a line).
    std::vector<AnsiString> drawnLines(const std::vector<NodeRow>& rows, const AnsiString& text);

    TPixelImage pixels() { return image.Picture()->Bitmap()->Image().copy(); }

private:
    TImageWidget* widget_ = nullptr; // set while control_ is made, so declared before it
    std::unique_ptr<TImage> control_;

protected:
    TImage& image;
    TMessageOut engine;
};

// Answers every key wait of a run the way the host's mouse handler does, after calling
// onWait with the number of the wait (from 0). Polls FKeyWaiting from a timer, so it runs
// inside the engine's dispatching of events, at a key wait the run has reached.
class KeyWaitResponder {
public:
    explicit KeyWaitResponder(TMessageOut& engine, std::function<void(int)> onWait = {});
    int count() const { return count_; }

private:
    TMessageOut& engine_;
    std::function<void(int)> onWait_;
    QTimer timer_;
    SafetyNet net_;
    int count_ = 0;
};

// Plays text in effect on target step by step, as a driver of PlayStep does, with no waits:
// after every node, and at a key wait again after the cursor has been shown and after it has
// been hidden, calls after with the node and what just happened; before is called before every
// node. Each key wait is answered at once.
enum class Step { Played, CursorShown, CursorHidden };
void playStepByStep(TMessageOut& engine, TDrawTarget& target, const AnsiString& text,
                    std::int32_t effect, const std::function<void(const TMsgNode&)>& before,
                    const std::function<void(const TMsgNode&, Step)>& after);

// Milliseconds that fn takes, on the engine's tick counter (see TickStopwatch).
long long elapsedMs(const std::function<void()>& fn);
