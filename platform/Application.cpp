/*
 * Runs one global application object on top of Qt's event loop. ProcessMessages handles what is
 * pending, WaitMessage sleeps until an event or the timeout, and Terminate sets the flag that
 * makes later waits return at once. These three leave Qt alone while no QCoreApplication exists.
 */
#include "Application.h"

#include "QtText.h"
#include "SysUtils.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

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

// A negative timeout starts no timer, so the wait lasts until some event arrives; 0 only handles
// what is pending.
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
    if (timeoutMs > 0)
        deadline.start(timeoutMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate() {
    terminated_ = true;
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::exit(0);
    // exit() ends running exec() loops; a sleep inside processEvents ends through this wake-up.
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
    // Message holds Shift-JIS bytes, while what() of other exceptions is read as UTF-8.
    if (const auto* ours = dynamic_cast<const Exception*>(&e))
        text = AnsiToQString(ours->Message);
    else
        text = QString::fromUtf8(e.what());
    QMessageBox box(QMessageBox::Critical, AnsiToQString(Title()), text + QLatin1Char('.'),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
