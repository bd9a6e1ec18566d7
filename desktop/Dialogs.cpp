/*
 * Shows a modal message box, translating the program's dialog constants to Qt's and the answer
 * back. The type picks the icon and the caption, the button bits pick the buttons, and the button
 * that ends the box becomes an mr code. Captions are turned into Shift-JIS first, so that they and
 * the message take the same way into Qt.
 */
#include "Dialogs.h"

#include "Application.h"
#include "QtText.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon iconOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

AnsiString captionOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return Utf8ToAnsi("警告");
    case mtError:
        return Utf8ToAnsi("エラー");
    case mtInformation:
        return Utf8ToAnsi("情報");
    case mtConfirmation:
        return Utf8ToAnsi("確認");
    // mtCustom has no caption of its own and takes the application's title.
    default:
        return Application->Title();
    }
}

} // namespace

int MessageDlg(const AnsiString& msg, TMsgDlgType type, unsigned buttons, int /*helpContext*/) {
    QMessageBox::StandardButtons qtButtons;
    if (buttons & mbYes)
        qtButtons |= QMessageBox::Yes;
    if (buttons & mbNo)
        qtButtons |= QMessageBox::No;
    if (buttons & mbOK)
        qtButtons |= QMessageBox::Ok;
    if (buttons & mbCancel)
        qtButtons |= QMessageBox::Cancel;
    // A set without a known bit still gets one button to answer with.
    if (!qtButtons)
        qtButtons = QMessageBox::Ok;

    QMessageBox box(iconOf(type), AnsiToQString(captionOf(type)), AnsiToQString(msg), qtButtons,
                    QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    default:
        return mrCancel;
    }
}
