/*
 * Reads the renderer's pixels back into memory and writes them out through libpng's simplified
 * API. Whichever step fails puts its own message in error and ends the call.
 */
#include "Screenshot.h"

#include <png.h>

#include <vector>

bool saveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Rows are packed without padding, so width * 3 serves both as SDL's pitch and as libpng's row
    // stride.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) !=
        0) {
        error = SDL_GetError();
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}
