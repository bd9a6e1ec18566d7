#pragma once
// For hosts that are Qt programs: a QImage as the player's target.
//
// pixelBufferOf(image) returns a PixelBuffer over the image's own pixels, so the player draws
// straight into the image. An image in another format is converted in place first: to
// Format_ARGB32_Premultiplied when it has an alpha channel, to Format_RGB32 otherwise. A null
// image gives an empty PixelBuffer, which Player::start refuses.
//
// The image must keep its pixels while a message plays: do not resize, convert or reassign it,
// and do not paint into it while a copy of it is alive (writing detaches the image from the
// copy, and the player would go on drawing into the pixels the copy keeps). Reading it, as
// QPainter::drawImage does, is fine. Copies alive when pixelBufferOf is called are detached.
#include "player/Player.h"

#include <QImage>

namespace msgview {

inline PixelBuffer pixelBufferOf(QImage& image) {
    if (image.isNull())
        return {};
    if (image.format() != QImage::Format_RGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
    std::uint8_t* pixels = image.bits(); // detaches: the player must not draw into a copy's pixels
    return {pixels, image.width(), image.height(), static_cast<int>(image.bytesPerLine()),
            image.format() == QImage::Format_ARGB32_Premultiplied ? PixelFormat::Argb32Premultiplied
                                                                  : PixelFormat::Rgb32};
}

} // namespace msgview
