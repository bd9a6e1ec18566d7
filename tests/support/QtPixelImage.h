#pragma once
// The edge between the platform's images and Qt, for tests that hand them to Qt's own helpers
// or compare them with what Qt shows. The pixel words are the same on both sides: Rgb32 is
// QImage::Format_RGB32 and Argb32Premultiplied is QImage::Format_ARGB32_Premultiplied.
#include "platform/PixelImage.h"

#include <QImage>
#include <cstdint>

inline QImage::Format qtFormatOf(TPixelFormat format) {
    return format == TPixelFormat::Rgb32 ? QImage::Format_RGB32
                                         : QImage::Format_ARGB32_Premultiplied;
}

// A QImage over image's own pixels, without copying them: what is drawn into it is drawn into
// image, which must outlive it and keep its size.
inline QImage qtView(TPixelImage& image) {
    if (image.isNull())
        return {};
    return QImage(image.bits(), image.width(), image.height(), image.bytesPerLine(),
                  qtFormatOf(image.format()));
}

// A read-only QImage over image's pixels; writing to it copies them first.
inline QImage qtView(const TPixelImage& image) {
    if (image.isNull())
        return {};
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                  qtFormatOf(image.format()));
}

// A copy of a QImage in the platform's terms, converted to format (an image with alpha that
// becomes Rgb32 shows as it would over black).
inline TPixelImage pixelImageOf(const QImage& image, TPixelFormat format) {
    if (image.isNull())
        return {};
    const QImage converted = image.convertToFormat(qtFormatOf(format));
    TPixelImage out(converted.width(), converted.height(), format, 0);
    for (int y = 0; y < converted.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(converted.constScanLine(y));
        std::uint32_t* to = out.scanLine(y);
        for (int x = 0; x < converted.width(); ++x)
            to[x] = format == TPixelFormat::Rgb32 ? from[x] | 0xFF000000u : from[x];
    }
    return out;
}

// The same, premultiplied where the image has alpha and opaque RGB32 otherwise.
inline TPixelImage pixelImageOf(const QImage& image) {
    return pixelImageOf(image, image.hasAlphaChannel() ? TPixelFormat::Argb32Premultiplied
                                                       : TPixelFormat::Rgb32);
}
