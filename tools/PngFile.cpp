/*
 * Encodes a picture as a PNG in memory and then hands the finished bytes to replaceFile. packRow
 * turns one scan line at a time into PNG byte order, and libpng compresses it and passes the
 * output to appendPngBytes. Errors travel by longjmp: onPngError stores the message in a
 * PngFailure and jumps back into encodePng, which frees libpng's structures and returns the
 * reason.
 */
#include "tools/PngFile.h"

#include "tools/FileReplacement.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <new>
#include <png.h>

namespace {

// What libpng said when it gave up, kept for the caller.
struct PngFailure {
    // A fixed array, so storing the message allocates nothing and the jump skips no destructor.
    char message[256] = "";
};

// libpng requires that an error handler does not return. The message is copied first, cut to 255
// characters if longer, because encodePng reads it after the jump.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are about chunks we do not write; there is nobody to show them to.
void onPngWarning(png_structp, png_const_charp) {}

void appendPngBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    // No exception may cross libpng's frames: a failure becomes libpng's own error.
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// The bytes go straight into a vector, so there is nothing to flush.
void flushNothing(png_structp) {}

// Divides alpha back out, rounding to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 =
// 128. A colour above its alpha would pass 255 and is capped. alpha must not be 0.
std::uint8_t unpremultiplied(std::uint32_t colour, std::uint32_t alpha) {
    return static_cast<std::uint8_t>(
        std::min<std::uint32_t>((colour * 255 + alpha / 2) / alpha, 255));
}

// Row y of image as the PNG's bytes: R, G, B (and A) for each pixel.
void packRow(const TPixelImage& image, int y, unsigned char* row) {
    const std::uint32_t* pixels = image.constScanLine(y);
    const bool alpha = image.hasAlphaChannel();
    for (int x = 0; x < image.width(); ++x) {
        const std::uint32_t p = pixels[x];
        std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (alpha) {
            const std::uint32_t a = p >> 24;
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero. At alpha 255 the stored colours are already the final ones.
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                r = unpremultiplied(r, a);
                g = unpremultiplied(g, a);
                b = unpremultiplied(b, a);
            }
            *row++ = static_cast<unsigned char>(r);
            *row++ = static_cast<unsigned char>(g);
            *row++ = static_cast<unsigned char>(b);
            *row++ = static_cast<unsigned char>(a);
        } else {
            *row++ = static_cast<unsigned char>(r);
            *row++ = static_cast<unsigned char>(g);
            *row++ = static_cast<unsigned char>(b);
        }
    }
}

} // namespace

bool encodePng(const TPixelImage& image, std::vector<unsigned char>& png, std::string& reason) {
    if (image.isNull()) {
        reason = "the picture is empty";
        return false;
    }
    const bool alpha = image.hasAlphaChannel();
    png.clear();
    // Everything that owns memory is made before setjmp and outlives the jump back to it.
    std::vector<unsigned char> row(static_cast<std::size_t>(image.width()) * (alpha ? 4 : 3));
    PngFailure failure;
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    // Covers both failed creations; png_destroy_write_struct accepts a null writer.
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        reason = "out of memory";
        return false;
    }
    // Errors raised by the calls below come back here with a nonzero value. writer and info are
    // not changed after this point, so both still hold their values after the jump.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        reason = failure.message;
        return false;
    }
    png_set_write_fn(writer, &png, appendPngBytes, flushNothing);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    for (int y = 0; y < image.height(); ++y) {
        packRow(image, y, row.data());
        png_write_row(writer, row.data());
    }
    // No info is passed because no chunks follow the pixels.
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

std::string writePng(const TPixelImage& image, const std::string& path) {
    std::vector<unsigned char> png;
    std::string reason;
    // The encoding is complete before the path is touched, so a failure here leaves an existing
    // file as it was.
    if (!encodePng(image, png, reason))
        return reason;
    return replaceFile(path, png.data(), png.size());
}
