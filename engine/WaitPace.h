#pragma once
// The pace of a run's timed waits in the blocking driver.
//
// While playback keeps up, each wait ends one wait's length after the deadline of the wait
// before it, so that the time spent drawing between two waits, and the moment the system takes
// to wake the thread, do not add up over a message. A wait whose deadline would already have
// passed (something held the message, or the program was not running) starts the pace again
// from the moment it begins, as does anything that restarts it; nothing is ever hurried to make
// up for lost time.
#include "platform/Ticks.h"

#include <chrono>

class TWaitPace {
public:
    // The deadline of a wait of length that begins at now.
    TSteadyTime Next(TSteadyTime now, std::chrono::milliseconds length) {
        const TSteadyTime paced = last_ + length;
        last_ = running_ && paced >= now ? paced : now + length;
        running_ = true;
        return last_;
    }
    // The next wait is measured from when it begins.
    void Restart() { running_ = false; }

private:
    bool running_ = false;
    TSteadyTime last_{};
};
