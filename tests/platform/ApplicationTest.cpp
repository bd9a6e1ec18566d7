// The application object: dispatching, sleeping waits, terminating, and the exception box.
#include "desktop/Application.h"
#include "ModalAnswer.h"
#include "desktop/QtText.h"
#include "platform/SysUtils.h"
#include "platform/Ticks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Counts the events posted to it.
class Receiver : public QObject {
public:
    int events = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            ++events;
            return true;
        }
        return QObject::event(e);
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override {
        Application->ClearTerminated();
        // A terminate outside the main loop keeps every later event loop from starting until
        // the main loop has run again, and the tests after these in the same process show
        // message boxes in loops of their own.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        Application->ProcessMessages();
    }
};

TEST_F(ApplicationTest, ProcessMessagesRunsPendingEventsWithoutBlocking) {
    Receiver r;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&r, new QEvent(QEvent::User));
    Application->ProcessMessages();
    EXPECT_EQ(r.events, 3);
    const auto start = Clock::now();
    Application->ProcessMessages(); // nothing pending: returns at once
    EXPECT_LT(msSince(start), 1000);
}

TEST_F(ApplicationTest, WaitMessageReturnsWhenAnEventArrives) {
    Receiver r;
    bool fired = false;
    QTimer::singleShot(30, [&] { fired = true; });
    const auto start = Clock::now();
    while (!fired && msSince(start) < 5000)
        Application->WaitMessage(10000);
    EXPECT_TRUE(fired);
    EXPECT_LT(msSince(start), 5000);

    // An event posted from another thread wakes the wait too.
    std::thread poster([&r] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        QCoreApplication::postEvent(&r, new QEvent(QEvent::User));
    });
    const auto start2 = Clock::now();
    while (r.events == 0 && msSince(start2) < 5000)
        Application->WaitMessage(10000);
    poster.join();
    EXPECT_EQ(r.events, 1);
    EXPECT_LT(msSince(start2), 5000);
}

TEST_F(ApplicationTest, WaitMessageSleepsUntilItsTimeout) {
    Application->ProcessMessages();
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    Application->WaitMessage(100);
    const long long elapsed = msSince(start);
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // It may return early for a stray event, so only the upper bound and the CPU it took are
    // certain; a second wait covers the common case of no stray event.
    EXPECT_LT(elapsed, 3000);
    EXPECT_LT(cpuMs, 50.0) << "the wait spun instead of sleeping";

    int sleptFully = 0;
    for (int i = 0; i < 5 && sleptFully == 0; ++i) {
        const auto t = Clock::now();
        Application->WaitMessage(60);
        sleptFully += msSince(t) >= 55;
    }
    EXPECT_GT(sleptFully, 0);
}

TEST_F(ApplicationTest, TerminateWakesAWaitAndSetsTheFlag) {
    EXPECT_FALSE(Application->Terminated());
    // The clock starts before the timer is armed, so the time it shows cannot fall short of the
    // timer's however long the thread is held up in between.
    const auto start = Clock::now();
    QTimer::singleShot(50, [] { Application->Terminate(); });
    while (!Application->Terminated() && msSince(start) < 10000)
        Application->WaitMessage(20000);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_GE(msSince(start), 40);
    EXPECT_LT(msSince(start), 10000);

    // Once terminated, a wait returns at once.
    const auto again = Clock::now();
    Application->WaitMessage(20000);
    EXPECT_LT(msSince(again), 1000);

    Application->ClearTerminated();
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(ApplicationTest, TerminateEndsTheRunningEventLoop) {
    QTimer::singleShot(20, [] { Application->Terminate(); });
    // A safety net only, gone with the test so that it cannot end a later test's loop.
    QTimer net;
    net.setSingleShot(true);
    QObject::connect(&net, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    net.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(ApplicationTest, TitleIsTheProgramNameUnlessSet) {
    EXPECT_EQ(Application->Title(), QStringToAnsi(QCoreApplication::applicationName()));
    EXPECT_FALSE(Application->Title().IsEmpty());
    Application->SetTitle(Utf8ToAnsi("メッセージ"));
    EXPECT_EQ(Application->Title(), Utf8ToAnsi("メッセージ"));
    Application->SetTitle("");
}

TEST_F(ApplicationTest, ShowExceptionShowsTheMessageWithAFullStop) {
    Application->SetTitle("Message View");
    SeenBox seen;
    const auto answering = answerNextBox(seen, QMessageBox::Ok);
    Application->ShowException(EFOpenError(Utf8ToAnsi("ﾌｧｲﾙ back.bmp は開けません")));
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.title, QStringLiteral("Message View"));
    EXPECT_EQ(seen.text, QString::fromUtf8("ﾌｧｲﾙ back.bmp は開けません."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});

    SeenBox other;
    const auto answeringOther = answerNextBox(other, QMessageBox::Ok);
    Application->ShowException(std::runtime_error("plain failure"));
    ASSERT_TRUE(other.seen);
    EXPECT_EQ(other.text, QStringLiteral("plain failure."));
    Application->SetTitle("");
}

// Other event sources keep waking the event loop, as a game's frame timer would; whenever they
// do, and whatever phase of the millisecond a wait starts at, it never ends before its deadline.
TEST_F(ApplicationTest, WaitUntilNeverReturnsBeforeItsDeadline) {
    QTimer everyMillisecond, everyFrame;
    int ticks = 0;
    for (QTimer* t : {&everyMillisecond, &everyFrame}) {
        t->setTimerType(Qt::PreciseTimer);
        QObject::connect(t, &QTimer::timeout, [&ticks] { ++ticks; });
    }
    everyMillisecond.start(1);
    everyFrame.start(16);
    std::uint32_t state = 7;
    for (int i = 0; i < 60; ++i) {
        state = state * 1664525u + 1013904223u;
        const auto deadline = Clock::now() + std::chrono::microseconds(200 + (state >> 8) % 8000);
        Application->WaitUntil(deadline);
        const auto end = Clock::now();
        ASSERT_GE(end, deadline) << "wait " << i;
        ASSERT_LT(end - deadline, std::chrono::seconds(2)) << "wait " << i;
    }
    EXPECT_GT(ticks, 0); // the timers ran during the waits
}

TEST_F(ApplicationTest, WaitUntilHandlesEventsAndEndsAtOnceOnTerminate) {
    bool fired = false;
    QTimer::singleShot(5, [&] { fired = true; });
    Application->WaitUntil(Clock::now() + std::chrono::milliseconds(60));
    EXPECT_TRUE(fired);

    // A deadline already passed, and a terminate in the middle of a long wait.
    const auto start = Clock::now();
    Application->WaitUntil(start - std::chrono::seconds(1));
    QTimer::singleShot(20, [] { Application->Terminate(); });
    Application->WaitUntil(Clock::now() + std::chrono::seconds(30));
    EXPECT_TRUE(Application->Terminated());
    EXPECT_LT(msSince(start), 10000);
}

TEST(TicksTest, CountsMillisecondsForward) {
    const std::uint32_t a = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::uint32_t b = GetTickCount();
    EXPECT_GE(static_cast<std::uint32_t>(b - a), 25u);
    EXPECT_LT(static_cast<std::uint32_t>(b - a), 5000u);
}

} // namespace
