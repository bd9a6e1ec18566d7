// The PNG files of pictures, read back by Qt's own PNG reader: the same pixels, the colours of
// premultiplied pixels divided back out, and nothing in the file but the pixels.
#include "tools/PngFile.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct PngCase {
    const char* name;
    TPixelFormat format;
    int width;
    int height;
    int stride;                          // bytes; 0 for an owned image
    std::vector<std::uint32_t> pixels;   // as the image holds them, row by row
    std::vector<std::uint32_t> expected; // as Qt reads them back: 0xAARRGGBB, not premultiplied
    int colourType;                      // in the file: 2 RGB, 6 RGBA
};

const PngCase pngCases[] = {
    {"opaque colours",
     TPixelFormat::Rgb32,
     3,
     2,
     0,
     {0xFF000000, 0xFFFFFFFF, 0xFF123456, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
     {0xFF000000, 0xFFFFFFFF, 0xFF123456, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
     2},
    {"one pixel", TPixelFormat::Rgb32, 1, 1, 0, {0xFF808080}, {0xFF808080}, 2},
    // Rows are 5 pixels apart, of which 2 belong to the picture: the rest must not be read.
    {"host memory with a wider stride",
     TPixelFormat::Rgb32,
     2,
     2,
     20,
     {0xFF010203, 0xFF040506, 0xFFDEADBE, 0xFFDEADBE, 0xFFDEADBE, 0xFF070809, 0xFF0A0B0C},
     {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C},
     2},
    {"premultiplied pixels",
     TPixelFormat::Argb32Premultiplied,
     4,
     1,
     0,
     // Transparent; opaque; a third opaque (0x11 of 0x33 is 0x55 of 0xFF); a third of that.
     {0x00000000, 0xFF102030, 0x33111111, 0x55113322},
     {0x00000000, 0xFF102030, 0x33555555, 0x55339966},
     6},
};

// The chunk types of a PNG file, in order.
std::vector<std::string> chunksOf(const std::vector<unsigned char>& png) {
    std::vector<std::string> chunks;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                                   (std::size_t{png[at + 2]} << 8) | png[at + 3];
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        if (chunks.empty() || chunks.back() != type)
            chunks.push_back(type);
        at += 12 + length;
    }
    return chunks;
}

class Png : public ::testing::TestWithParam<int> {};

TEST_P(Png, ReadsBackAsTheSamePixels) {
    const PngCase& c = pngCases[GetParam()];
    std::vector<std::uint32_t> memory = c.pixels;
    const TPixelImage image =
        c.stride == 0 ? [&] {
            TPixelImage owned(c.width, c.height, c.format);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    owned.scanLine(y)[x] = c.pixels[static_cast<std::size_t>(y * c.width + x)];
            return owned;
        }()
                      : TPixelImage(reinterpret_cast<std::uint8_t*>(memory.data()), c.width,
                                    c.height, c.stride, c.format);
    ASSERT_FALSE(image.isNull()) << c.name;

    std::vector<unsigned char> png;
    std::string reason;
    ASSERT_TRUE(encodePng(image, png, reason)) << c.name << ": " << reason;
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[24], 8) << c.name << ": bit depth";
    EXPECT_EQ(png[25], c.colourType) << c.name;
    EXPECT_EQ(chunksOf(png), (std::vector<std::string>{"IHDR", "IDAT", "IEND"})) << c.name;

    QTemporaryDir dir;
    const QString path = dir.filePath("a.png");
    ASSERT_EQ(writePng(image, path.toStdString()), "") << c.name;
    const QImage read(path);
    ASSERT_FALSE(read.isNull()) << c.name;
    ASSERT_EQ(read.width(), c.width);
    ASSERT_EQ(read.height(), c.height);
    EXPECT_EQ(read.hasAlphaChannel(), c.colourType == 6) << c.name;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(read.pixel(x, y), c.expected[static_cast<std::size_t>(y * c.width + x)])
                << c.name << " at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Pictures, Png, ::testing::Range(0, static_cast<int>(std::size(pngCases))));

TEST(PngRefusal, ANullImageIsRefusedAndNothingIsWritten) {
    std::vector<unsigned char> png;
    std::string reason;
    EXPECT_FALSE(encodePng(TPixelImage(), png, reason));
    EXPECT_FALSE(reason.empty());
    QTemporaryDir dir;
    EXPECT_NE(writePng(TPixelImage(), dir.filePath("a.png").toStdString()), "");
    EXPECT_FALSE(QFile::exists(dir.filePath("a.png")));
}

} // namespace
