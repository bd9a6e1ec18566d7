#pragma once
// The pace of a run's timed waits: the one rule both drivers keep, on whatever clock they give.
//
// A wait is due one length after the wait before it was due, so that the time spent drawing
// between two waits, and the moment the system takes to wake the thread, never add up over a
// message. A wait that begins more than Slack behind that moment has been held up: a stall (a
// busy machine or a modal dialog holding the blocking Execute, a host that did not run the
// core), and it is measured in full from the moment it begins, as is a wait after a restart.
// So a stall never shortens a wait after it, a reader's dramatic pause keeps its length, and
// nothing is hurried to make up for lost time beyond Slack.
//
// Which moment a wait begins at is the clock's business: the frame-driven player runs through
// the time its host hands over, so a wait there begins when the one before it was due, and a
// host that hands over 100 ms at once has everything due in them carried out on the schedule;
// the blocking Execute is woken by the system, so a wait there begins when it was woken.
#include "platform/Ticks.h"

#include <chrono>
#include <limits>

template <class Duration> class TPace {
public:
    // How far behind its schedule a wait may begin and still keep it: a little more than a
    // frame at 60 Hz, well above what drawing and waking cost on a busy machine.
    static constexpr Duration Slack =
        std::chrono::duration_cast<Duration>(std::chrono::milliseconds(20));

    // The deadline of a wait of length (at least 0) that begins at now; sums that would
    // overflow are held at the largest time.
    Duration Next(Duration now, Duration length) {
        const bool onPace = running_ && now - last_ <= Slack;
        last_ = add(onPace ? last_ : now, length);
        running_ = true;
        return last_;
    }
    // The next wait is measured from when it begins.
    void Restart() { running_ = false; }
    // On pace, the last wait due at last: for a run resumed in a wait with that deadline.
    void Resume(Duration last) {
        running_ = true;
        last_ = last;
    }

private:
    static Duration add(Duration a, Duration b) {
        if (b.count() > 0 &&
            a.count() > std::numeric_limits<typename Duration::rep>::max() - b.count())
            return Duration(std::numeric_limits<typename Duration::rep>::max());
        return a + b;
    }

    bool running_ = false;
    Duration last_{};
};

// The pace on the steady clock.
class TWaitPace {
public:
    TSteadyTime Next(TSteadyTime now, std::chrono::milliseconds length) {
        return TSteadyTime(pace_.Next(now.time_since_epoch(), length));
    }
    void Restart() { pace_.Restart(); }

private:
    TPace<TSteadyTime::duration> pace_;
};
