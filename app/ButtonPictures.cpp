#include "ButtonPictures.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>

namespace {

constexpr int PictureSize = 16;

// Only outlines and the darkest colours (black, navy, blue, maroon) are drawn; lighter
// colours vanish, so that a colourful picture keeps its shape instead of turning into a block.
bool isDark(QRgb pixel) {
    return qAlpha(pixel) >= 128 && qGray(pixel) < 64;
}

} // namespace

QPixmap GreyedPixmap(const QPixmap& picture) {
    const QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage greyed(source.size(), QImage::Format_ARGB32);
    greyed.fill(Qt::transparent);
    const QRgb highlight = qRgb(255, 255, 255);
    const QRgb shadow = qRgb(128, 128, 128);
    // Highlights first, so that a grey pixel wins where a highlight would fall on it.
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (isDark(source.pixel(x, y)) && x + 1 < source.width() && y + 1 < source.height())
                greyed.setPixel(x + 1, y + 1, highlight);
        }
    }
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (isDark(source.pixel(x, y)))
                greyed.setPixel(x, y, shadow);
        }
    }
    return QPixmap::fromImage(greyed);
}

void AddGreyedPicture(QAbstractButton* button) {
    QIcon icon = button->icon();
    if (icon.isNull())
        return;
    const QPixmap normal = icon.pixmap(QSize(PictureSize, PictureSize), 1.0);
    icon.addPixmap(GreyedPixmap(normal), QIcon::Disabled);
    button->setIcon(icon);
}
