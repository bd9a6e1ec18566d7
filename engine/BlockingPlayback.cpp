// The blocking driver of playback: Execute plays the whole list here, and every wait a node asks
// for is carried out on the spot by dispatching events until it is over.
#include "engine/MsgView3.h"

#include "platform/Application.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <cstdint>

namespace {

// Frees the nodes that playback has not reached when it is left early, however it is left.
struct UnplayedNodes {
    TMessageOut& engine;
    TMsgNode* first;
    ~UnplayedNodes() { engine.FreeList(first); }
};

} // namespace

void TMessageOut::PlayList(TMsgNode* head, const AnsiString& text, bool planes) {
    FCharWait = FDefaultWait;
    FLineTop = 0;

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
    bool cursorShown = false;
    do {
        if (FShowKeyWaitChar) {
            cursorShown = !cursorShown;
            showCursor(target, node, cursorShown);
            waitUntil(GetTickCount() + static_cast<std::uint32_t>(FBlinkTime));
        }
        Application->ProcessMessages();
        // Without a cursor there is nothing to time: sleep until the next event.
        if (!FShowKeyWaitChar && FKeyWaiting && !Application->Terminated())
            Application->WaitMessage(-1);
    } while (FKeyWaiting && !Application->Terminated());

    showCursor(target, node, false);
}

void TMessageOut::timedWait(std::int32_t ms) {
    Application->ProcessMessages();
    // FWaitEnabled is read once: a press during the wait does not shorten it.
    if (!FWaitEnabled || ms <= 0)
        return;
    waitUntil(GetTickCount() + static_cast<std::uint32_t>(ms));
}

void TMessageOut::waitUntil(std::uint32_t deadline) {
    // Handles events until the tick count reaches the deadline (compared as unsigned 32-bit
    // numbers), sleeping in between rather than spinning. A quitting application ends the
    // wait at once, so that closing the window is not held up by a pause.
    for (std::uint32_t now = GetTickCount(); now < deadline; now = GetTickCount()) {
        Application->ProcessMessages();
        if (Application->Terminated())
            return;
        now = GetTickCount();
        if (now >= deadline)
            return;
        Application->WaitMessage(
            static_cast<int>(std::min<std::uint32_t>(deadline - now, INT32_MAX)));
    }
}
