/*
 * Pumps Qt's event loop for code that waits in the middle of its own work, and keeps the flag that
 * ends such waits. WaitUntil hands the bulk of a wait to ProcessMessages and WaitMessage, then
 * sleeps out the rest on the clock. Both waits test terminated_ before they sleep, so Terminate
 * sets it before it wakes the dispatcher.
 */
#include "Application.h"

#include "QtText.h"
#include "platform/SysUtils.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <ctime>

namespace {
TApplication theApplication;
}

TApplication* const Application = &theApplication;

void TApplication::ProcessMessages() {
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::WaitMessage(int timeoutMs) {
    if (terminated_ || !QCoreApplication::instance())
        return;
    if (timeoutMs == 0) {
        ProcessMessages();
        return;
    }
    // The timer only has to exist: its expiry is an event that ends the dispatcher's sleep.
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    // A negative timeout leaves the timer unstarted, so only some other event ends the sleep.
    if (timeoutMs > 0)
        deadline.start(timeoutMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::WaitUntil(TSteadyTime deadline) {
    using std::chrono::milliseconds;
    // The event loop wakes up to about a millisecond after the whole milliseconds it is given,
    // so it is given the time up to two milliseconds before the deadline.
    constexpr auto Slack = milliseconds(2);
    for (;;) {
        if (terminated_)
            return;
        if (SteadyNow() >= deadline)
            return;
        if (QCoreApplication::instance() && deadline - SteadyNow() > Slack) {
            ProcessMessages();
            if (terminated_)
                return;
            // The handlers just run took time, so the remainder is measured afresh. With 10.4 ms
            // left the loop gets 8 ms; with 2.6 ms left the count is cut to 0 and the clock sleep
            // below takes over.
            const auto loop =
                std::chrono::duration_cast<milliseconds>(deadline - SteadyNow() - Slack);
            if (loop.count() > 0) {
                WaitMessage(static_cast<int>(std::min<milliseconds::rep>(loop.count(), INT32_MAX)));
                continue;
            }
        }
        const auto sinceEpoch =
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
        timespec at{};
        at.tv_sec = static_cast<time_t>(sinceEpoch.count() / 1000000000);
        at.tv_nsec = static_cast<long>(sinceEpoch.count() % 1000000000);
        // The steady clock is CLOCK_MONOTONIC; an interrupted sleep goes round again.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    }
}

void TApplication::Terminate() {
    terminated_ = true;
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::exit(0);
    // A WaitMessage sleeps in processEvents, outside any exec loop, so it needs this wake-up to
    // return and let its caller see the flag.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

AnsiString TApplication::Title() const {
    if (!title_.IsEmpty())
        return title_;
    return QStringToAnsi(QCoreApplication::applicationName());
}

void TApplication::ShowException(const std::exception& e) {
    QString text;
    // An Exception carries Shift-JIS text in Message, while what() of other exceptions is read as
    // UTF-8.
    if (const auto* ours = dynamic_cast<const Exception*>(&e))
        text = AnsiToQString(ours->Message);
    else
        text = QString::fromUtf8(e.what());
    QMessageBox box(QMessageBox::Critical, AnsiToQString(Title()), text + QLatin1Char('.'),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
