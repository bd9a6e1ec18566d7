// The blocking face of the run core: Execute plays the whole list here, driven by the
// application's event loop and the steady clock. Every wait the core is in is carried out on the
// spot by dispatching events until it is over, sleeping in between; a wait never ends before its
// deadline, and a quitting application ends it at once, so that closing the window is not held
// up by a pause.
#include "engine/MsgView3.h"

#include "desktop/Application.h"
#include "engine/RunCore.h"
#include "platform/SysUtils.h"
#include "platform/Ticks.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace {

TRunMicros steadyMicros() {
    return std::chrono::duration_cast<TRunMicros>(SteadyNow().time_since_epoch());
}

TSteadyTime steadyTime(TRunMicros::rep micros) {
    return TSteadyTime(std::chrono::duration_cast<TSteadyTime::duration>(TRunMicros(micros)));
}

// What the core asks of the event loop as playback reaches it.
class EventLoopFace final : public TRunFace {
public:
    void attach(TRunCore& core) { core_ = &core; }
    bool Reached(const TRunEvent& event) override {
        // The events that came in while the run drew go first: a press among them holds the
        // wait that begins now. Then the wait begins at the moment they are done.
        if (event.Kind == TRunEvent::reWaitBegins) {
            Application->ProcessMessages();
            core_->WakeAt(steadyMicros());
        }
        return !Application->Terminated();
    }

private:
    TRunCore* core_ = nullptr;
};

// Runs core until it has played to its end or the application quits. The host answers a key
// wait by clearing FKeyWaiting from a handler; it is noticed when the phase of the cursor's blink
// it came in ends (at once, without a cursor).
void playBlocking(TRunCore& core, const TMessageOut& engine) {
    for (;;) {
        core.WakeAt(steadyMicros());
        if (!core.Settle() || Application->Terminated())
            break;
        if (core.State() == TRunState::rsFinished)
            return;
        const TRunMicros::rep due = core.NextDue();
        if (due == RunForever) {
            // Nothing to time: sleep until the next event.
            Application->ProcessMessages();
            const bool answered = core.State() == TRunState::rsKeyWait && !engine.FKeyWaiting;
            if (!answered && !Application->Terminated())
                Application->WaitMessage(-1);
        } else {
            Application->WaitUntil(steadyTime(due));
            if (core.State() == TRunState::rsKeyWait)
                Application->ProcessMessages();
        }
        if (Application->Terminated())
            break;
    }
    core.Abandon();
}

} // namespace

bool TMessageOut::Execute(const AnsiString& text, std::int32_t effect) {
    if (FBusy)
        return false;
    if (!FImage)
        throw Exception("TMessageOut::Execute: FImage is not set");

    TImageTarget target(*FImage);
    TMsgNode* head = BeginRun(target, text, effect);
    // The run ends however playback is left; playback frees the list node by node.
    struct RunEnd {
        TMessageOut& engine;
        ~RunEnd() { engine.EndRun(); }
    } end{*this};
    PlayList(head, text, RunHasPlanes());
    return true;
}

void TMessageOut::PlayList(TMsgNode* head, const AnsiString& text, bool planes) {
    std::optional<TImageTarget> own;
    if (!target_)
        own.emplace(*FImage);
    EventLoopFace face;
    TRunCore core(*this, target_ ? *target_ : *own, planes, {TRunTime::rtWoken, false}, face);
    face.attach(core);
    core.Begin(head, text, steadyMicros());
    playBlocking(core, *this);
}

void TMessageOut::PlayNode(TImage* image, TMsgNode* node, const AnsiString& text, bool draw,
                           bool planes) {
    // Inside a run the target is the run's; a host calling this on its own gets one for image.
    std::optional<TImageTarget> own;
    if (!target_)
        own.emplace(*image);
    TDrawTarget& target = target_ ? *target_ : *own;
    // Whatever the node, an image control without a picture gets its blank one of its size,
    // as asking for its canvas gives it.
    target.Canvas();
    const TPlayRequest request = playNode(&target, node, text, draw, planes);
    if (request.Kind == TPlayRequest::prNone)
        return;
    EventLoopFace face;
    TRunCore core(*this, target, planes, {TRunTime::rtWoken, false}, face);
    face.attach(core);
    core.BeginWait(request, *node, steadyMicros());
    playBlocking(core, *this);
}
