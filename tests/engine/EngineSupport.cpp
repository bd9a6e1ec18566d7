/*
 * Runs the message engine against an in-memory or on-screen image and turns its results into
 * values a test can compare. The fixture wires one engine to one image control; from there a test
 * either has a text laid out and reads the node list as plain rows, or plays the list node by node
 * with a callback after each step. Key waits are answered by a timer in a run that dispatches
 * events, and inline in stepwise play. Both ways leave FKeyWaiting cleared.
 */
#include "EngineSupport.h"

#include "desktop/ImageWidget.h"
#include "engine/RunEnd.h"
#include "platform/SysUtils.h"

#include <stdexcept>

AnsiString sjis(const char* utf8) {
    return Utf8ToAnsi(utf8);
}

std::ostream& operator<<(std::ostream& os, const NodeRow& r) {
    return os << "{kind " << r.Kind << ", value " << r.Value << ", x " << r.X << ", start "
              << r.Start << ", length " << r.Length << "}";
}

namespace {

// The returned pointer owns the control; widget only observes it and stays null for a Plain one,
// which is how the fixture later tells the two apart.
std::unique_ptr<TImage> makeControl(Control control, TImageWidget*& widget) {
    if (control == Control::Plain)
        return std::make_unique<TImage>();
    auto shown = std::make_unique<TImageWidget>();
    widget = shown.get();
    return shown;
}

} // namespace

EngineTest::EngineTest(int width, int height, Control control)
    : control_(makeControl(control, widget_)), image(*control_) {
    if (widget_)
        widget_->resize(width, height);
    else
        image.SetSize(width, height);
    engine.FImage = &image;
    engine.FRight = width;
    engine.FBottom = height;
    canvas()->Font->Size = 11;
    canvas()->Font->Color = clBlack;
}

EngineTest::~EngineTest() = default;

TImageWidget& EngineTest::widget() {
    if (!widget_)
        throw std::logic_error("the engine's control is not on screen");
    return *widget_;
}

std::vector<NodeRow> EngineTest::layout(const AnsiString& text, std::int32_t effect,
                                        std::int32_t* pageHeight) {
    // Building the list works on the canvas's own font, so a copy is kept and put back; otherwise
    // one layout could alter the widths the next one measures.
    TFont saved;
    saved.Assign(*canvas()->Font);
    engine.FCharWait = engine.FDefaultWait;
    TMsgNode* head = engine.NewNode();
    std::int32_t height = -1;
    TMsgNode* last = engine.BuildList(head, text, effect, height);
    canvas()->Font->Assign(saved);
    engine.FCharWait = engine.FDefaultWait;

    // Rows are copies of the node fields, so they stay valid after FreeList.
    std::vector<NodeRow> rows;
    TMsgNode* node = head;
    for (; node; node = node->Next)
        rows.push_back({node->Kind, node->Value, node->X, node->Start, node->Length});
    EXPECT_EQ(last->Next, nullptr);
    EXPECT_EQ(last->Kind, NODE_NONE);
    engine.FreeList(head);
    if (pageHeight)
        *pageHeight = height;
    return rows;
}

// Text ahead of the first NODE_LINE is dropped, and a line without text gives an empty string:
// rows LINE, TEXT "A", LINE, LINE, TEXT "B" yield "A", "", "B".
std::vector<AnsiString> EngineTest::drawnLines(const std::vector<NodeRow>& rows,
                                               const AnsiString& text) {
    std::vector<AnsiString> lines;
    for (const NodeRow& r : rows) {
        if (r.Kind == NODE_LINE)
            lines.emplace_back();
        else if (r.Kind == NODE_TEXT && !lines.empty())
            lines.back() += text.SubString(r.Start, r.Length);
    }
    return lines;
}

KeyWaitResponder::KeyWaitResponder(TMessageOut& engine, std::function<void(int)> onWait)
    : engine_(engine), onWait_(std::move(onWait)) {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (!engine_.FKeyWaiting)
            return;
        if (onWait_)
            onWait_(count_);
        // Counted after the callback, so the first wait is reported as 0 while count() ends as the
        // number answered.
        ++count_;
        engine_.FKeyWaiting = false;
        engine_.FWaitEnabled = true;
    });
    timer_.start();
}

void playStepByStep(TMessageOut& engine, TDrawTarget& target, const AnsiString& text,
                    std::int32_t effect, const std::function<void(const TMsgNode&)>& before,
                    const std::function<void(const TMsgNode&, Step)>& after) {
    TMsgNode* head = engine.BeginRun(target, text, effect);
    ASSERT_NE(head, nullptr);
    const TRunEnd end(engine, head);
    engine.FCharWait = engine.FDefaultWait;
    engine.FLineTop = 0;
    // The end node, the one without a Next, is not played. An empty before is skipped, but after
    // must be callable.
    for (TMsgNode* node = head; node->Next; node = node->Next) {
        if (before)
            before(*node);
        const TPlayRequest request = engine.PlayStep(node, text);
        after(*node, Step::Played);
        if (request.Kind == TPlayRequest::prKeyWait) {
            engine.ShowKeyWaitCursor(node, true);
            after(*node, Step::CursorShown);
            engine.ShowKeyWaitCursor(node, false);
            after(*node, Step::CursorHidden);
            engine.FKeyWaiting = false;
        }
    }
}

long long elapsedMs(const std::function<void()>& fn) {
    const TickStopwatch watch;
    fn();
    return watch.elapsed();
}
