#pragma once
// Shared pieces of the player tests: a picture to play over, a player on it, and playing a
// message to its end with presses, keeping the picture at every key wait. Nothing here needs a
// toolkit, as nothing in the player does.
#include "platform/PixelImage.h"
#include "player/Player.h"
#include "support/Pixels.h"

#include <string>
#include <vector>

// A picture with a pattern of its own, so that clearing and scrolling back to it shows.
TPixelImage patternPicture(int width = 409, int height = 217,
                           TPixelFormat format = TPixelFormat::Rgb32);

msgview::PixelBuffer bufferOf(TPixelImage& image);

// Options with every wait at 0 ms and a cursor that stays shown for the whole of a key wait.
msgview::Options quickOptions(msgview::Effect effect, msgview::Encoding encoding);

struct PlayerRun {
    std::vector<TPixelImage> keyWaits; // the picture as each key wait begins
    TPixelImage end;
    std::vector<msgview::Event> events;
};

// Plays message on picture in steps of step, pressing at every key wait; at most maxSteps.
PlayerRun playToEnd(msgview::Player& player, TPixelImage& picture, const std::string& message,
                    std::chrono::microseconds step = std::chrono::milliseconds(16),
                    int maxSteps = 100000);
