#pragma once
// The main window of the test program: the image the message is shown in, the memo holding the
// tagged message, the tool buttons that write tags into it, the effect list and the options.
#include "engine/MsgView3.h"
#include "platform/Classes.h"
#include "platform/Colors.h"
#include "desktop/ImageWidget.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QCloseEvent;
class QColorDialog;
class QComboBox;
class QFrame;
class QPlainTextEdit;
class QToolButton;

class TForm1 : public QWidget, public TObject {
public:
    // Builds the window from msg3main.ui and runs FormCreate.
    explicit TForm1(QWidget* parent = nullptr);
    // Runs FormDestroy. Must not be called while a message is running.
    ~TForm1() override;

    // Components, in declaration order.
    TImageWidget* Image;
    QPlainTextEdit* memText;
    QToolButton* spdbtnMessageOut;
    QToolButton* spdbtnColor;
    QColorDialog* ColorDialog;
    QToolButton* spdbtnFontSize;
    QToolButton* spdbtnWaitTime;
    QToolButton* spdbtnBold;
    QToolButton* spdbtnItalic;
    QToolButton* spdbtnFast;
    QToolButton* spdbtnNormal;
    QToolButton* spdbtnSlow;
    QToolButton* spdbtnKey;
    QComboBox* cmbEffect;
    QCheckBox* chkEnterKeyWait;
    QCheckBox* chkShowKeyWaitChar;
    QCheckBox* chkShadow;
    QCheckBox* chkLastKeyWait;
    QToolButton* spdbtnFontNormal;
    QFrame* Bevel1;

    // Event handlers. Sender is never used; buttons act the same whoever calls them.
    void FormCreate(TObject* Sender);
    void spdbtnMessageOutClick(TObject* Sender);
    void spdbtnColorClick(TObject* Sender);
    void spdbtnFontSizeClick(TObject* Sender);
    void spdbtnWaitTimeClick(TObject* Sender);
    void ImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void spdbtnBoldClick(TObject* Sender);
    void spdbtnItalicClick(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void spdbtnFastClick(TObject* Sender);
    void spdbtnNormalClick(TObject* Sender);
    void spdbtnSlowClick(TObject* Sender);
    void spdbtnKeyClick(TObject* Sender);
    void spdbtnFontNormalClick(TObject* Sender);

protected:
    // Closing the window ends the program. During a run the window stays until the run has
    // returned: the close asks the application to terminate, which ends the run at once.
    void closeEvent(QCloseEvent* event) override;

private:
    void connectHandlers();
    // The one write of the memo's selection that every tag button ends in: before, the
    // selected text and after, in place of the selection or at the caret.
    void writeAroundSelection(const QString& before, const QString& after = {});
    QString selectedText() const;
    bool hasSelection() const;

    // The colour chosen last, which ColorDialog proposes when it opens: black at first. A
    // cancelled dialog leaves it as it was.
    TColor dialogColor_ = clBlack;
};

// The program's main window.
extern TForm1* Form1;
// The one message engine, created by FormCreate and freed by FormDestroy.
extern TMessageOut* MsgOut;
