// The blocking driver of playback: Execute plays the whole list here, and every wait a node asks
// for is carried out on the spot by dispatching events until it is over. Timed waits keep a pace
// (WaitPace.h), which a key wait and a held button start again.
#include "engine/MsgView3.h"

#include "desktop/Application.h"
#include "platform/SysUtils.h"
#include "platform/Ticks.h"

#include <chrono>
#include <cstdint>

namespace {

// Frees the nodes that playback has not reached when it is left early, however it is left.
struct UnplayedNodes {
    TMessageOut& engine;
    TMsgNode* first;
    ~UnplayedNodes() { engine.FreeList(first); }
};

} // namespace

bool TMessageOut::Execute(AnsiString text, std::int32_t effect) {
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
    FCharWait = FDefaultWait;
    FLineTop = 0;
    resetOutline();
    pace_.Restart();

    UnplayedNodes rest{*this, head};
    while (rest.first->Next) {
        PlayNode(FImage, rest.first, text, true, planes);
        TMsgNode* played = rest.first;
        rest.first = played->Next;
        played->Next = nullptr;
        FreeList(played);
        if (Application->Terminated())
            return;
    }
    // The last node is never played; rest frees it.
}

void TMessageOut::PlayNode(TImage* image, TMsgNode* node, const AnsiString& text, bool draw,
                           bool planes) {
    // Inside a run the target is the run's; a host calling this on its own gets one for image.
    if (target_) {
        performBlocking(*target_, playNode(target_, node, text, draw, planes), node);
        return;
    }
    TImageTarget own(*image);
    performBlocking(own, playNode(&own, node, text, draw, planes), node);
}

void TMessageOut::performBlocking(TDrawTarget& target, const TPlayRequest& request,
                                  const TMsgNode* node) {
    if (request.Kind == TPlayRequest::prKeyWait)
        keyWait(target, node);
    else if (request.Kind == TPlayRequest::prTimedWait)
        timedWait(request.Ms);
}

void TMessageOut::keyWait(TDrawTarget& target, const TMsgNode* node) {
    // Each blink phase lasts FBlinkTime; a click is noticed at the end of the phase it comes in.
    // The blink keeps a pace of its own.
    bool cursorShown = false;
    TWaitPace blink;
    do {
        if (FShowKeyWaitChar) {
            cursorShown = !cursorShown;
            showCursor(target, node, cursorShown);
            waitUntil(blink.Next(SteadyNow(), std::chrono::milliseconds(FBlinkTime)));
        }
        Application->ProcessMessages();
        // Without a cursor there is nothing to time: sleep until the next event.
        if (!FShowKeyWaitChar && FKeyWaiting && !Application->Terminated())
            Application->WaitMessage(-1);
    } while (FKeyWaiting && !Application->Terminated());

    showCursor(target, node, false);
    // The message was held for as long as the player took to answer.
    pace_.Restart();
}

void TMessageOut::timedWait(std::int32_t ms) {
    Application->ProcessMessages();
    // FWaitEnabled is read once: a press during the wait does not shorten it. A held button
    // hurries the text past its waits; the pace starts again once it is let go.
    if (!FWaitEnabled) {
        pace_.Restart();
        return;
    }
    if (ms <= 0)
        return;
    waitUntil(pace_.Next(SteadyNow(), std::chrono::milliseconds(ms)));
}

void TMessageOut::waitUntil(TSteadyTime deadline) {
    // Handles events until the deadline, sleeping in between rather than spinning, and never
    // ends before it. A quitting application ends the wait at once, so that closing the window
    // is not held up by a pause.
    Application->WaitUntil(deadline);
}
