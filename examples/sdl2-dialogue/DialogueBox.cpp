/*
 * Keeps the box twice, as pixels in memory and as an SDL texture. The constructor paints the
 * panel, uploads it whole and hands the same memory to the player; after that each update()
 * advances the player and copies the changed rectangles to the texture, which draw() puts on the
 * window. pixels_ must not be resized, since picture_ points into it.
 */
#include "DialogueBox.h"

#include "TextureUpload.h"

#include <algorithm>

namespace {

// A premultiplied 0xAARRGGBB word.
std::uint32_t premultiplied(int r, int g, int b, int a) {
    // Adding 127 rounds to nearest: 52 at alpha 210 gives (10920 + 127) / 255 = 43.
    auto scale = [a](int c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    return static_cast<std::uint32_t>(a) << 24 | scale(r) << 16 | scale(g) << 8 | scale(b);
}

} // namespace

DialogueBox::DialogueBox(SDL_Renderer* renderer, SDL_Rect area, int margin)
    : area_(area), pixels_(static_cast<std::size_t>(area.w) * area.h) {
    picture_ = {reinterpret_cast<std::uint8_t*>(pixels_.data()), area.w, area.h, area.w * 4,
                msgview::PixelFormat::Argb32Premultiplied};
    paintPanel();
    texture_ = createPictureTexture(renderer, picture_);
    // The first upload is the whole panel; from then on only what the player changed.
    uploadRects(texture_, picture_, {{0, 0, area.w, area.h}});

    msgview::Options options;
    options.effect = msgview::Effect::CharKeyWait;
    options.font.size = 15;
    options.font.color = {255, 255, 255};
    options.shadow = true;
    options.shadowColor = {0, 0, 0};
    options.antialias = true;
    options.blinkMs = 300;
    player_.setOptions(options);
    player_.setTarget(picture_);
    player_.setTextBox({margin, margin, area.w - 2 * margin, area.h - 2 * margin});
}

DialogueBox::~DialogueBox() {
    if (texture_)
        SDL_DestroyTexture(texture_);
}

bool DialogueBox::start(const std::string& message, std::string& error) {
    if (!texture_) {
        // The constructor cannot return an error, so a texture that could not be created is
        // reported here.
        error = SDL_GetError();
        return false;
    }
    return player_.start(message, &error);
}

bool DialogueBox::update(std::chrono::microseconds elapsed) {
    player_.advance(elapsed);
    const long copied = uploadRects(texture_, picture_, player_.takeChangedRects());
    // A negative count means the upload failed; the statistics then stay as they were.
    if (copied < 0)
        return false;
    pixelsUploaded_ += copied;
    ++fullUploads_;
    return true;
}

void DialogueBox::draw(SDL_Renderer* renderer) const {
    SDL_RenderCopy(renderer, texture_, nullptr, &area_);
}

void DialogueBox::paintPanel() {
    const int w = area_.w, h = area_.h, radius = 10, border = 2;
    const std::uint32_t fill = premultiplied(14, 20, 52, 210);
    const std::uint32_t edge = premultiplied(190, 200, 255, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded rectangle's inner corner circle, if in a corner.
            const int dx = std::max({radius - x, x - (w - 1 - radius), 0});
            // Both distances are 0 in the middle and one of them is 0 along a straight side, so
            // the circle test shapes just the corners.
            const int dy = std::max({radius - y, y - (h - 1 - radius), 0});
            const int d2 = dx * dx + dy * dy;
            std::uint32_t& p = pixels_[static_cast<std::size_t>(y) * w + x];
            // With radius 10 and border 2, pixel (0, 0) has d2 = 200, above 100, and is
            // transparent. A corner pixel with d2 from 65 to 100 is edge, and the straight sides
            // get their border from the x and y tests.
            if (d2 > radius * radius)
                p = 0;
            else if (d2 > (radius - border) * (radius - border) || x < border || y < border ||
                     x >= w - border || y >= h - border)
                p = edge;
            else
                p = fill;
        }
    }
}
