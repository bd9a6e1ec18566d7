// A Qt program hosting the message player in a plain widget (see DialogueWidget.h).
//
// --headless plays the whole message with simulated input on Qt's offscreen platform (unless
// QT_QPA_PLATFORM names another), a 60th of a second of game time per tick; --screenshot
// FILE.png saves the widget at the end.
#include "DialogueWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char* const Message =
    "<clYellow>Innkeeper#<clWhite>Welcome, traveller.<W5> The fire is warm#"
    "and the soup is <I>almost<N> hot.<KEY> Will you stay the night?#"
    "<SLOW>Rooms are two silver a night...<NORMAL><W5> <B>one<N>, for you.#"
    "<clYellow>Innkeeper#<clWhite>This window is a plain QWidget: a QTimer moves the#"
    "player on, and only the rectangles it changed are painted.#"
    "<clAqua>Click or Space<clWhite> goes on, <clAqua>Ctrl<clWhite> hurries, "
    "<clAqua>A<clWhite> and <clAqua>S<clWhite> auto and skip.";

// Simulated hands: Ctrl held at the start, then each key wait answered in turn by a click,
// by Space, and by the auto mode, and a skip.
class Autopilot : public QObject {
public:
    explicit Autopilot(DialogueWidget& widget) : widget_(widget) {
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(0);
    }

private:
    void key(QEvent::Type type, int key) {
        QCoreApplication::postEvent(&widget_, new QKeyEvent(type, key, Qt::NoModifier));
    }
    void click() {
        const QPointF at(widget_.width() / 2.0, widget_.height() - 40.0);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                &widget_,
                new QMouseEvent(type, at, widget_.mapToGlobal(at), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
    }
    void tick() {
        ++ticks_;
        if (ticks_ == 10)
            key(QEvent::KeyPress, Qt::Key_Control);
        if (ticks_ == 40)
            key(QEvent::KeyRelease, Qt::Key_Control);
        const bool waiting = widget_.player().state() == msgview::State::KeyWait;
        if (waiting && !waiting_)
            ++keyWaits_, ticksInWait_ = 0;
        if (!waiting && waiting_ && keyWaits_ == 3) { // the auto mode answered it
            key(QEvent::KeyPress, Qt::Key_A);
            key(QEvent::KeyPress, Qt::Key_S);
        }
        waiting_ = waiting;
        if (waiting && ++ticksInWait_ == 30) {
            if (keyWaits_ == 1)
                click();
            else if (keyWaits_ == 2)
                key(QEvent::KeyPress, Qt::Key_Space), key(QEvent::KeyPress, Qt::Key_A);
            else if (keyWaits_ > 3)
                click();
        }
    }

    DialogueWidget& widget_;
    QTimer timer_;
    int ticks_ = 0, keyWaits_ = 0, ticksInWait_ = 0;
    bool waiting_ = false;
};

} // namespace

int main(int argc, char** argv) {
    bool headless = false;
    QString screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--headless] [--screenshot FILE.png]\n", argv[0]);
            return 2;
        }
    }
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    DialogueWidget widget;
    widget.setWindowTitle("Message View: a dialogue in a Qt widget");
    widget.setFixedStep(headless);
    QString error;
    if (!widget.start(Message, &error)) {
        std::fprintf(stderr, "qt-widget: %s\n", qUtf8Printable(error));
        return 1;
    }
    widget.show();
    if (!headless)
        return app.exec();

    Autopilot autopilot(widget);
    QObject::connect(&widget, &DialogueWidget::finished, &app, [&] {
        if (!screenshot.isEmpty() && !widget.grab().save(screenshot)) {
            std::fprintf(stderr, "qt-widget: cannot write %s\n", qUtf8Printable(screenshot));
            app.exit(1);
            return;
        }
        std::printf("qt-widget: the message played to its end\n");
        app.exit(0);
    });
    // The ticks come as fast as they can, so a minute is far more than the message needs.
    QTimer::singleShot(60'000, &app, [&] {
        std::fprintf(stderr, "qt-widget: the message did not finish\n");
        app.exit(1);
    });
    return app.exec();
}
