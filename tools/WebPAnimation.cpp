/*
 * Feeds frames one at a time to libwebp's animation encoder and puts the assembled file on disk in
 * one step at the end. The constructor either gets an encoder or throws, so the other methods use
 * it without a test. Calls to add come first, in time order, and a single write closes the
 * sequence.
 */
#include "tools/WebPAnimation.h"

#include "tools/FileReplacement.h"
#include "tools/Renderer.h"

#include <webp/encode.h>
#include <webp/mux.h>

WebPAnimation::WebPAnimation(int width, int height, std::optional<int> quality)
    : quality_(quality) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        throw RenderError("the WebP library is not the version msgrender was built with");
    options.anim_params.loop_count = 0; // forever
    options.anim_params.bgcolor = 0xFFFFFFFF;
    // A side out of range leaves encoder_ null and so ends in the same error as a refusal by the
    // library.
    if (width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide)
        encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (!encoder_)
        throw RenderError("cannot make a WebP animation of " + std::to_string(width) + "x" +
                          std::to_string(height) + " pixels");
}

WebPAnimation::~WebPAnimation() {
    WebPAnimEncoderDelete(encoder_);
}

void WebPAnimation::add(const TPixelImage& frame, int timestampMs) {
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        throw RenderError("the WebP library is not the version msgrender was built with");
    if (quality_) {
        config.quality = static_cast<float>(*quality_);
    } else {
        config.lossless = 1;
        // Every pixel as it was drawn, the colours under transparent ones included.
        config.exact = 1;
    }
    // The flag and the size must be set before the import, which allocates and fills the ARGB
    // buffer by them.
    picture.use_argb = 1;
    picture.width = frame.width();
    picture.height = frame.height();
    // An Rgb32 pixel is B, G, R and an opaque alpha byte in memory on the machines we build for.
    const bool imported = !frame.hasAlphaChannel() &&
                          WebPPictureImportBGRX(&picture, frame.constBits(), frame.bytesPerLine());
    const bool added = imported && WebPAnimEncoderAdd(encoder_, &picture, timestampMs, &config);
    // Freed before the throw below, so a frame that fails leaks no pixel buffer.
    WebPPictureFree(&picture);
    if (!added)
        throw RenderError("cannot encode frame " + std::to_string(frames_ + 1) +
                          " of the animation: " + WebPAnimEncoderGetError(encoder_));
    ++frames_;
}

void WebPAnimation::write(int endMs, const std::string& path) {
    WebPData data;
    WebPDataInit(&data);
    // A null frame only marks the end: with the last frame at 2000 and endMs 3500, that frame
    // lasts 1500 ms.
    if (!WebPAnimEncoderAdd(encoder_, nullptr, endMs, nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &data)) {
        WebPDataClear(&data);
        throw RenderError(std::string("cannot assemble the animation: ") +
                          WebPAnimEncoderGetError(encoder_));
    }
    // An empty reason means success; the encoded bytes are released before it is looked at, so the
    // throw leaks nothing.
    const std::string reason = replaceFile(path, data.bytes, data.size);
    WebPDataClear(&data);
    if (!reason.empty())
        throw RenderError("cannot write animation '" + path + "': " + reason);
}
