#pragma once
// An animated WebP file made frame by frame through libwebp's WebPAnimEncoder: lossless unless
// a quality is given, looping forever. Each frame lasts until the next one begins.
#include "platform/PixelImage.h"

#include <optional>
#include <string>

struct WebPAnimEncoder;

class WebPAnimation {
public:
    // The largest side a WebP picture can have, in pixels.
    static constexpr int MaxSide = 16383;

    // width x height pixels, each side from 1 to MaxSide; quality from 0 to 100 makes the
    // frames lossy. Throws RenderError when the encoder cannot be made.
    WebPAnimation(int width, int height, std::optional<int> quality);
    ~WebPAnimation();
    WebPAnimation(const WebPAnimation&) = delete;
    WebPAnimation& operator=(const WebPAnimation&) = delete;

    // Adds frame (the animation's size, Rgb32) beginning at timestampMs, which must not be
    // before the previous frame's. Throws RenderError when it cannot be encoded.
    void add(const TPixelImage& frame, int timestampMs);

    // Ends the last frame at endMs and writes the animation to path as replaceFile does: whole
    // or not at all, a symbolic link of that name replaced, never followed. Throws RenderError
    // "cannot write animation 'PATH': REASON" when it cannot be written.
    void write(int endMs, const std::string& path);

    int frames() const { return frames_; }

private:
    WebPAnimEncoder* encoder_ = nullptr;
    std::optional<int> quality_;
    int frames_ = 0;
};
