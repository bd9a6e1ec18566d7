#include "frmFont.h"

#include "FormFonts.h"
#include "HandlerBoundary.h"
#include "ui_frmFont.h"

#include "desktop/Application.h"
#include "desktop/QtText.h"
#include "platform/SysUtils.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

TfrmFontSetting* frmFontSetting = nullptr;

namespace {

constexpr int LabelPixels = 15;

} // namespace

TfrmFontSetting::TfrmFontSetting(QWidget* parent) : QDialog(parent) {
    Ui::TfrmFontSetting ui;
    ui.setupUi(this);
    TrackBar = ui.TrackBar;
    lblValue = ui.lblValue;
    btnOk = ui.btnOk;
    BitBtn1 = ui.BitBtn1;

    // A fixed dialog frame with a caption and a close box, nothing else.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetFormFont(this, FormFontPixels);
    SetFormFont(lblValue, LabelPixels);

    // Qt reports every move the user makes (arrow keys, page clicks, the wheel, dragging the
    // handle) as an action, and never a position or range set from code.
    connect(TrackBar, &QSlider::actionTriggered, this,
            [this] { CallHandler([this] { TrackBarChange(this); }); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFontSetting::~TfrmFontSetting() = default;

int TfrmFontSetting::Pick(int x, int y) {
    move(x, y);
    // The maximum goes first so that the minimum never exceeds it on the way.
    if (Mode == 1) {
        setWindowTitle(QString::fromUtf8("フォントサイズ変更"));
        TrackBar->setMaximum(10);
        TrackBar->setMinimum(-10);
        TrackBar->setValue(0);
    } else if (Mode == 2) {
        setWindowTitle(QString::fromUtf8("ウェイトタイム設定"));
        TrackBar->setMaximum(20);
        TrackBar->setMinimum(0);
        TrackBar->setValue(0);
    }
    UpdateLabel();
    TrackBar->setFocus();

    const int result = exec();
    // When the application terminates, Qt ends every event loop, the dialog's too, without
    // closing the dialog; it must not stay on the screen.
    if (isVisible())
        hide();
    if (result != QDialog::Accepted || Application->Terminated())
        return 0;
    return TrackBar->value();
}

void TfrmFontSetting::TrackBarChange(TObject* /*Sender*/) {
    UpdateLabel();
}

void TfrmFontSetting::UpdateLabel() {
    // During a user's move Qt announces the action with the new slider position before the
    // value follows it; at any other time the two are equal.
    const int p = TrackBar->sliderPosition();
    AnsiString text;
    if (Mode == 1)
        text = p >= 0 ? AnsiString("+") + IntToStr(p) : IntToStr(p);
    else if (Mode == 2)
        text = IntToStr(p / 10) + "." + IntToStr(p % 10) + "s";
    else
        return;
    lblValue->setText(AnsiToQString(text));
    // The label sizes itself to its text.
    lblValue->adjustSize();
}
