// pixelBufferOf: a QImage as the player's target, in each format a Qt host may hand over.
#include "desktop/QtPixels.h"
#include "PlayerSupport.h"
#include "support/QtPixelImage.h"

#include <gtest/gtest.h>

namespace {

// The players' pattern as a QImage of its own.
QImage qtPattern(int width, int height) {
    const TPixelImage pattern = patternPicture(width, height);
    // qtView only borrows the pixels of pattern, which is gone once this function returns; copy()
    // gives the result bytes of its own.
    return qtView(pattern).copy();
}

struct FormatCase {
    const char* name;
    QImage::Format given;
    QImage::Format becomes;
    msgview::PixelFormat pixels;
};

// RGB32 and premultiplied ARGB32 pass unchanged. The other formats are converted in place: those
// with alpha to premultiplied ARGB32, those without to RGB32.
const FormatCase formatCases[] = {
    {"rgb32", QImage::Format_RGB32, QImage::Format_RGB32, msgview::PixelFormat::Rgb32},
    {"premultiplied", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied,
     msgview::PixelFormat::Argb32Premultiplied},
    {"argb32", QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
     msgview::PixelFormat::Argb32Premultiplied},
    {"rgba8888", QImage::Format_RGBA8888, QImage::Format_ARGB32_Premultiplied,
     msgview::PixelFormat::Argb32Premultiplied},
    {"rgb888", QImage::Format_RGB888, QImage::Format_RGB32, msgview::PixelFormat::Rgb32},
    {"grayscale", QImage::Format_Grayscale8, QImage::Format_RGB32, msgview::PixelFormat::Rgb32},
};

class QtPixelsFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(QtPixelsFormatTest, DescribesTheImageItsOwnPixels) {
    const FormatCase& c = GetParam();
    QImage image = qtPattern(37, 11).convertToFormat(c.given);
    // Taken after the conversion to the given format, so that what that step loses, such as the
    // colours in grayscale, is not counted against pixelBufferOf.
    const QImage before = image.convertToFormat(QImage::Format_RGB32);

    const msgview::PixelBuffer buffer = msgview::pixelBufferOf(image);

    EXPECT_EQ(image.format(), c.becomes);
    EXPECT_EQ(buffer.format, c.pixels);
    // constBits() does not detach, so asking for the address cannot itself move the pixels.
    EXPECT_EQ(buffer.pixels, image.constBits());
    EXPECT_EQ(buffer.width, image.width());
    EXPECT_EQ(buffer.height, image.height());
    // The stride is that of the converted image: 37 grayscale pixels take 40 bytes a line, but 148
    // once they are RGB32.
    EXPECT_EQ(buffer.stride, image.bytesPerLine());
    // Converting keeps the picture.
    EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32) == before);
}

INSTANTIATE_TEST_SUITE_P(Formats, QtPixelsFormatTest, ::testing::ValuesIn(formatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtPixelsTest, NullImageGivesABufferThatStartRefuses) {
    QImage image;
    const msgview::PixelBuffer buffer = msgview::pixelBufferOf(image);
    EXPECT_EQ(buffer.pixels, nullptr);
    msgview::Player player;
    player.setTarget(buffer);
    std::string error;
    EXPECT_FALSE(player.start("text", &error));
    EXPECT_FALSE(error.empty());
}

TEST(QtPixelsTest, ThePlayerDrawsIntoTheImageAndNotIntoACopyTakenBefore) {
    QImage image = qtPattern(120, 40);
    const QImage copy = image; // shares the pixels until one of them is written
    msgview::Player player;
    // The player writes through a bare pointer, which Qt's copy-on-write does not notice, so
    // pixelBufferOf has to part image from copy before it hands out the address.
    player.setTarget(msgview::pixelBufferOf(image));
    player.setTextBox({0, 0, 120, 40});
    player.setOptions(quickOptions(msgview::Effect::None, msgview::Encoding::Utf8));
    ASSERT_TRUE(player.start("Hello"));
    player.advance(std::chrono::milliseconds(16));
    ASSERT_EQ(player.state(), msgview::State::Finished);
    EXPECT_FALSE(image == copy);
    // Checked against a fresh pattern, since the two images would also differ if the drawing had
    // gone into copy.
    EXPECT_TRUE(copy == qtPattern(120, 40));
}

} // namespace
