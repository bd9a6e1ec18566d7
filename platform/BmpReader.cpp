#include "BmpReader.h"

#include "Bitmap.h"
#include "BmpPixelSource.h"
#include "SysUtils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum Compression : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
// The file header, the longest information header, the masks behind a plain one and a palette
// of 256 entries: every byte that the headers can take before the pixels.
constexpr std::size_t MaxHeaderBytes = FileHeaderSize + 124 + 12 + 256 * 4;

[[noreturn]] void fail(const AnsiString& fileName, std::string_view whatUtf8) {
    throw EInvalidGraphic(Utf8ToAnsi("ビットマップ ") + fileName + Utf8ToAnsi(whatUtf8));
}

std::uint16_t u16(std::string_view f, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(f[at]) |
                                      (static_cast<unsigned char>(f[at + 1]) << 8));
}

std::uint32_t u32(std::string_view f, std::size_t at) {
    return static_cast<std::uint32_t>(u16(f, at)) |
           (static_cast<std::uint32_t>(u16(f, at + 2)) << 16);
}

// One colour channel described by a bit mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    static bool make(std::uint32_t mask, Channel& c) {
        c.mask = mask;
        if (mask == 0)
            return true;
        c.shift = std::countr_zero(mask);
        const std::uint32_t bits = mask >> c.shift;
        // A mask must be one run of bits, or the channel has no meaning.
        if ((bits & (bits + 1)) != 0)
            return false;
        c.max = bits;
        return true;
    }
    std::uint32_t of(std::uint32_t pixel) const {
        if (mask == 0)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
    }
};

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0; // positive: the rows are stored bottom-up
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colorsUsed = 0;
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t pixelOffset = 0;
    std::uint32_t imageSize = 0;
    Channel red, green, blue;
};

Header readHeader(std::string_view f, const AnsiString& name) {
    if (f.size() < 2 || f[0] != 'B' || f[1] != 'M')
        throw EInvalidGraphic(name + Utf8ToAnsi(" はビットマップではありません"));
    if (f.size() < FileHeaderSize + 4)
        fail(name, " は途中で切れています");
    Header h;
    h.pixelOffset = u32(f, 10);
    const std::uint32_t infoSize = u32(f, FileHeaderSize);
    const bool core = infoSize == CoreHeaderSize;
    if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 &&
        infoSize != 124)
        fail(name, " のヘッダーの形式には対応していません");
    if (f.size() < FileHeaderSize + infoSize)
        fail(name, " は途中で切れています");

    const std::size_t info = FileHeaderSize;
    if (core) {
        h.width = u16(f, info + 4);
        h.height = u16(f, info + 6);
        h.bitCount = u16(f, info + 10);
        h.paletteEntrySize = 3;
    } else {
        h.width = static_cast<std::int32_t>(u32(f, info + 4));
        h.height = static_cast<std::int32_t>(u32(f, info + 8));
        h.bitCount = u16(f, info + 14);
        h.compression = u32(f, info + 16);
        h.imageSize = u32(f, info + 20);
        h.colorsUsed = u32(f, info + 32);
    }
    h.paletteOffset = info + infoSize;

    if (h.width <= 0 || h.height == 0)
        fail(name, " の幅か高さが正しくありません");
    h.topDown = h.height < 0;
    if (h.topDown)
        h.height = -h.height;
    if (h.width > MaxPictureSide || h.height > MaxPictureSide ||
        h.width * h.height > MaxPictureArea)
        fail(name, " は大きすぎて読めません");

    // The compression first: a picture that holds a JPEG or PNG stream has no bit count of
    // its own, and the reason to give is the compression.
    if (h.compression > BI_BITFIELDS)
        fail(name, " の圧縮形式には対応していません");
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        fail(name, " の色の深さには対応していません");
    }
    const bool compressionFits =
        h.compression == BI_RGB || (h.compression == BI_RLE8 && h.bitCount == 8) ||
        (h.compression == BI_RLE4 && h.bitCount == 4) ||
        (h.compression == BI_BITFIELDS && (h.bitCount == 16 || h.bitCount == 32));
    if (!compressionFits)
        fail(name, " の圧縮形式には対応していません");
    if (h.topDown && (h.compression == BI_RLE8 || h.compression == BI_RLE4))
        fail(name, " の圧縮形式には対応していません");

    std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    if (h.bitCount == 16)
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (h.compression == BI_BITFIELDS) {
        // The masks follow a plain information header and are part of the longer ones.
        std::size_t at = info + 40;
        if (infoSize == 40) {
            if (f.size() < h.paletteOffset + 12)
                fail(name, " は途中で切れています");
            h.paletteOffset += 12;
        }
        for (std::uint32_t& m : masks) {
            m = u32(f, at);
            at += 4;
        }
    }
    if (!Channel::make(masks[0], h.red) || !Channel::make(masks[1], h.green) ||
        !Channel::make(masks[2], h.blue))
        fail(name, " の色のビット配置が正しくありません");
    return h;
}

std::vector<std::uint32_t> readPalette(std::string_view f, const Header& h,
                                       const AnsiString& name) {
    if (h.bitCount > 8)
        return {};
    const std::size_t full = std::size_t{1} << h.bitCount;
    std::size_t count = h.colorsUsed == 0 ? full : std::min<std::size_t>(h.colorsUsed, full);
    // Some writers store fewer colours than the depth allows and say so only through where
    // the pixels begin.
    if (h.pixelOffset >= h.paletteOffset)
        count = std::min(count, (h.pixelOffset - h.paletteOffset) / h.paletteEntrySize);
    if (h.paletteOffset + count * h.paletteEntrySize > f.size())
        fail(name, " の色表がファイルの外にあります");
    // Indexes past a short palette are drawn black.
    std::vector<std::uint32_t> palette(full, 0xFF000000u);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = h.paletteOffset + i * h.paletteEntrySize;
        palette[i] = 0xFF000000u | static_cast<unsigned char>(f[at]) |
                     (static_cast<unsigned char>(f[at + 1]) << 8) |
                     (static_cast<unsigned>(static_cast<unsigned char>(f[at + 2])) << 16);
    }
    return palette;
}

// TPixelImage keeps 0xAARRGGBB words; BMP stores blue, green, red in that order.
std::uint32_t rgbWord(unsigned r, unsigned g, unsigned b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void decodeRow(const unsigned char* in, const Header& h, const std::vector<std::uint32_t>& palette,
               std::uint32_t* out) {
    for (std::int64_t x = 0; x < h.width; ++x) {
        switch (h.bitCount) {
        case 1:
            out[x] = palette[(in[x / 8] >> (7 - x % 8)) & 1];
            break;
        case 4:
            out[x] = palette[(in[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F];
            break;
        case 8:
            out[x] = palette[in[x]];
            break;
        case 24:
            out[x] = rgbWord(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            break;
        default: {
            const std::uint32_t p =
                h.bitCount == 16 ? static_cast<std::uint32_t>(in[2 * x] | (in[2 * x + 1] << 8))
                                 : static_cast<std::uint32_t>(in[4 * x] | (in[4 * x + 1] << 8) |
                                                              (in[4 * x + 2] << 16)) |
                                       (static_cast<std::uint32_t>(in[4 * x + 3]) << 24);
            out[x] = rgbWord(h.red.of(p), h.green.of(p), h.blue.of(p));
        }
        }
    }
}

std::int64_t rowBytes(const Header& h) {
    return ((h.width * h.bitCount + 31) / 32) * 4;
}

void decodeRows(PixelSource& source, const Header& h, const std::vector<std::uint32_t>& palette,
                TPixelImage& image, const AnsiString& name) {
    const std::size_t stride = static_cast<std::size_t>(rowBytes(h));
    for (std::int64_t row = 0; row < h.height; ++row) {
        const unsigned char* in = source.take(stride);
        if (!in)
            fail(name, " の画素データが足りません");
        const int y = static_cast<int>(h.topDown ? row : h.height - 1 - row);
        decodeRow(in, h, palette, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    }
}

// Run-length coded 8- and 4-bit pictures, bottom-up. Pixels the code skips stay black. Any
// code that would write outside the picture or that ends before its end-of-picture mark is a
// broken file.
void decodeRle(PixelSource& source, const Header& h, const std::vector<std::uint32_t>& palette,
               TPixelImage& image, const AnsiString& name) {
    const bool four = h.compression == BI_RLE4;
    image.fill(0xFF000000u);
    const auto take = [&](std::size_t n) {
        const unsigned char* p = source.take(n);
        if (!p)
            fail(name, " の圧縮データが途中で切れています");
        return p;
    };

    std::int64_t x = 0, y = 0; // y counts rows from the bottom
    const auto put = [&](unsigned index) {
        if (x >= h.width || y >= h.height)
            fail(name, " の圧縮データが壊れています");
        reinterpret_cast<std::uint32_t*>(image.scanLine(static_cast<int>(h.height - 1 - y)))[x] =
            palette[index];
        ++x;
    };
    for (;;) {
        const unsigned char* code = take(2);
        const unsigned count = code[0], value = code[1];
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            const unsigned char* delta = take(2);
            x += delta[0];
            y += delta[1];
            if (x > h.width || y > h.height)
                fail(name, " の圧縮データが壊れています");
        } else {
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const unsigned char* data = take((bytes + 1) & ~std::size_t{1});
            for (unsigned i = 0; i < value; ++i) {
                const unsigned b = data[four ? i / 2 : i];
                put(four ? ((i % 2 == 0) ? b >> 4 : b & 0x0F) : b);
            }
        }
    }
}

// The picture whose headers are h and whose pixels source holds from its start. The pixels'
// size is checked against what the source holds before the picture is allocated, and no more
// bytes are taken than the pixels need.
TPixelImage decodePixels(const Header& h, const std::vector<std::uint32_t>& palette,
                         PixelSource& source, const AnsiString& name) {
    if (h.pixelOffset < h.paletteOffset)
        fail(name, " の画素データの位置が正しくありません");
    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    if (rle) {
        if (source.left() == 0)
            fail(name, " の画素データが足りません");
        if (h.imageSize != 0)
            source.limit(h.imageSize);
    } else {
        const std::uint64_t need = static_cast<std::uint64_t>(rowBytes(h) * h.height);
        if (need > source.left())
            fail(name, " の画素データが足りません");
        source.limit(need);
    }
    TPixelImage image(static_cast<int>(h.width), static_cast<int>(h.height), TPixelFormat::Rgb32);
    if (image.isNull())
        throw std::bad_alloc();
    if (rle)
        decodeRle(source, h, palette, image, name);
    else
        decodeRows(source, h, palette, image, name);
    return image;
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads up to n bytes at offset; fewer only at the end of the file. Returns false when a read
// fails.
bool readAt(int fd, std::uint64_t offset, std::string& into, std::size_t n) {
    into.resize(n);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(fd, into.data() + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    into.resize(done);
    return true;
}

} // namespace

TPixelImage DecodeBmp(std::string_view file, const AnsiString& fileName) {
    const Header h = readHeader(file, fileName);
    const std::vector<std::uint32_t> palette = readPalette(file, h, fileName);
    PixelSource pixels(h.pixelOffset <= file.size() ? file.substr(h.pixelOffset)
                                                    : std::string_view());
    return decodePixels(h, palette, pixels, fileName);
}

TPixelImage ReadBmpFile(const AnsiString& fileName) {
    const std::string path = AnsiToUtf8(fileName);
    // Non-blocking, so that a named pipe in the picture's place cannot hang the program; it is
    // refused below as no regular file.
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        throw CannotOpenFile(fileName);
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw CannotOpenFile(fileName);
    if (st.st_size > MaxBitmapFileBytes)
        throw EInvalidGraphic(Utf8ToAnsi("ビットマップ ") + fileName +
                              Utf8ToAnsi(" はファイルが大きすぎて読めません"));

    // The headers and the palette first, all judged before a pixel is read.
    std::string headers;
    if (!readAt(file.fd, 0, headers, MaxHeaderBytes))
        throw CannotOpenFile(fileName);
    const Header h = readHeader(headers, fileName);
    const std::vector<std::uint32_t> palette = readPalette(headers, h, fileName);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    PixelSource pixels(file.fd, h.pixelOffset, size > h.pixelOffset ? size - h.pixelOffset : 0,
                       fileName);
    return decodePixels(h, palette, pixels, fileName);
}
