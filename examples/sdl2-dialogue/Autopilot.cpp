/*
 * Plays a fixed script of input, timed in frames. frame() watches the player's state for key waits
 * that begin or end, queues events for this frame or later ones, and last pushes those that are
 * due into SDL's queue. Since all times count from frame_, a skipped call delays the whole script.
 */
#include "Autopilot.h"

void Autopilot::at(int framesFromNow, Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    // SDL_Event is a union, so the type decides which member may be filled.
    e.type = type;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
    } else {
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.button = SDL_BUTTON_LEFT;
    }
    pending_.push_back({frame_ + framesFromNow, e});
}

void Autopilot::click(int framesFromNow) {
    at(framesFromNow, SDL_MOUSEBUTTONDOWN);
    at(framesFromNow + 2, SDL_MOUSEBUTTONUP);
}

void Autopilot::tap(int framesFromNow, SDL_Keycode key) {
    at(framesFromNow, SDL_KEYDOWN, key);
    at(framesFromNow + 1, SDL_KEYUP, key);
}

void Autopilot::frame(msgview::State state) {
    ++frame_;
    const bool waiting = state == msgview::State::KeyWait;
    if (frame_ == 20) { // Ctrl held for half a second hurries the first lines
        at(0, SDL_KEYDOWN, SDLK_LCTRL);
        at(30, SDL_KEYUP, SDLK_LCTRL);
    }
    if (waiting && !wasWaiting_) {
        ++keyWaits_;
        framesInWait_ = 0;
    }
    if (!waiting && wasWaiting_ && keyWaits_ == 4) {
        tap(1, SDLK_a); // the auto mode answered it: off again, and skip the next page
        tap(20, SDLK_s);
    }
    wasWaiting_ = waiting;
    if (waiting) {
        ++framesInWait_;
        if (framesInWait_ == 30 && keyWaits_ == 2) {
            tap(0, SDLK_SPACE);
            at(10, SDL_MOUSEBUTTONDOWN); // then the button held for most of a second
            at(55, SDL_MOUSEBUTTONUP);
        } else if (keyWaits_ == 3) {
            // The first H opens the backlog and the second closes it, both before the click at 110
            // answers the wait.
            if (framesInWait_ == 20 || framesInWait_ == 80)
                tap(0, SDLK_h);
            if (framesInWait_ == 110) {
                click(0);
                tap(10, SDLK_a); // the next key wait answers itself
            }
        } else if (framesInWait_ == 30 && keyWaits_ != 4) {
            // Reached in wait 1 and from wait 5 on; wait 4 is left to the auto mode.
            click(0);
        }
    }
    for (auto p = pending_.begin(); p != pending_.end();) {
        // Events queued with 0 above go out in this same call: click(0) at frame 100 presses at
        // 100 and releases at 102.
        if (p->frame <= frame_) {
            SDL_PushEvent(&p->event);
            p = pending_.erase(p);
        } else {
            ++p;
        }
    }
}
