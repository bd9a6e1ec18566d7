/*
 * Converts between QColor and TColor, which keeps red in its lowest byte.
 */
#include "QtColor.h"

QColor ToQColor(TColor color) {
    const std::uint32_t c = ColorToRGB(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor ToTColor(const QColor& c) {
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}
