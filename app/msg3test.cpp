// Start-up of the test program: the main window, the hidden value picker, and the event loop
// until the main window is closed.
#include "DisplayCheck.h"
#include "HandlerBoundary.h"
#include "QtTexts.h"
#include "frmFont.h"
#include "msg3main.h"

#include "desktop/QtFont.h"
#include "desktop/ScreenDpi.h"

#include <QApplication>
#include <QTranslator>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
    // Without a display QApplication would abort; say what is wrong and how to get one.
    if (!DisplayAvailable()) {
        std::fputs(NoDisplayMessage(), stderr);
        return 2;
    }
    QApplication app(argc, argv);
    UseScreenDpi();
    InstallFontSubstitutions();
    QTranslator qtTexts;
    InstallJapaneseQtTexts(qtTexts);

    try {
        Form1 = new TForm1;
        frmFontSetting = new TfrmFontSetting;
        Form1->show();
        QApplication::exec();
    } catch (const std::exception& e) {
        ShowHandlerException(e);
    }

    // Only now, with the event loop ended and no message running, do the windows go; the main
    // window's destruction frees the engine.
    delete frmFontSetting;
    frmFontSetting = nullptr;
    delete Form1;
    Form1 = nullptr;
    return 0;
}
