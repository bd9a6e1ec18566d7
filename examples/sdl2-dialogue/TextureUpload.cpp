/*
 * Creates the streaming texture and refreshes parts of it, converting each pixel on the way. The
 * texture must match the picture in size, since a rectangle's coordinates say both where to read
 * and what to lock.
 */
#include "TextureUpload.h"

#include <cstdint>

SDL_Texture* createPictureTexture(SDL_Renderer* renderer, const msgview::PixelBuffer& picture) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          picture.width, picture.height);
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

namespace {

// Divides each channel by alpha, rounding to nearest: with a = 128, a channel of 64 becomes (64 *
// 255 + 64) / 128 = 128. No channel may exceed alpha, or its result passes 255 and spills into the
// bits above.
std::uint32_t straightAlpha(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 0 || a == 255)
        return a == 0 ? 0 : p;
    auto channel = [&](int shift) { return ((((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

} // namespace

long uploadRects(SDL_Texture* texture, const msgview::PixelBuffer& picture,
                 const std::vector<msgview::Rect>& rects) {
    long copied = 0;
    for (const msgview::Rect& r : rects) {
        const SDL_Rect area{r.x, r.y, r.width, r.height};
        void* locked = nullptr;
        int pitch = 0;
        // A failure here leaves the earlier rectangles already updated.
        if (SDL_LockTexture(texture, &area, &locked, &pitch) != 0)
            return -1;
        for (int y = 0; y < r.height; ++y) {
            const auto* from = reinterpret_cast<const std::uint32_t*>(picture.pixels +
                                                                      (r.y + y) * picture.stride) +
                               r.x;
            // locked already points at the area's top-left pixel, so r.x and r.y offset only the
            // source.
            auto* to =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) + y * pitch);
            for (int x = 0; x < r.width; ++x)
                to[x] = straightAlpha(from[x]);
        }
        SDL_UnlockTexture(texture);
        copied += static_cast<long>(r.width) * r.height;
    }
    return copied;
}
