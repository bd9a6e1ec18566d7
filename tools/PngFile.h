#pragma once
// PNG files of pictures, through libpng: 8-bit RGB for an opaque (Rgb32) picture, 8-bit RGBA
// with the colours divided back out of their alpha for a premultiplied one. Nothing but the
// pixels is written: no gamma or colour-space chunk, so every viewer shows the values as drawn.
#include "platform/PixelImage.h"

#include <string>
#include <vector>

// The PNG file of image. Returns false, with the reason in reason, for a null image or when
// libpng fails (out of memory); png is then unspecified.
bool encodePng(const TPixelImage& image, std::vector<unsigned char>& png, std::string& reason);

// Writes image as the PNG file path, as replaceFile does: whole or not at all, a symbolic link
// replaced. Returns "" when it is written, otherwise the reason ("No space left on device").
std::string writePng(const TPixelImage& image, const std::string& path);
