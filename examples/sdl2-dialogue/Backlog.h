#pragma once
// The history screen: what the dialogue has shown so far, newest first, on a dark veil over the
// whole window. It is a second player that shows the backlog's text at once (EFF_NONE drops what
// does not fit, which here is the oldest part).
#include "player/Player.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

class Backlog {
public:
    Backlog(SDL_Renderer* renderer, int width, int height);
    ~Backlog();
    Backlog(const Backlog&) = delete;
    Backlog& operator=(const Backlog&) = delete;

    // Shows entries (the dialogue player's backlog()); false with error when it cannot.
    bool open(const std::vector<std::string>& entries, std::string& error);
    void close() { open_ = false; }
    bool isOpen() const { return open_; }
    void draw(SDL_Renderer* renderer) const;

private:
    std::vector<std::uint32_t> veil_; // what each opening starts from
    std::vector<std::uint32_t> pixels_;
    msgview::PixelBuffer picture_;
    msgview::Player player_;
    SDL_Texture* texture_ = nullptr;
    bool open_ = false;
};
