// Reading bitmap files: the kinds of file a picture can come in, and every way a file can be
// wrong, each refused with its error while the picture keeps what it held.
#include "platform/BmpReader.h"
#include "platform/Bitmap.h"
#include "platform/SysUtils.h"
#include "support/BytesRead.h"
#include "support/Pixels.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::string;

// Low byte first, as BMP files store numbers: 0x1234 becomes 34 12. Bits above the lowest 16 are
// dropped, which lets put32 pass its halves through here.
void put16(Bytes& b, unsigned v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
// Negative sizes come in cast to unsigned, so a height of -2 is written as FE FF FF FF.
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The defaults describe an uncompressed 2 x 2 picture of 24 bits, whose rows of 6 bytes pad to 8,
// so it needs 16 bytes of pixels. Nothing here is checked or filled in for the caller: pixels must
// already hold padded rows or run-length code, and inconsistent values are allowed because the
// tests for bad files need them.
struct BmpSpec {
    std::int32_t width = 2, height = 2;
    int bitCount = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    std::vector<std::uint32_t> masks;   // for bit fields, after a 40-byte header
    Bytes pixels;
    std::uint32_t infoSize = 40;
    bool core = false;
};

// A BMP file written byte by byte: file header, information header, masks, palette, pixels.
Bytes makeBmp(const BmpSpec& s) {
    Bytes info;
    // The 12-byte header has 16-bit sizes and no fields for compression or colour count, so those
    // parts of the spec go unused for it.
    if (s.core) {
        put32(info, 12);
        put16(info, static_cast<unsigned>(s.width));
        put16(info, static_cast<unsigned>(s.height));
        put16(info, 1);
        put16(info, static_cast<unsigned>(s.bitCount));
    } else {
        put32(info, s.infoSize);
        put32(info, static_cast<std::uint32_t>(s.width));
        put32(info, static_cast<std::uint32_t>(s.height));
        put16(info, 1);
        put16(info, static_cast<unsigned>(s.bitCount));
        put32(info, s.compression);
        put32(info, static_cast<std::uint32_t>(s.pixels.size()));
        put32(info, 2835);
        put32(info, 2835);
        put32(info, static_cast<std::uint32_t>(s.palette.size()));
        put32(info, 0);
        // The fields above make up exactly 40 bytes, so this adds nothing to the usual header;
        // with infoSize 124 it adds 84 zero bytes.
        while (info.size() < s.infoSize)
            info += '\0';
    }
    // These follow the header as a block of their own. For a long header that carries its masks
    // inside, the list must stay empty or the masks would stand between header and palette.
    for (std::uint32_t m : s.masks)
        put32(info, m);
    // Palette entries go out as blue, green, red, the reverse of how 0x00RRGGBB reads. The 12-byte
    // header uses three bytes an entry, the longer ones a fourth that is zero.
    for (std::uint32_t c : s.palette) {
        info += static_cast<char>(c & 0xFF);
        info += static_cast<char>((c >> 8) & 0xFF);
        info += static_cast<char>((c >> 16) & 0xFF);
        if (!s.core)
            info += '\0';
    }
    Bytes file = "BM";
    put32(file, static_cast<std::uint32_t>(14 + info.size() + s.pixels.size()));
    put32(file, 0);
    // The offset of the pixels counts all that was put in info: with a 40-byte header and three
    // masks it is 14 + 40 + 12 = 66.
    put32(file, static_cast<std::uint32_t>(14 + info.size()));
    return file + info + s.pixels;
}

// Tests write a file into a temporary folder and load it by name. GoogleTest makes a new fixture
// for each test, so no test sees another's files.
class BmpReaderTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder to write to.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Shift-JIS name of a file in the temporary folder holding bytes.
    AnsiString write(const std::string& name, const Bytes& bytes) {
        // An existing file of the same name is replaced, which lets the loops below reuse one
        // name. The file is closed on leaving the function, so its bytes are there before the
        // caller loads it. Names given here must be ASCII, where UTF-8 and Shift-JIS agree.
        QFile f(dir.filePath(QString::fromStdString(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return AnsiString(dir.filePath(QString::fromStdString(name)).toStdString());
    }

    // Expects the file to be good: an exception from loading ends the test. Whatever the depth of
    // the file, the picture must come out as 32-bit pixels. The check is an EXPECT because
    // GoogleTest's ASSERT macros need a function returning void.
    TPixelImage load(const BmpSpec& shape) {
        TBitmap b;
        b.LoadFromFile(write("picture.bmp", makeBmp(shape)));
        EXPECT_EQ(b.Image().format(), TPixelFormat::Rgb32);
        return b.Image();
    }

    // Removes the folder and its contents when the fixture goes.
    QTemporaryDir dir;
};

constexpr std::uint32_t red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255),
                        white = rgb(255, 255, 255), black = rgb(0, 0, 0);

TEST_F(BmpReaderTest, TwentyFourBitBottomUpAndTopDown) {
    BmpSpec s;
    s.width = 2;
    s.height = 2;
    // Bottom row first: blue, green; then the top row: red, white. Rows pad to 4 bytes.
    s.pixels =
        Bytes("\xFF\x00\x00\x00\xFF\x00\x00\x00", 8) + Bytes("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
    TPixelImage img = load(s);
    ASSERT_EQ(img.width(), 2);
    ASSERT_EQ(img.height(), 2);
    EXPECT_EQ(img.pixel(0, 0), red);
    EXPECT_EQ(img.pixel(1, 0), white);
    EXPECT_EQ(img.pixel(0, 1), blue);
    EXPECT_EQ(img.pixel(1, 1), green);

    // The same bytes with a negative height are read top row first, so the two rows change places:
    // blue moves from (0, 1) to (0, 0).
    s.height = -2;
    img = load(s);
    EXPECT_EQ(img.pixel(0, 0), blue);
    EXPECT_EQ(img.pixel(1, 1), white);
}

TEST_F(BmpReaderTest, PaletteDepths) {
    BmpSpec one;
    one.width = 10;
    one.height = 1;
    one.bitCount = 1;
    one.palette = {0x000000, 0xFF0000};
    // The highest bit is the leftmost pixel. Pixel 9 is the second bit of the second byte, 0x40,
    // and the 2 bytes used pad to 4.
    one.pixels = Bytes("\xA0\x40\x00\x00", 4); // 1010 0000 01..
    TPixelImage img = load(one);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(img.pixel(x, 0), (x == 0 || x == 2 || x == 9) ? red : black) << x;

    BmpSpec four;
    four.width = 3;
    four.height = 1;
    four.bitCount = 4;
    four.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Two pixels a byte, high half first: 12 30 reads as indexes 1, 2, 3 and an unused 0.
    four.pixels = Bytes("\x12\x30\x00\x00", 4);
    img = load(four);
    EXPECT_EQ(img.pixel(0, 0), red);
    EXPECT_EQ(img.pixel(1, 0), green);
    EXPECT_EQ(img.pixel(2, 0), blue);

    BmpSpec eight;
    eight.width = 3;
    eight.height = 1;
    eight.bitCount = 8;
    eight.palette = {0x000000, 0x0000FF, 0x123456};
    eight.pixels = Bytes("\x02\x01\x07\x00", 4); // index 7 lies past the short palette
    img = load(eight);
    EXPECT_EQ(img.pixel(0, 0), rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(img.pixel(1, 0), blue);
    // An index without a palette entry gives black and does not make the file bad.
    EXPECT_EQ(img.pixel(2, 0), black);
}

TEST_F(BmpReaderTest, SixteenAndThirtyTwoBitsWithAndWithoutMasks) {
    BmpSpec s32;
    s32.width = 1;
    s32.height = 1;
    s32.bitCount = 32;
    // Stored as blue, green, red and a fourth byte that does not count without masks.
    s32.pixels = Bytes("\x56\x34\x12\x00", 4);
    EXPECT_EQ(load(s32).pixel(0, 0), rgb(0x12, 0x34, 0x56));

    BmpSpec s16;
    s16.width = 2;
    s16.height = 1;
    s16.bitCount = 16;
    // Read low byte first, the pixels are 0x7C00 and 0x001F. A full five-bit part, 31, has to come
    // out as 255 and not as 31 * 8 = 248.
    s16.pixels = Bytes("\x00\x7C\x1F\x00", 4); // 5-5-5: red, blue
    TPixelImage img = load(s16);
    EXPECT_EQ(img.pixel(0, 0), red);
    EXPECT_EQ(img.pixel(1, 0), blue);

    BmpSpec f16 = s16;
    f16.compression = 3;
    // Green has six bits here, so 0x07E0 is full green; read as 5-5-5 the same value would mix in
    // some red.
    f16.masks = {0xF800, 0x07E0, 0x001F}; // 5-6-5
    f16.pixels = Bytes("\xE0\x07\x00\xF8", 4);
    img = load(f16);
    EXPECT_EQ(img.pixel(0, 0), green);
    EXPECT_EQ(img.pixel(1, 0), red);

    BmpSpec v5 = s32;
    v5.infoSize = 124;
    v5.compression = 3;
    v5.pixels = Bytes("\x00\x00\x00\xFF", 4);
    // The masks live inside the long header: write them at its offset 40.
    Bytes file = makeBmp(v5);
    // Red sits in the top byte, which plain 32-bit pixels ignore. The pixel 0xFF000000 therefore
    // comes out red only if the masks in the header are used.
    const std::uint32_t masks[3] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u};
    // Byte k of mask i, low byte first, past the 14-byte file header: the second mask starts at 14
    // + 40 + 4 = 58. The 124-byte header has room for all three, so nothing behind it is
    // overwritten.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            file[14 + 40 + 4 * i + k] = static_cast<char>((masks[i] >> (8 * k)) & 0xFF);
    TBitmap b;
    b.LoadFromFile(write("v5.bmp", file));
    EXPECT_EQ(b.Image().pixel(0, 0), red);
}

TEST_F(BmpReaderTest, CoreHeaderWithAShortPalette) {
    BmpSpec s;
    s.core = true;
    s.width = 2;
    s.height = 1;
    s.bitCount = 8;
    // With no colour count in this header, just the pixel offset tells that the palette is short:
    // 14 + 12 + 2 * 3 = 32, where 256 entries would put it at 794.
    s.palette = {0x00FF00, 0xFFFFFF};
    s.pixels = Bytes("\x00\x01\x00\x00", 4);
    const TPixelImage img = load(s);
    EXPECT_EQ(img.pixel(0, 0), green);
    EXPECT_EQ(img.pixel(1, 0), white);
}

TEST_F(BmpReaderTest, RunLengthCoded) {
    BmpSpec rle8;
    rle8.width = 4;
    rle8.height = 2;
    rle8.bitCount = 8;
    rle8.compression = 1;
    rle8.palette = {0x000000, 0xFF0000, 0x0000FF};
    // Bottom row: 3 x index 1, end of line; top row: absolute run 2,1,2 (padded), end.
    rle8.pixels = Bytes("\x03\x01\x00\x00"
                        "\x00\x03\x02\x01\x02\x00"
                        "\x00\x01",
                        12);
    TPixelImage img = load(rle8);
    EXPECT_EQ(img.pixel(0, 1), red);
    EXPECT_EQ(img.pixel(2, 1), red);
    EXPECT_EQ(img.pixel(3, 1), black); // never written
    EXPECT_EQ(img.pixel(0, 0), blue);
    EXPECT_EQ(img.pixel(1, 0), red);
    EXPECT_EQ(img.pixel(2, 0), blue);

    BmpSpec rle4 = rle8;
    // Width and palette carry over from the 8-bit picture. The byte 12 holds two indexes used in
    // turn, so 04 12 writes 1, 2, 1, 2, and 00 01 ends the picture.
    rle4.bitCount = 4;
    rle4.compression = 2;
    rle4.height = 1;
    // A run of 4 alternating 1 and 2, then a delta of one pixel and the end.
    rle4.pixels = Bytes("\x04\x12\x00\x01", 4);
    img = load(rle4);
    EXPECT_EQ(img.pixel(0, 0), red);
    EXPECT_EQ(img.pixel(1, 0), blue);
    EXPECT_EQ(img.pixel(2, 0), red);
    EXPECT_EQ(img.pixel(3, 0), blue);
}

// Sizes that are plausible only in a header, never in the tiny files that carry them.
Bytes withSize(std::int32_t w, std::int32_t h) {
    // The 16 bytes of pixels fit a 2 x 2 picture exactly, so withSize(2, 2) is a good file, and
    // later tests load it as one.
    BmpSpec s;
    s.width = w;
    s.height = h;
    s.pixels = Bytes(16, '\0');
    return makeBmp(s);
}

// 64 bytes are more than 2 x 2 pixels need at any depth tried, 24 bytes at 48 bits, so a refusal
// cannot come from missing pixels.
Bytes withDepth(int bits, std::uint32_t compression = 0) {
    BmpSpec s;
    s.bitCount = bits;
    s.compression = compression;
    s.pixels = Bytes(64, '\0');
    return makeBmp(s);
}

// Wraps run-length code in an otherwise sound 4 x 2 picture, leaving the code as the thing under
// test. For example 05 01 is a run of five in a row of four, and 00 02 01 05 moves five rows up
// where there are two.
Bytes rle8With(const Bytes& code) {
    BmpSpec s;
    s.width = 4;
    s.height = 2;
    s.bitCount = 8;
    s.compression = 1;
    s.palette = {0, 0xFFFFFF};
    s.pixels = code;
    return makeBmp(s);
}

struct BadFile {
    const char* name;
    std::function<Bytes()> bytes;
};

TEST_F(BmpReaderTest, BadFilesAreRefusedAndThePictureStays) {
    BmpSpec good;
    good.pixels = Bytes(16, '\x40');
    const Bytes goodFile = makeBmp(good);
    // Some cases refer to goodFile, so it must live as long as the list. The lowest 32-bit height
    // has no positive counterpart: turning its sign to count the rows would overflow.
    const BadFile cases[] = {
        {"empty file", [] { return Bytes(); }},
        {"one byte", [] { return Bytes("B"); }},
        {"wrong magic", [&] { return "MB" + goodFile.substr(2); }},
        {"truncated file header", [&] { return goodFile.substr(0, 10); }},
        {"truncated info header", [&] { return goodFile.substr(0, 30); }},
        {"truncated pixels", [&] { return goodFile.substr(0, goodFile.size() - 1); }},
        {"unknown header size",
         [&] {
             Bytes b = goodFile;
             // Offset 14 is the low byte of the header's own size, which turns from 40 into 41.
             b[14] = 41;
             return b;
         }},
        {"zero width", [] { return withSize(0, 2); }},
        {"zero height", [] { return withSize(2, 0); }},
        {"negative width", [] { return withSize(-2, 2); }},
        {"million by million", [] { return withSize(1000000, 1000000); }},
        {"side too long", [] { return withSize(MaxPictureSide + 1, 1); }},
        {"area too large", [] { return withSize(8192, -8192); }},
        {"most negative height", [] { return withSize(2, -2147483647 - 1); }},
        {"depth 0", [] { return withDepth(0); }},
        {"depth 2", [] { return withDepth(2); }},
        {"depth 48", [] { return withDepth(48); }},
        {"RLE8 on 24 bits", [] { return withDepth(24, 1); }},
        {"bit fields on 8 bits", [] { return withDepth(8, 3); }},
        {"JPEG compression", [] { return withDepth(24, 4); }},
        {"bit fields without room for masks",
         [] {
             BmpSpec s;
             s.bitCount = 32;
             s.compression = 3;
             Bytes b = makeBmp(s);
             // The cut leaves room for one of the three masks.
             return b.substr(0, 14 + 40 + 4);
         }},
        {"broken mask",
         [] {
             BmpSpec s;
             s.bitCount = 32;
             s.compression = 3;
             // The first mask has a gap between its bits, and the last has no bits at all.
             s.masks = {0x00FF00FF, 0x0000FF00, 0};
             s.pixels = Bytes(16, '\0');
             return makeBmp(s);
         }},
        {"palette cut off by the end of the file",
         [] {
             BmpSpec s;
             s.bitCount = 8;
             s.palette = {0, 0};
             Bytes b = makeBmp(s);
             // Two palette entries are announced and the file ends after the first.
             return b.substr(0, 14 + 40 + 4);
         }},
        {"pixel offset past the end",
         [&] {
             Bytes b = goodFile;
             // The offset becomes 0xFFFF = 65535 in a file of 70 bytes.
             b[10] = '\xFF';
             b[11] = '\xFF';
             return b;
         }},
        {"pixel offset inside the header",
         [&] {
             Bytes b = goodFile;
             b[10] = 2;
             return b;
         }},
        {"RLE without end mark", [] { return rle8With(Bytes("\x02\x01", 2)); }},
        {"RLE run past the row", [] { return rle8With(Bytes("\x05\x01\x00\x01", 4)); }},
        {"RLE delta past the picture",
         [] { return rle8With(Bytes("\x00\x02\x01\x05\x00\x01", 6)); }},
        {"RLE rows past the top",
         [] { return rle8With(Bytes("\x00\x00\x00\x00\x01\x01\x00\x01", 8)); }},
        {"RLE truncated absolute run", [] { return rle8With(Bytes("\x00\x04\x01\x01", 4)); }},
        {"RLE top-down",
         [] {
             BmpSpec s;
             s.width = 4;
             s.height = -2;
             s.bitCount = 8;
             s.compression = 1;
             s.palette = {0};
             // The code is a bare end mark; what sets this case apart is the negative height, as
             // run-length pictures are stored bottom row first.
             s.pixels = Bytes("\x00\x01", 2);
             return makeBmp(s);
         }},
    };

    TPicture picture;
    picture.LoadFromFile(write("good.bmp", goodFile));
    TBitmap* const kept = picture.Bitmap();
    ASSERT_EQ(kept->Width(), 2);
    // A copy, since comparing the picture with itself afterwards would show no change.
    const TPixelImage keptPixels = kept->Image().copy();

    for (const auto& c : cases) {
        const AnsiString name = write("bad.bmp", c.bytes());
        try {
            picture.LoadFromFile(name);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const EInvalidGraphic& e) {
            // The message names the file so that the user knows which one is wrong.
            EXPECT_GT(e.Message.Pos(name), 0) << c.name;
            // Text beyond the name is wanted too: a message holding little but the name would give
            // no reason.
            EXPECT_GT(e.Message.Length(), name.Length() + 4) << c.name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": unexpected " << typeid(e).name();
        }
        // Both must hold: the same bitmap object, so pointers a caller kept stay good, and the
        // same pixels in it.
        EXPECT_EQ(picture.Bitmap(), kept) << c.name;
        EXPECT_EQ(kept->Image(), keptPixels) << c.name;

        // The same file loaded straight into a bitmap, without a picture around it, must leave
        // that bitmap's size alone as well.
        TBitmap bitmap;
        bitmap.SetSize(3, 3);
        EXPECT_THROW(bitmap.LoadFromFile(name), EInvalidGraphic) << c.name;
        EXPECT_EQ(bitmap.Width(), 3) << c.name;
    }
}

// A file cut off anywhere, in any section, is refused: the reader never reads past what it has.
TEST_F(BmpReaderTest, EveryPrefixOfAGoodFileIsRefused) {
    // The three shapes put different sections between header and pixels: a palette, masks, and a
    // palette followed by run-length code.
    BmpSpec palette;
    palette.width = 3;
    palette.bitCount = 8;
    palette.palette = {0x000000, 0xFF0000, 0x00FF00};
    palette.pixels = Bytes("\x00\x01\x02\x00\x02\x01\x00\x00", 8);
    BmpSpec fields;
    fields.bitCount = 32;
    fields.compression = 3;
    fields.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    fields.pixels = Bytes(16, '\x20');
    BmpSpec rle;
    rle.width = 4;
    rle.bitCount = 8;
    rle.compression = 1;
    rle.palette = {0, 0xFFFFFF};
    // The end mark 00 01 closes the code, so even the longest prefix lacks half of it.
    rle.pixels = Bytes("\x04\x01\x00\x00\x04\x00\x00\x01", 8);
    for (const BmpSpec& shape : {palette, fields, rle}) {
        const Bytes file = makeBmp(shape);
        // The whole file has to decode first; otherwise the prefixes could be refused for a fault
        // they share with it.
        EXPECT_NO_THROW(DecodeBmp(file, "whole.bmp")) << shape.bitCount;
        for (std::size_t n = 0; n < file.size(); ++n)
            EXPECT_THROW(DecodeBmp(std::string_view(file).substr(0, n), "cut.bmp"), EInvalidGraphic)
                << shape.bitCount << " bits cut at " << n;
    }
}

TEST_F(BmpReaderTest, FilesThatCannotBeOpened) {
    const AnsiString missing("no-such-file.bmp");
    const AnsiString directory(dir.path().toStdString());
    std::vector<AnsiString> names = {missing, directory, AnsiString("")};
    const AnsiString locked = write("locked.bmp", withSize(2, 2));
    // Taking away all permissions does not stop root, so the case is left out there and would
    // otherwise load a good file.
    if (::geteuid() != 0) { // root reads every file
        ::chmod(locked.c_str(), 0);
        names.push_back(locked);
    }
    // Opening a pipe for reading normally waits for a writer, and none comes here. A reader that
    // simply opened it would hang the test, so it must be refused without waiting.
    if (::mkfifo(dir.filePath("pipe.bmp").toLocal8Bit().constData(), 0600) == 0)
        names.push_back(AnsiString(dir.filePath("pipe.bmp").toStdString()));

    TPicture picture;
    // Asking for the bitmap creates it, so there is an object whose identity can be compared after
    // each failure.
    TBitmap* const before = picture.Bitmap();
    for (const AnsiString& name : names) {
        try {
            picture.LoadFromFile(name);
            ADD_FAILURE() << name.str() << ": opened";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message, Utf8ToAnsi("ﾌｧｲﾙ ") + name + Utf8ToAnsi(" は開けません"));
        }
        EXPECT_EQ(picture.Bitmap(), before);
    }
    // The exact text for the program's own picture.
    try {
        picture.LoadFromFile("back.bmp");
    } catch (const EFOpenError& e) {
        // Spelled out as Shift-JIS bytes, so this check does not depend on Utf8ToAnsi as the one
        // above does.
        EXPECT_EQ(e.Message.str(), "\xCC\xA7\xB2\xD9 back.bmp \x82\xCD\x8A\x4A\x82\xAF\x82\xDC"
                                   "\x82\xB9\x82\xF1");
    }
}

struct ReasonCase {
    const char* name;
    Bytes bytes;
    const char* reason; // what follows the file's name
};

TEST_F(BmpReaderTest, RefusalsSayWhy) {
    // The pairs settle which reason is given: depth 0 with compression 5 is reported for its
    // compression, depth 7 with compression 3 for its depth. A depth that is fine by itself but
    // does not go with the compression counts as a compression fault.
    const ReasonCase cases[] = {
        // A bitmap that holds a PNG or JPEG stream has no bit count of its own.
        {"PNG inside", withDepth(0, 5), " の圧縮形式には対応していません"},
        {"JPEG inside", withDepth(0, 4), " の圧縮形式には対応していません"},
        {"JPEG on 24 bits", withDepth(24, 4), " の圧縮形式には対応していません"},
        {"alpha bit fields", withDepth(32, 6), " の圧縮形式には対応していません"},
        {"RLE8 on 24 bits", withDepth(24, 1), " の圧縮形式には対応していません"},
        {"depth 0 uncompressed", withDepth(0), " の色の深さには対応していません"},
        {"depth 7", withDepth(7), " の色の深さには対応していません"},
        {"depth 7 with bit fields", withDepth(7, 3), " の色の深さには対応していません"},
    };
    for (const ReasonCase& c : cases) {
        const AnsiString name = write("why.bmp", c.bytes);
        TBitmap b;
        try {
            b.LoadFromFile(name);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, Utf8ToAnsi("ビットマップ ") + name + Utf8ToAnsi(c.reason))
                << c.name << ": " << AnsiToUtf8(e.Message);
        }
    }
}

// The limit on bytes leaves 64 KiB beyond the pixels for headers and buffering, far below the size
// of the files made.
struct ReadCase {
    const char* name;
    std::function<void(QFile&)> fill; // writes the file
    bool loads;
    long long mostRead; // bytes
};

// The headers are judged before a pixel is read, and then only the pixels are read: neither a
// refused file nor bytes behind or before the pixels cost a read, however large the file.
TEST_F(BmpReaderTest, ReadsOnlyWhatThePixelsNeed) {
    // A negative count means there is nothing to measure with.
    if (BytesReadSoFar() < 0)
        GTEST_SKIP() << "the system does not count the bytes a process reads";
    constexpr qint64 Far = 200LL * 1024 * 1024; // below the largest file accepted
    // The extra 1024 bytes cover the pixels placed behind Far. Past the largest accepted size, the
    // files would be refused for their length and the test would show nothing.
    ASSERT_LT(Far + 1024, MaxBitmapFileBytes);
    BmpSpec wide;
    wide.width = 1024;
    wide.height = 1024;
    // Rows of 1024 * 3 = 3072 bytes are a multiple of 4 and need no padding.
    wide.pixels = Bytes(1024 * 1024 * 3, '\x40');
    const ReadCase cases[] = {
        {"refused header in a large file",
         [](QFile& f) {
             f.write(QByteArray::fromStdString(withDepth(0, 5)));
             f.resize(Far); // sparse: no disk, but a whole read would be slow and large
         },
         false, 64 * 1024},
        {"a small picture with a large tail",
         [](QFile& f) {
             f.write(QByteArray::fromStdString(withSize(2, 2)));
             f.resize(Far);
         },
         true, 64 * 1024},
        {"a small picture whose pixels lie far behind its headers",
         [](QFile& f) {
             Bytes b = withSize(2, 2);
             // Takes the 16 bytes of pixels off the end, leaving the 54 bytes of headers.
             const Bytes pixels = b.substr(b.size() - 16);
             b.resize(b.size() - 16);
             // Rewrites the pixel offset at bytes 10 to 13, low byte first: 200 MiB is 0x0C800000,
             // stored as 00 00 80 0C.
             for (int i = 0; i < 4; ++i)
                 b[10 + i] = static_cast<char>((static_cast<std::uint64_t>(Far) >> (8 * i)) & 0xFF);
             f.write(QByteArray::fromStdString(b));
             // Writing after a seek past the end leaves a gap, so the file ends at Far + 16 with
             // the pixels as its last bytes.
             f.seek(Far);
             f.write(QByteArray::fromStdString(pixels));
         },
         true, 64 * 1024},
        {"a picture of three megabytes of pixels",
         [&wide](QFile& f) { f.write(QByteArray::fromStdString(makeBmp(wide))); }, true,
         3 * 1024 * 1024 + 64 * 1024},
    };
    for (const ReadCase& c : cases) {
        const QString path = dir.filePath("read.bmp");
        {
            // The inner block closes the file, so everything is written out before the load
            // starts.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            c.fill(f);
        }
        TBitmap b;
        // The count belongs to the whole process, so it is taken right before and after the load
        // with no other reading in between.
        const long long before = BytesReadSoFar();
        bool loaded = true;
        try {
            b.LoadFromFile(AnsiString(path.toStdString()));
        } catch (const EInvalidGraphic&) {
            loaded = false;
        }
        const long long read = BytesReadSoFar() - before;
        EXPECT_EQ(loaded, c.loads) << c.name;
        EXPECT_LE(read, c.mostRead) << c.name;
    }
}

TEST_F(BmpReaderTest, HugeFileIsRefusedBeforeItIsRead) {
    // A sparse file: it claims 300 MB but costs no disk and would take long to read.
    const AnsiString name = write("huge.bmp", withSize(2, 2));
    // Lengthening fills the file with a hole. Its contents are a good 2 x 2 picture, and a long
    // tail alone is accepted below the limit, so the size is what must be refused.
    ASSERT_EQ(::truncate(name.c_str(), 300LL * 1024 * 1024), 0);
    TBitmap b;
    try {
        b.LoadFromFile(name);
        FAIL() << "accepted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_GT(e.Message.Pos(name), 0);
    }
    EXPECT_EQ(b.Width(), 0);
}

TEST_F(BmpReaderTest, LoadingGivesAFreshCanvasOnlyToPictures) {
    BmpSpec s;
    s.pixels = Bytes(16, '\0');
    const AnsiString name = write("fresh.bmp", makeBmp(s));

    TPicture picture;
    picture.Bitmap()->Canvas()->Font->Size = 30;
    picture.Bitmap()->Canvas()->Brush->Style = bsClear;
    picture.LoadFromFile(name);
    // Loading through a picture resets the canvas to its defaults: size 9, a solid brush and the
    // default font, whatever was set before.
    EXPECT_EQ(picture.Bitmap()->Canvas()->Font->Size, 9);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Brush->Style, bsSolid);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Font->Name, DefaultFontName);

    TBitmap bitmap;
    bitmap.Canvas()->Font->Size = 30;
    bitmap.LoadFromFile(name);
    // A bitmap loaded directly keeps its canvas settings, and the canvas must still point at the
    // bitmap's image after the new pixels came in.
    EXPECT_EQ(bitmap.Canvas()->Font->Size, 30);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Canvas()->Image(), &bitmap.Image());
}

TEST_F(BmpReaderTest, JapaneseFileNames) {
    BmpSpec s;
    s.pixels = Bytes(16, '\0');
    const Bytes file = makeBmp(s);
    QFile f(dir.filePath(QString::fromUtf8("背景.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file.data(), static_cast<qint64>(file.size()));
    // The file object lives to the end of the test, so without this the bytes might still be in
    // its buffer when the bitmap loads.
    f.close();
    // The file is made under its Unicode name but asked for in Shift-JIS, so loading has to
    // convert the name back to find it.
    const AnsiString name =
        Utf8ToAnsi(dir.filePath(QString::fromUtf8("背景.bmp")).toUtf8().toStdString());
    TBitmap b;
    b.LoadFromFile(name);
    EXPECT_EQ(b.Width(), 2);
}

} // namespace
