#pragma once
// The value picker: a small modal dialog with a track bar that asks for one whole number, a
// font-size step (mode 1, -10 to 10) or a wait time in tenths of a second (mode 2, 0 to 20).
#include "platform/Classes.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class QSlider;

class TfrmFontSetting : public QDialog, public TObject {
public:
    explicit TfrmFontSetting(QWidget* parent = nullptr);
    ~TfrmFontSetting() override;

    // Components, built from frmFont.ui.
    QSlider* TrackBar;
    QLabel* lblValue;
    QPushButton* btnOk;
    QPushButton* BitBtn1;

    // The question asked: 1 a font-size step, 2 a wait time. Set by the caller before Pick; any
    // other value keeps the caption and the range of the last use.
    std::int32_t Mode = 0;

    // Shows the dialog modally with its outer top-left corner at screen position (x, y),
    // starting at 0. Returns the track bar's position when the user confirms with OK or Enter;
    // 0 for Cancel, Escape, the close box, and when the application terminates meanwhile.
    int Pick(int x, int y);

    // The track bar's change handler: runs when the user moves the bar, never when the
    // position or the range is set from code.
    void TrackBarChange(TObject* Sender);
    // Writes the track bar's position into lblValue as the mode reads it: "+3", "-3" in mode 1,
    // "1.5s" in mode 2. Other modes leave the label as it is.
    void UpdateLabel();
};

// The program's one value picker, created hidden at start-up.
extern TfrmFontSetting* frmFontSetting;
