#include "tools/WebPAnimation.h"

#include "tools/Renderer.h"

#include <QSaveFile>
#include <QString>
#include <webp/encode.h>
#include <webp/mux.h>

WebPAnimation::WebPAnimation(int width, int height, std::optional<int> quality)
    : quality_(quality) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        throw RenderError("the WebP library is not the version msgrender was built with");
    options.anim_params.loop_count = 0; // forever
    options.anim_params.bgcolor = 0xFFFFFFFF;
    if (width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide)
        encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (!encoder_)
        throw RenderError("cannot make a WebP animation of " + std::to_string(width) + "x" +
                          std::to_string(height) + " pixels");
}

WebPAnimation::~WebPAnimation() {
    WebPAnimEncoderDelete(encoder_);
}

void WebPAnimation::add(const QImage& frame, int timestampMs) {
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
    picture.use_argb = 1;
    picture.width = frame.width();
    picture.height = frame.height();
    // RGB32 is B, G, R and an unused byte in memory on the machines we build for.
    const bool imported =
        WebPPictureImportBGRX(&picture, frame.constBits(), static_cast<int>(frame.bytesPerLine()));
    const bool added = imported && WebPAnimEncoderAdd(encoder_, &picture, timestampMs, &config);
    WebPPictureFree(&picture);
    if (!added)
        throw RenderError("cannot encode frame " + std::to_string(frames_ + 1) +
                          " of the animation: " + WebPAnimEncoderGetError(encoder_));
    ++frames_;
}

void WebPAnimation::write(int endMs, const std::string& path) {
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder_, nullptr, endMs, nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &data)) {
        WebPDataClear(&data);
        throw RenderError(std::string("cannot assemble the animation: ") +
                          WebPAnimEncoderGetError(encoder_));
    }
    QSaveFile file(QString::fromLocal8Bit(path.c_str()));
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        file.write(reinterpret_cast<const char*>(data.bytes), static_cast<qint64>(data.size)) ==
            static_cast<qint64>(data.size) &&
        file.commit();
    WebPDataClear(&data);
    if (!written)
        throw RenderError("cannot write animation '" + path +
                          "': " + file.errorString().toStdString());
}
