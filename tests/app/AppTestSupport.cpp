/*
 * Sets up a directory with a background picture, opens the program's windows over it and drives
 * them with simulated clicks and memo edits. A modal dialog blocks the code that opened it, so
 * ModalAnswer works from a timer that fires inside the dialog's own event loop; it has to exist
 * before the click that may open the dialog. The current directory, the windows and the
 * termination flag are shared by the whole process, so TearDown puts them back for the next test.
 */
#include "AppTestSupport.h"

#include "desktop/Application.h"
#include "platform/SysUtils.h"
#include "support/QtPixelImage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

AnsiString sjis(const char* utf8) {
    return Utf8ToAnsi(utf8);
}

CurrentDirectory::CurrentDirectory() : previous_(QDir::currentPath()) {
    EXPECT_TRUE(dir_.isValid());
    QDir::setCurrent(dir_.path());
}

CurrentDirectory::~CurrentDirectory() {
    // This body runs before dir_ is destroyed, so the process has left the directory by the time
    // it is removed.
    QDir::setCurrent(previous_);
}

void CurrentDirectory::writeBackground(const QImage& picture) {
    ASSERT_TRUE(picture.save(dir_.filePath("back.bmp"), "BMP"));
}

void CurrentDirectory::writeBackgroundBytes(const QByteArray& bytes) {
    QFile f(dir_.filePath("back.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QImage TestBackground(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Red stays within 200 to 249, green within 210 to 249 and blue within 230 to 249; pixel
        // (60, 45) gets 210, 215 and 235.
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(200 + x % 50, 210 + y % 40, 230 + (x + y) % 20));
    }
    return picture;
}

QImage PictureOf(TImage& image) {
    return qtView(image.Picture()->Bitmap()->Image()).copy();
}

ModalAnswer::ModalAnswer(std::function<void(QWidget*)> answer, int timeoutMs)
    : answer_(std::move(answer)), timeoutMs_(timeoutMs) {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(5);
}

ModalAnswer::~ModalAnswer() {
    timer_.stop();
}

void ModalAnswer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (answered_) {
        // Only a dialog that is still up long after its answer is closed by force.
        if (modal != answered_) {
            timer_.stop();
        } else if (clock_.elapsed() - answeredAt_ > 3000) {
            forced_ = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
        return;
    }
    if (clock_.elapsed() > timeoutMs_) {
        timer_.stop();
        return;
    }
    if (!modal || !modal->isVisible())
        return;
    seen_.seen = true;
    seen_.className = QString::fromLatin1(modal->metaObject()->className());
    seen_.title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen_.text = box->text();
        seen_.icon = box->icon();
        seen_.buttons = static_cast<int>(box->buttons().size());
    }
    // Set before answer_ is called: should the answer run an event loop, a nested poll finds the
    // dialog already answered and does not answer it twice.
    answered_ = modal;
    answeredAt_ = clock_.elapsed();
    answer_(modal);
}

void PressOk(QWidget* box) {
    auto* messageBox = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(messageBox, nullptr);
    QAbstractButton* ok = messageBox->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

void ResetAfterTerminate() {
    Application->ClearTerminated();
    // Queued before the loop starts, so that the loop ends itself; without it exec would not
    // return.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void AppTest::SetUp() {
    dir = std::make_unique<CurrentDirectory>();
    background = TestBackground();
    dir->writeBackground(background);

    Form1 = new TForm1;
    frmFontSetting = new TfrmFontSetting;
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
}

// Deleting a null pointer does nothing, so a test may delete Form1 itself if it also sets it to
// null. The windows go before the directory they ran in.
void AppTest::TearDown() {
    delete frmFontSetting;
    frmFontSetting = nullptr;
    delete Form1;
    Form1 = nullptr;
    dir.reset();
    if (Application->Terminated())
        ResetAfterTerminate();
}

void AppTest::clickRun() {
    QTest::mouseClick(Form1->spdbtnMessageOut, Qt::LeftButton);
}

std::uint32_t AppTest::timedRun() {
    const TickStopwatch watch;
    clickRun();
    return watch.elapsed();
}

void AppTest::setMemo(const char* utf8) {
    Form1->memText->setPlainText(QString::fromUtf8(utf8));
    Form1->memText->moveCursor(QTextCursor::End);
}

void AppTest::select(int from, int to) {
    QTextCursor c = Form1->memText->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    Form1->memText->setTextCursor(c);
}

void AppTest::placeCaret(int at) {
    QTextCursor c = Form1->memText->textCursor();
    c.setPosition(at);
    Form1->memText->setTextCursor(c);
}

QString AppTest::memo() const {
    return Form1->memText->toPlainText();
}

QImage AppTest::shown() const {
    // QImage equality also compares formats, so the grab is brought to the format that
    // TestBackground uses.
    return Form1->Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
