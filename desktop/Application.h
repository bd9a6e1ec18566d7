#pragma once
// The application object: message dispatching for code that waits, the quit flag, and the
// display of exceptions.
//
// Needs a QApplication to exist before any member is used.
#include "platform/AnsiString.h"
#include "platform/Ticks.h"

#include <exception>

class TApplication {
public:
    // Runs the handlers of every pending event, paints and input included, and returns when
    // none is left. Never blocks.
    void ProcessMessages();
    // Sleeps until at least one event has been handled or timeoutMs milliseconds have passed
    // (a negative timeout: no limit), handling what arrives. Returns at once when the
    // application has been told to terminate. May return early; never blocks past the timeout
    // by more than the timer's precision.
    void WaitMessage(int timeoutMs);
    // Handles events until the steady clock reaches deadline, sleeping in between rather than
    // spinning. Never returns before the deadline, and returns as soon after it as the system
    // wakes the thread: the event loop's own timers keep whole milliseconds, so the last
    // stretch (under three milliseconds) is slept on the clock itself, with events left for the
    // next dispatch. Returns at once when the application has been told to terminate, even
    // before the deadline.
    void WaitUntil(TSteadyTime deadline);

    // Asks the application to quit: sets Terminated, ends the main event loop once control gets
    // back to it (a modal dialog's loop too), and wakes a WaitMessage in progress. Like
    // QCoreApplication::exit, it also keeps any later event loop from starting until the main
    // loop has run again.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // For hosts that go on after a terminate (tests): clears the flag.
    void ClearTerminated() { terminated_ = false; }

    // The title of message boxes; the program's name unless set.
    AnsiString Title() const;
    void SetTitle(const AnsiString& title) { title_ = title; }

    // Shows e the way the default exception handler does: its message with "." appended, in a
    // modal message box with the title and a stop icon.
    void ShowException(const std::exception& e);

private:
    bool terminated_ = false;
    AnsiString title_;
};

extern TApplication* const Application;
