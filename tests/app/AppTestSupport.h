#pragma once
// Shared pieces of the test program's tests: the program's windows, a background picture in a
// directory of its own, and a stand-in for the user that answers modal dialogs. Those that act
// in the middle of a running message are in support/Steering.h.
#include "app/frmFont.h"
#include "app/msg3main.h"
#include "desktop/QtText.h"
#include "support/Steering.h"

// The widget classes of the windows' components, which every test of the windows touches.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Shift-JIS text of a UTF-8 literal.
AnsiString sjis(const char* utf8);

// A fresh temporary directory made the current one for the object's lifetime, as the program
// is started in the directory that holds back.bmp.
class CurrentDirectory {
public:
    CurrentDirectory();
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

    QString path() const { return dir_.path(); }
    // Writes picture as back.bmp into the directory.
    void writeBackground(const QImage& picture);
    // Writes bytes as back.bmp: a file that is there but is no bitmap.
    void writeBackgroundBytes(const QByteArray& bytes);

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A light background with a pattern that no text drawing reproduces: a diagonal gradient.
QImage TestBackground(int width = 409, int height = 217);

// A copy of the pixels of image's picture, as Qt's own helpers and the pictures above take them.
QImage PictureOf(TImage& image);

// What a modal dialog showed when it was answered.
struct ModalSeen {
    bool seen = false;
    QString className;
    QString title;
    QString text;    // a message box's text
    int icon = -1;   // a message box's QMessageBox::Icon
    int buttons = 0; // a message box's number of buttons
};

// Answers the next modal dialog from a timer while the code under test runs the dialog's
// loop: once QApplication::activeModalWidget() is visible, records what it shows and calls
// answer with it, which must close it. A dialog that answer leaves open is closed after a few
// seconds, and nothing is answered after timeoutMs, so a test never blocks.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer, int timeoutMs = StuckAfterMs);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    const ModalSeen& seen() const { return seen_; }
    // True when answer did not close the dialog and it had to be closed by force.
    bool forced() const { return forced_; }

private:
    void poll();

    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QElapsedTimer clock_;
    int timeoutMs_;
    QWidget* answered_ = nullptr;
    qint64 answeredAt_ = 0;
    ModalSeen seen_;
    bool forced_ = false;
};

// Closes a message box with its OK (or only) button.
void PressOk(QWidget* box);

// Undoes a Terminate for the tests that follow: the platform's flag, and Qt's refusal to
// start any event loop (a modal dialog's included) after QCoreApplication::exit until the
// main loop has run once.
void ResetAfterTerminate();

// The program's windows as start-up makes them, shown on the offscreen screen, in a directory
// with a test background. Tear-down frees them as the end of the program does.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Clicks the run button as the user does; returns when the run handler has returned.
    void clickRun();
    // Milliseconds that clicking the run button takes, on the engine's tick counter.
    std::uint32_t timedRun();
    // Puts text into the memo (UTF-8), replacing what it held, the caret at the end.
    void setMemo(const char* utf8);
    // Selects the characters from index from (0-based) up to, not including, to.
    void select(int from, int to);
    // Puts the caret before character index at, selecting nothing.
    void placeCaret(int at);
    QString memo() const;
    // The pixels that the image shows.
    QImage shown() const;

    std::unique_ptr<CurrentDirectory> dir;
    QImage background;
};
