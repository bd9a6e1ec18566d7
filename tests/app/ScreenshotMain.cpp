// Makes the screenshot of the test program in the middle of its sample message: starts the
// real window, runs the sample message, and at the chosen key wait saves what the window shows.
//
//   app_screenshot OUTPUT.png [KEY-WAIT-NUMBER]
//
// Runs headless when no display is set. Not a test; the documentation's picture comes from it.
#include "app/frmFont.h"
#include "app/msg3main.h"
#include "desktop/Application.h"
#include "desktop/QtFont.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fputs("usage: app_screenshot OUTPUT.png [KEY-WAIT-NUMBER]\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    const QString output = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 2;
    // The program reads back.bmp from where it is started: the build puts it beside it.
    QDir::setCurrent(QStringLiteral(MSG3TEST_DIR));

    Form1 = new TForm1;
    frmFontSetting = new TfrmFontSetting;
    Form1->show();

    int waits = 0;
    bool saved = false;
    bool inWait = false;
    QTimer watcher;
    bool started = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (MsgOut->FBusy)
            started = true;
        if (started && !MsgOut->FBusy) {
            std::fprintf(stderr, "app_screenshot: the message has only %d key waits\n", waits);
            Application->Terminate();
            return;
        }
        if (!MsgOut->FKeyWaiting) {
            inWait = false;
            return;
        }
        if (inWait)
            return;
        inWait = true;
        if (++waits < wanted) {
            MsgOut->FKeyWaiting = false; // as a click on the image answers it
            return;
        }
        // The cursor is shown during the first phase of a key wait.
        saved = Form1->grab().save(output, "PNG");
        Application->Terminate();
    });
    watcher.start(10);
    // The run starts once the window is on the screen, however long a display takes to show
    // it; from a timer of its own, as the watcher must fire inside the run's waits.
    QTimer starter;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        if (!Form1->windowHandle() || !Form1->windowHandle()->isExposed())
            return;
        starter.stop();
        Form1->spdbtnMessageOut->click();
    });
    starter.start(10);
    QApplication::exec();

    delete frmFontSetting;
    delete Form1;
    if (!saved) {
        std::fprintf(stderr, "app_screenshot: could not save %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
