#include "msg3main.h"

#include "ButtonPictures.h"
#include "FormFonts.h"
#include "HandlerBoundary.h"
#include "MessageText.h"
#include "SampleMessage.h"
#include "ScopeExit.h"
#include "UnheldCharacterWarning.h"
#include "frmFont.h"
#include "ui_msg3main.h"

#include "desktop/Application.h"
#include "desktop/Dialogs.h"
#include "desktop/QtColor.h"
#include "desktop/QtText.h"
#include "engine/RunSettings.h"
#include "platform/Gdi.h"
#include "platform/SysUtils.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFont>
#include <QTextCursor>

TForm1* Form1 = nullptr;
TMessageOut* MsgOut = nullptr;

namespace {

constexpr int FormLeft = 200;
constexpr int FormTop = 107;

QString Tag(const AnsiString& inside) {
    return QLatin1Char('<') + AnsiToQString(inside) + QLatin1Char('>');
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    Q_INIT_RESOURCE(msg3test);

    Ui::TForm1 ui;
    ui.setupUi(this);
    Image = ui.Image;
    memText = ui.memText;
    spdbtnMessageOut = ui.spdbtnMessageOut;
    spdbtnColor = ui.spdbtnColor;
    spdbtnFontSize = ui.spdbtnFontSize;
    spdbtnWaitTime = ui.spdbtnWaitTime;
    spdbtnBold = ui.spdbtnBold;
    spdbtnItalic = ui.spdbtnItalic;
    spdbtnFast = ui.spdbtnFast;
    spdbtnNormal = ui.spdbtnNormal;
    spdbtnSlow = ui.spdbtnSlow;
    spdbtnKey = ui.spdbtnKey;
    cmbEffect = ui.cmbEffect;
    chkEnterKeyWait = ui.chkEnterKeyWait;
    chkShowKeyWaitChar = ui.chkShowKeyWaitChar;
    chkShadow = ui.chkShadow;
    chkLastKeyWait = ui.chkLastKeyWait;
    spdbtnFontNormal = ui.spdbtnFontNormal;
    Bevel1 = ui.Bevel1;

    // A Designer form cannot hold a colour dialog; it is made here, once, so that it keeps
    // its state for the rest of the program's run.
    ColorDialog = new QColorDialog(this);
    // The same dialog on every desktop, and one that a test can find as the active modal
    // widget.
    ColorDialog->setOption(QColorDialog::DontUseNativeDialog);
    ColorDialog->setCurrentColor(ToQColor(dialogColor_));

    // A fixed-size dialog frame: a caption and a close box, no resizing, no minimise or
    // maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    move(FormLeft, FormTop);
    SetFormFont(this, FormFontPixels);
    // The installed gothic draws Latin letters wider than the face the form was laid out for,
    // and the longest effect name would be cut off in the fixed-width list. Half a pixel less
    // between letters keeps it whole without changing the letters themselves.
    QFont effectFont = cmbEffect->font();
    effectFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    cmbEffect->setFont(effectFont);

    for (QToolButton* button : {spdbtnMessageOut, spdbtnColor, spdbtnFontNormal, spdbtnBold,
                                spdbtnItalic, spdbtnFontSize, spdbtnWaitTime, spdbtnKey})
        AddGreyedPicture(button);

    connectHandlers();

    // The engine must not be left behind when FormCreate fails half way: the destructor does
    // not run for a window that was never completely built.
    try {
        FormCreate(this);
    } catch (...) {
        FormDestroy(this);
        throw;
    }
}

TForm1::~TForm1() {
    FormDestroy(this);
}

void TForm1::connectHandlers() {
    const auto onClick = [this](QToolButton* button, void (TForm1::*handler)(TObject*)) {
        connect(button, &QToolButton::clicked, this,
                [this, handler] { CallHandler([this, handler] { (this->*handler)(this); }); });
    };
    onClick(spdbtnMessageOut, &TForm1::spdbtnMessageOutClick);
    onClick(spdbtnColor, &TForm1::spdbtnColorClick);
    onClick(spdbtnFontSize, &TForm1::spdbtnFontSizeClick);
    onClick(spdbtnWaitTime, &TForm1::spdbtnWaitTimeClick);
    onClick(spdbtnBold, &TForm1::spdbtnBoldClick);
    onClick(spdbtnItalic, &TForm1::spdbtnItalicClick);
    onClick(spdbtnFast, &TForm1::spdbtnFastClick);
    onClick(spdbtnNormal, &TForm1::spdbtnNormalClick);
    onClick(spdbtnSlow, &TForm1::spdbtnSlowClick);
    onClick(spdbtnKey, &TForm1::spdbtnKeyClick);
    onClick(spdbtnFontNormal, &TForm1::spdbtnFontNormalClick);

    Image->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                int y) {
        CallHandler([&] { ImageMouseDown(sender, button, shift, x, y); });
    };
    Image->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                              int y) {
        CallHandler([&] { ImageMouseUp(sender, button, shift, x, y); });
    };
}

void TForm1::FormCreate(TObject* /*Sender*/) {
    MsgOut = new TMessageOut;

    // Asking the pictureless image for its canvas gives it a blank bitmap of its own size,
    // which it shows until the first run loads the background.
    TCanvas* canvas = Image->Canvas();
    canvas->Font->Size = 11;
    canvas->Brush->Style = bsClear;
    PatBlt(canvas->Handle(), 0, 0, Image->Width(), Image->Height(), WHITENESS);

    // Each line is added with its line break, so the memo ends with one, as lines added one by
    // one do in a memo.
    QTextCursor end(memText->document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    for (const char* line : SampleMessage)
        end.insertText(QString::fromUtf8(line) + QLatin1Char('\n'));
    end.endEditBlock();
    // The sample is where the memo starts, not an edit of the user's to undo.
    memText->document()->clearUndoRedoStacks();

    chkShowKeyWaitChar->setChecked(true);
    cmbEffect->setCurrentIndex(EFF_CHAR_KEYWAIT);
}

void TForm1::FormDestroy(TObject* /*Sender*/) {
    delete MsgOut;
    MsgOut = nullptr;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (MsgOut && MsgOut->FBusy) {
        // The run is in our stack frames below this event: destroying the window now would pull
        // the image out from under it. Terminating makes the run return at once, and the window
        // goes once the event loop has ended.
        if (!Application->Terminated())
            Application->Terminate();
        event->ignore();
        return;
    }
    Application->Terminate();
    event->accept();
}

void TForm1::spdbtnMessageOutClick(TObject* /*Sender*/) {
    const int index = cmbEffect->currentIndex();
    const QString item = index >= 0 ? cmbEffect->itemText(index) : QString();
    // A '*' in front of an item marks an effect that may not be run.
    if (item.startsWith(QLatin1Char('*'))) {
        MessageDlg("This effect is no support", mtWarning, mbOK, 0);
        return;
    }
    std::int32_t effect;
    switch (index) {
    case EFF_NONE:
    case EFF_KEYWAIT:
    case EFF_LINE_KEYWAIT:
    case EFF_LINE_SCROLL:
    case EFF_CHAR_KEYWAIT:
    case EFF_CHAR_SCROLL:
        effect = index;
        break;
    default:
        MessageDlg("Effect type error", mtWarning, mbOK, 0);
        return;
    }

    // Read anew at every run, from the current directory. A file that cannot be read throws
    // here, before the engine or the run button has been touched.
    Image->Picture()->LoadFromFile("back.bmp");
    Image->Refresh();

    // The run's settings: the form's, over what the engine holds already; every message starts
    // in this font, on the loaded picture's fresh canvas.
    TRunSettings run = RunSettingsOf(*MsgOut);
    run.Effect = effect;
    run.Left = 0;
    run.Top = 0;
    run.Right = Image->Width();
    run.Bottom = Image->Height();
    run.EnterKeyWait = chkEnterKeyWait->isChecked();
    run.LastKeyWait = chkLastKeyWait->isChecked();
    run.ShowKeyWaitChar = chkShowKeyWaitChar->isChecked();
    run.Shadow = chkShadow->isChecked();
    run.ShadowColor = clWhite;
    MsgOut->FImage = Image;
    ApplyRunSettings(run, *MsgOut);
    ApplyRunFont(run, *Image->Canvas());

    // The paragraphs of the memo are its lines as typed, whatever word wrap shows, so there is
    // no need to switch word wrap off while they are read. The text is a copy: editing the
    // memo during the run does not change the message being shown.
    const AnsiString text = BuildMessageText(MemoLines(memText->toPlainText()));
    WarnOfUnheldCharacters(MemoLines(memText->toPlainText()));

    spdbtnMessageOut->setEnabled(false);
    // Also when Execute throws (a colour tag that names no colour): the engine is idle again
    // then, and the next run must be possible.
    const ScopeExit enableAgain([this] { spdbtnMessageOut->setEnabled(true); });
    MsgOut->Execute(text, run.Effect);
}

void TForm1::ImageMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                            int /*X*/, int /*Y*/) {
    MsgOut->FWaitEnabled = false;
    // A press that answers a key wait must not hurry the text after it.
    if (MsgOut->FKeyWaiting) {
        MsgOut->FKeyWaiting = false;
        MsgOut->FWaitEnabled = true;
    }
}

void TForm1::ImageMouseUp(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                          int /*X*/, int /*Y*/) {
    MsgOut->FWaitEnabled = true;
}

bool TForm1::hasSelection() const {
    return memText->textCursor().hasSelection();
}

QString TForm1::selectedText() const {
    // Qt hands a selection over with paragraph separators where the line breaks are.
    QString s = memText->textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return s;
}

void TForm1::writeAroundSelection(const QString& before, const QString& after) {
    QTextCursor cursor = memText->textCursor();
    cursor.insertText(before + selectedText() + after);
    memText->setTextCursor(cursor);
}

void TForm1::spdbtnFontNormalClick(TObject* /*Sender*/) {
    writeAroundSelection(QStringLiteral("<N>"));
}

void TForm1::spdbtnBoldClick(TObject* /*Sender*/) {
    if (hasSelection())
        writeAroundSelection(QStringLiteral("<B>"), QStringLiteral("<N>"));
    else
        writeAroundSelection(QStringLiteral("<B>"));
}

void TForm1::spdbtnItalicClick(TObject* /*Sender*/) {
    if (hasSelection())
        writeAroundSelection(QStringLiteral("<I>"), QStringLiteral("<N>"));
    else
        writeAroundSelection(QStringLiteral("<I>"));
}

void TForm1::spdbtnKeyClick(TObject* /*Sender*/) {
    writeAroundSelection(QStringLiteral("<KEY>"));
}

void TForm1::spdbtnFastClick(TObject* /*Sender*/) {
    writeAroundSelection(QStringLiteral("<FAST>"));
}

void TForm1::spdbtnNormalClick(TObject* /*Sender*/) {
    writeAroundSelection(QStringLiteral("<NORMAL>"));
}

void TForm1::spdbtnSlowClick(TObject* /*Sender*/) {
    writeAroundSelection(QStringLiteral("<SLOW>"));
}

void TForm1::spdbtnColorClick(TObject* /*Sender*/) {
    ColorDialog->setCurrentColor(ToQColor(dialogColor_));
    if (ColorDialog->exec() != QDialog::Accepted || Application->Terminated())
        return;
    dialogColor_ = ToTColor(ColorDialog->selectedColor());
    // No closing tag: a colour stays in force until the next colour tag.
    writeAroundSelection(Tag(ColorToString(dialogColor_)));
}

void TForm1::spdbtnFontSizeClick(TObject* /*Sender*/) {
    frmFontSetting->Mode = 1;
    // The window's outer position plus the button's place in the client area: the picker
    // opens near the button, shifted by the window's frame and caption.
    const int n = frmFontSetting->Pick(x() + spdbtnFontSize->x(), y() + spdbtnFontSize->y());
    if (n > 0) {
        if (hasSelection())
            writeAroundSelection(Tag("+" + IntToStr(n)), Tag(IntToStr(-n)));
        else
            writeAroundSelection(Tag("+" + IntToStr(n)));
    } else if (n < 0) {
        if (hasSelection())
            writeAroundSelection(Tag(IntToStr(n)), Tag("+" + IntToStr(-n)));
        else
            writeAroundSelection(Tag(IntToStr(n)));
    }
}

void TForm1::spdbtnWaitTimeClick(TObject* /*Sender*/) {
    frmFontSetting->Mode = 2;
    const int n = frmFontSetting->Pick(x() + spdbtnWaitTime->x(), y() + spdbtnWaitTime->y());
    if (n <= 0)
        return;
    writeAroundSelection(Tag("W" + IntToStr(n)));
}
