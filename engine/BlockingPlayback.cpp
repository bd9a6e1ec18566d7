// The blocking driver of playback: Execute plays the whole list here, and every wait a node asks
// for is carried out on the spot by dispatching events until it is over.
//
// Timed waits keep a pace: while playback keeps up, each wait ends one wait's length after the
// deadline of the wait before it, so the time spent drawing between two waits, and the moment
// the system takes to wake the thread, do not add up over a message. Once playback has fallen
// behind that pace (the program was not scheduled, a handler held the message), or after a key
// wait or a hurried wait, the pace starts again from the moment the next wait begins; nothing
// is ever hurried to make up for lost time.
#include "engine/MsgView3.h"

#include "platform/Application.h"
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

// The deadline one length after the previous one while that still lies ahead, and one length
// from now otherwise.
TSteadyTime nextDeadline(bool paced, TSteadyTime previous, std::chrono::milliseconds length) {
    const TSteadyTime now = SteadyNow();
    if (paced && previous + length >= now)
        return previous + length;
    return now + length;
}

} // namespace

void TMessageOut::PlayList(TMsgNode* head, const AnsiString& text, bool planes) {
    FCharWait = FDefaultWait;
    FLineTop = 0;
    paced_ = false;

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

void TMessageOut::performBlocking(TDrawTarget& target, const TPlayRequest& request,
                                  const TMsgNode* node) {
    if (request.Kind == TPlayRequest::prKeyWait)
        keyWait(target, node);
    else if (request.Kind == TPlayRequest::prTimedWait)
        timedWait(request.Ms);
}

void TMessageOut::keyWait(TDrawTarget& target, const TMsgNode* node) {
    // Each blink phase lasts FBlinkTime; a click is noticed at the end of the phase it comes in.
    const std::chrono::milliseconds blink(FBlinkTime);
    bool cursorShown = false;
    bool blinking = false;
    TSteadyTime phaseEnd{};
    do {
        if (FShowKeyWaitChar) {
            cursorShown = !cursorShown;
            showCursor(target, node, cursorShown);
            phaseEnd = nextDeadline(blinking, phaseEnd, blink);
            blinking = true;
            waitUntil(phaseEnd);
        }
        Application->ProcessMessages();
        // Without a cursor there is nothing to time: sleep until the next event.
        if (!FShowKeyWaitChar && FKeyWaiting && !Application->Terminated())
            Application->WaitMessage(-1);
    } while (FKeyWaiting && !Application->Terminated());

    showCursor(target, node, false);
    // The message was held for as long as the player took to answer.
    paced_ = false;
}

void TMessageOut::timedWait(std::int32_t ms) {
    Application->ProcessMessages();
    // FWaitEnabled is read once: a press during the wait does not shorten it. A held button
    // hurries the text past its waits; the pace starts again once it is let go.
    if (!FWaitEnabled) {
        paced_ = false;
        return;
    }
    if (ms <= 0)
        return;
    lastDeadline_ = nextDeadline(paced_, lastDeadline_, std::chrono::milliseconds(ms));
    paced_ = true;
    waitUntil(lastDeadline_);
}

void TMessageOut::waitUntil(TSteadyTime deadline) {
    // Handles events until the deadline, sleeping in between rather than spinning, and never
    // ends before it. A quitting application ends the wait at once, so that closing the window
    // is not held up by a pause.
    Application->WaitUntil(deadline);
}
