/*
 * Lets a test act or count from inside the event loop while a message runs, by timers and a signal
 * of the event dispatcher. WhenReady polls every 5 ms and owns a SafetyNet, whose timeout ends
 * both the polling and the application's run. The application object must exist first, as timers
 * and dispatcher depend on it.
 */
#include "Steering.h"

#include "desktop/Application.h"
#include "platform/Ticks.h"

#include <QAbstractEventDispatcher>
#include <gtest/gtest.h>

SafetyNet::SafetyNet(int timeoutMs) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this, timeoutMs] {
        fired_ = true;
        ADD_FAILURE() << "the run did not reach the point this test acts at within " << timeoutMs
                      << " ms; the application was told to terminate to end it";
        Application->Terminate();
    });
    timer_.start(timeoutMs);
}

WhenReady::WhenReady(std::function<bool()> condition, std::function<void()> action, int timeoutMs)
    : condition_(std::move(condition)), action_(std::move(action)), net_(timeoutMs) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (net_.fired()) {
            timer_.stop();
        } else if (condition_()) {
            // Both timers stop before the action runs: it may dispatch events itself, and a poll
            // still active could then start it a second time.
            timer_.stop();
            net_.disarm();
            done_ = true;
            action_();
        }
    });
    timer_.start(5);
}

SleepWatch::SleepWatch(std::function<bool()> condition) : condition_(std::move(condition)) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    EXPECT_NE(dispatcher, nullptr) << "no event loop to watch";
    if (!dispatcher)
        return;
    // Emitted before the dispatcher may block, which it does only when asked to wait for more
    // events; the platform's ProcessMessages never asks, its WaitMessage always does.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context_, [this] {
        if (condition_())
            ++count_;
    });
}

TickStopwatch::TickStopwatch() : start_(GetTickCount()) {}

void TickStopwatch::restart() {
    start_ = GetTickCount();
}

std::uint32_t TickStopwatch::elapsed() const {
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 gives 32.
    return GetTickCount() - start_;
}
