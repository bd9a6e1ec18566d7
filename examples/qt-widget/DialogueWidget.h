#pragma once
// A plain widget that plays a message: a QTimer moves the player on, and only the rectangles
// the player changed are repainted. Click or Space answers a key wait, a held button or Ctrl
// hurries, A switches the auto mode, S skips to the next key wait.
#include "player/Player.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

class DialogueWidget : public QWidget {
    Q_OBJECT

public:
    explicit DialogueWidget(QWidget* parent = nullptr);

    // Starts message (UTF-8); false with the reason in error.
    bool start(const QByteArray& message, QString* error);
    // Every tick is one 60th of a second of the game's time, however long it really took, and
    // the ticks come as fast as they can: for runs without a display.
    void setFixedStep(bool on);
    msgview::Player& player() { return player_; }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void tick();
    void updateHurry() { player_.setHurry(buttonHurry_ || ctrl_); }

    QRect boxArea_;
    QImage box_; // the player's picture: a translucent panel that every page clears back to
    msgview::Player player_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool fixedStep_ = false;
    bool buttonHurry_ = false;
    bool ctrl_ = false;
};
