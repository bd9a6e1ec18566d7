/*
 * Plays a message into an image held in memory and shows it over a painted sky. Each timer tick
 * gives the elapsed time to the player, then asks Qt to repaint the rectangles the player reports,
 * and paintEvent copies the image to the screen. The timer runs from a successful start() until a
 * tick finds the player finished. Mouse and keys steer the same player, with the button and Ctrl
 * kept as two flags so that releasing one does not end a hurry the other still holds.
 */
#include "DialogueWidget.h"

#include "desktop/QtPixels.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

DialogueWidget::DialogueWidget(QWidget* parent)
    : QWidget(parent), boxArea_(16, 150, 528, 104),
      box_(boxArea_.size(), QImage::Format_ARGB32_Premultiplied) {
    setFixedSize(560, 270);
    setFocusPolicy(Qt::StrongFocus);

    // A new QImage holds undefined pixels, so it is cleared before the panel is drawn; the panel
    // has to be there before the player types, as pages clear back to it.
    box_.fill(Qt::transparent);
    QPainter panel(&box_);
    panel.setRenderHint(QPainter::Antialiasing);
    panel.setPen(QPen(QColor(255, 240, 200), 2));
    panel.setBrush(QColor(40, 24, 16, 200));
    // A 2-pixel pen is centred on its outline, so an inset of 1 keeps the whole stroke inside the
    // image.
    panel.drawRoundedRect(QRectF(box_.rect()).adjusted(1, 1, -1, -1), 8, 8);
    panel.end();

    msgview::Options options;
    options.effect = msgview::Effect::CharKeyWait;
    options.font.size = 13;
    options.font.color = {255, 255, 255};
    options.antialias = true;
    player_.setOptions(options);
    player_.setTarget(msgview::pixelBufferOf(box_));
    player_.setTextBox({12, 10, box_.width() - 24, box_.height() - 20});
    player_.onEvent([this](const msgview::Event& e) {
        if (e.type == msgview::Event::Type::Finished)
            emit finished();
    });

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, &DialogueWidget::tick);
}

bool DialogueWidget::start(const QByteArray& message, QString* error) {
    std::string why;
    if (!player_.start(message.toStdString(), &why)) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    // Started here so that the first tick does not count time from before the message.
    clock_.start();
    timer_.start();
    return true;
}

void DialogueWidget::setFixedStep(bool on) {
    fixedStep_ = on;
    timer_.setInterval(on ? 0 : 16);
}

void DialogueWidget::tick() {
    const auto elapsed = fixedStep_ ? std::chrono::microseconds(1'000'000 / 60)
                                    : std::chrono::microseconds(clock_.nsecsElapsed() / 1000);
    clock_.restart();
    player_.advance(elapsed);
    // The player's rectangles are relative to the box: one at (12, 10) is repainted at (28, 160)
    // of the widget.
    for (const msgview::Rect& r : player_.takeChangedRects())
        update(QRect(r.x, r.y, r.width, r.height).translated(boxArea_.topLeft()));
    if (player_.state() == msgview::State::Finished)
        timer_.stop();
}

void DialogueWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(70, 40, 110));
    sky.setColorAt(1, QColor(240, 140, 90));
    painter.fillRect(rect(), sky);
    painter.drawImage(boxArea_.topLeft(), box_);
}

void DialogueWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A click that answers a key wait does not set the hurry flag, so the text after it runs at
    // its normal speed.
    if (player_.state() == msgview::State::KeyWait)
        player_.press();
    else
        buttonHurry_ = true;
    updateHurry();
}

void DialogueWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        buttonHurry_ = false;
    updateHurry();
}

void DialogueWidget::keyPressEvent(QKeyEvent* event) {
    // Without this, holding A would flip the auto mode at every repeat.
    if (event->isAutoRepeat())
        return;
    switch (event->key()) {
    case Qt::Key_Control:
        ctrl_ = true;
        break;
    case Qt::Key_Space:
        player_.press();
        break;
    case Qt::Key_A:
        player_.setAutoMode(!player_.autoMode());
        break;
    case Qt::Key_S:
        player_.skip();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    updateHurry();
}

void DialogueWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control && !event->isAutoRepeat())
        ctrl_ = false;
    updateHurry();
}
