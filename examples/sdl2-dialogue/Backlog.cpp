/*
 * Turns the entries into one markup text and lets a player without an effect draw it over a copy
 * of the veil. The finished picture is uploaded once per opening, so draw() has just a texture to
 * copy. The player writes straight into pixels_ through picture_, so that vector must keep its
 * size and address.
 */
#include "Backlog.h"

#include "TextureUpload.h"

#include <algorithm>

Backlog::Backlog(SDL_Renderer* renderer, int width, int height)
    : veil_(static_cast<std::size_t>(width) * height, 0xC0000000u), pixels_(veil_) {
    picture_ = {reinterpret_cast<std::uint8_t*>(pixels_.data()), width, height, width * 4,
                msgview::PixelFormat::Argb32Premultiplied};
    texture_ = createPictureTexture(renderer, picture_);
    msgview::Options options;
    options.effect = msgview::Effect::None;
    options.font.size = 12;
    options.font.color = {230, 230, 230};
    options.antialias = true;
    player_.setOptions(options);
    player_.setTarget(picture_);
    player_.setTextBox({24, 20, width - 48, height - 40});
}

Backlog::~Backlog() {
    if (texture_)
        SDL_DestroyTexture(texture_);
}

bool Backlog::open(const std::vector<std::string>& entries, std::string& error) {
    if (!texture_) {
        error = SDL_GetError();
        return false;
    }
    // Markup: '#' breaks a line; the entries hold plain text with '\n' between lines.
    std::string text = "<clYellow>Backlog<clWhite> (H or a click closes it)#";
    // Newest first: entries "a" and "b\nc" append "#b#c#a".
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->empty())
            continue;
        text += '#';
        for (const char c : *entry)
            text += c == '\n' ? '#' : c;
    }
    std::copy(veil_.begin(), veil_.end(), pixels_.begin()); // in place: the player holds them
    if (!player_.start(text, &error))
        return false;
    // No time needs to pass, as the text appears at once; the changed rectangles are then dropped
    // because the whole picture is uploaded.
    player_.advance({});
    player_.takeChangedRects();
    // A new text over the veil: the whole picture goes up once.
    if (uploadRects(texture_, picture_, {{0, 0, picture_.width, picture_.height}}) < 0) {
        error = SDL_GetError();
        return false;
    }
    // Set last, so a failed opening does not show the screen.
    open_ = true;
    return true;
}

void Backlog::draw(SDL_Renderer* renderer) const {
    if (open_)
        SDL_RenderCopy(renderer, texture_, nullptr, nullptr);
}
