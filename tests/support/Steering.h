#pragma once
// Stand-ins for the user that act on a running message from inside its waits. They act at a
// point the run has reached (a flag of the engine, a pixel, the run asleep in a wait), never at
// a time after the start, which a slow or busy machine moves: laying out a message and loading
// its fonts can take longer than any pause a test would care to wait. Each of them ends a run
// that never reaches its point, so that a broken test fails instead of hanging.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

// How long a run may take to reach the point a test acts at before the test counts as stuck:
// far beyond what any of these runs takes on a busy machine.
constexpr int StuckAfterMs = 60000;

// Ends a stuck test: after timeoutMs it records a failure and asks the application to
// terminate, which ends a key wait or a timed wait in progress and every event loop. Only a
// test that has already failed ever needs it.
class SafetyNet {
public:
    explicit SafetyNet(int timeoutMs = StuckAfterMs);
    bool fired() const { return fired_; }
    // For a net whose test has got past the point it guarded.
    void disarm() { timer_.stop(); }

private:
    QTimer timer_;
    bool fired_ = false;
};

// Runs action once, from a timer that polls every few milliseconds and so fires inside the
// engine's dispatching of events, as soon as condition holds. Made before a run starts, it acts
// inside the run's waits. A condition that does not hold within timeoutMs fails the test and
// ends the run.
class WhenReady {
public:
    WhenReady(std::function<bool()> condition, std::function<void()> action,
              int timeoutMs = StuckAfterMs);
    bool done() const { return done_; }

private:
    std::function<bool()> condition_;
    std::function<void()> action_;
    QTimer timer_;
    SafetyNet net_;
    bool done_ = false;
};

// Counts the times the event loop was about to sleep while condition held. A running message
// sleeps only inside a wait that has begun (a timed wait that has already looked at
// FWaitEnabled, a blink phase of a key wait, a key wait without a cursor), never while it lays
// out, draws or dispatches the events that came before a wait. "Asleep at least once" is thus a
// point the run has reached: a press made after it comes during that wait, however long the
// run took to get there.
class SleepWatch {
public:
    explicit SleepWatch(std::function<bool()> condition);
    int count() const { return count_; }

private:
    std::function<bool()> condition_;
    QObject context_; // disconnects the watch when it goes
    int count_ = 0;
};

// A stopwatch on the engine's own tick counter. Waits are timed on it, so a wait of t ms is
// seen to last at least t, exactly as the engine promises; another clock would round
// differently and could see a millisecond less.
class TickStopwatch {
public:
    TickStopwatch();
    void restart();
    // Milliseconds since the stopwatch was made or restarted.
    std::uint32_t elapsed() const;

private:
    std::uint32_t start_;
};
