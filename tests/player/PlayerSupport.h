#pragma once
// Shared pieces of the player tests: a picture to play over, a player on it, and playing a
// message to its end with presses, keeping the picture at every key wait.
#include "player/Player.h"

#include <QImage>
#include <string>
#include <vector>

// A picture with a pattern of its own, so that clearing and scrolling back to it shows.
QImage patternPicture(int width = 409, int height = 217,
                      QImage::Format format = QImage::Format_RGB32);

msgview::PixelBuffer bufferOf(QImage& image);

// Options with every wait at 0 ms and a cursor that stays shown for the whole of a key wait.
msgview::Options quickOptions(msgview::Effect effect, msgview::Encoding encoding);

struct PlayerRun {
    std::vector<QImage> keyWaits; // the picture as each key wait begins
    QImage end;
    std::vector<msgview::Event> events;
};

// Plays message on picture in steps of step, pressing at every key wait; at most maxSteps.
PlayerRun playToEnd(msgview::Player& player, QImage& picture, const std::string& message,
                    std::chrono::microseconds step = std::chrono::milliseconds(16),
                    int maxSteps = 100000);
