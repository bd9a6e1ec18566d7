#pragma once
// The dialogue window: a translucent panel that the game paints itself, with the message
// player typing into it. The panel is what every new page clears back to.
#include "player/Player.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class DialogueBox {
public:
    // The box covers area of the window; the text keeps margin pixels from the panel's edges.
    DialogueBox(SDL_Renderer* renderer, SDL_Rect area, int margin);
    ~DialogueBox();
    DialogueBox(const DialogueBox&) = delete;
    DialogueBox& operator=(const DialogueBox&) = delete;

    msgview::Player& player() { return player_; }
    bool start(const std::string& message, std::string& error);
    // Moves the message on by elapsed and uploads the rectangles that changed, including what
    // press() and skip() drew since the last frame. False when SDL cannot take the pixels.
    bool update(std::chrono::microseconds elapsed);
    void draw(SDL_Renderer* renderer) const;

    long pixelsUploaded() const { return pixelsUploaded_; }
    long pixelsOfFullUploads() const { return fullUploads_ * area_.w * area_.h; }

private:
    void paintPanel();

    SDL_Rect area_;
    std::vector<std::uint32_t> pixels_;
    msgview::PixelBuffer picture_;
    msgview::Player player_;
    SDL_Texture* texture_ = nullptr;
    long pixelsUploaded_ = 0;
    long fullUploads_ = 0; // what uploading the whole box every frame would have cost
};
