#pragma once
// Simulated hands for the headless run. Each frame it may push SDL events into the queue, so
// that they take the same way through the game as a player's own: clicks and Space for the key
// waits, Ctrl and a held button to hurry, A for the auto mode, S to skip, H for the backlog.
#include "player/Player.h"

#include <SDL.h>

#include <vector>

class Autopilot {
public:
    // Called once a frame, before the events are read.
    void frame(msgview::State state);
    int keyWaits() const { return keyWaits_; }

private:
    void at(int framesFromNow, Uint32 type, SDL_Keycode key = SDLK_UNKNOWN);
    void click(int framesFromNow);
    void tap(int framesFromNow, SDL_Keycode key);

    struct Pending {
        int frame;
        SDL_Event event;
    };
    std::vector<Pending> pending_;
    int frame_ = 0;
    int keyWaits_ = 0;     // key waits seen so far
    int framesInWait_ = 0; // frames in the key wait in progress
    bool wasWaiting_ = false;
};
