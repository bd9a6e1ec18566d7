// The animated preview, decoded with libwebp's own demuxer: how many frames, how long each
// lasts on the player's clock, and that the last one is the picture the message ends with.
#include "CliSupport.h"

#include "tools/Animation.h"
#include "tools/MessageFile.h"
#include "tools/Renderer.h"
#include "tools/WebPAnimation.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <webp/demux.h>

namespace {

// A decoded file; durations and frames run in parallel, one entry of each per frame. ok stays
// false unless the whole file could be read and decoded.
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<int> durations; // milliseconds
    std::vector<QImage> frames; // RGB32
};

Decoded decode(const QString& path) {
    Decoded d;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return d;
    const QByteArray bytes = file.readAll();
    // WebPData only points at the bytes, so bytes has to live until the decoder is deleted.
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()),
                  static_cast<size_t>(bytes.size())};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return d;
    options.color_mode = MODE_BGRA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return d;
    WebPAnimInfo info;
    d.ok = WebPAnimDecoderGetInfo(decoder, &info) != 0;
    d.width = static_cast<int>(info.canvas_width);
    d.height = static_cast<int>(info.canvas_height);
    int previousEnd = 0;
    while (d.ok && WebPAnimDecoderHasMoreFrames(decoder)) {
        // The decoder owns the buffer that pixels will point to and reuses it for the next frame;
        // the conversion to RGB32 below gives each kept frame its own memory.
        uint8_t* pixels = nullptr;
        int end = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &end)) {
            d.ok = false;
            break;
        }
        // The decoder reports when a frame ends, counted from the start of the animation, so a
        // duration is the difference of two ends: 500, 2000 and 3500 give 500, 1500 and 1500.
        d.durations.push_back(end - previousEnd);
        previousEnd = end;
        // B, G, R, A in memory is ARGB32 on the machines we build for.
        d.frames.push_back(QImage(pixels, d.width, d.height, d.width * 4, QImage::Format_ARGB32)
                               .convertToFormat(QImage::Format_RGB32));
    }
    // Catches a file whose header promises another number of frames than the loop got out of it.
    d.ok = d.ok && static_cast<int>(d.frames.size()) == static_cast<int>(info.frame_count);
    WebPAnimDecoderDelete(decoder);
    return d;
}

// Renders the same message as still pictures into folder and returns the last one, in RGB32 like
// the decoded frames, so that the two can be compared with ==. It needs a run that yields at least
// one picture.
QImage lastPicture(const AnsiString& message, RenderOptions o, const QString& folder) {
    // o is a copy, so the caller's options keep their animation path.
    o.animation.clear();
    o.outDir = folder.toStdString();
    const RenderResult r = renderMessage(message, o);
    return QImage(QString::fromStdString(r.pictures.back())).convertToFormat(QImage::Format_RGB32);
}

struct AnimationCase {
    const char* name;
    const char* message;
    std::int32_t effect;
    bool cursor;
    int holdMs;
    int frameRate;
    // Expected milliseconds per frame. A hold of 1500 with the cursor blinking splits into seven
    // phases of 200 and a rest of 100. At 30 frames a second, changes at 60 and 120 ms show at the
    // frames of 66 and 133 ms, hence 66 and 67. A hold of 0 at 10 frames a second still takes one
    // frame of 100.
    std::vector<int> durations;
};

// The player's cursor blinks in phases of 200 ms; characters of EFF_CHAR_KEYWAIT come every
// 60 ms; "<W5>" waits 500 ms.
const AnimationCase animationCases[] = {
    {"a timed wait, a key wait and the end",
     "A<W5>B<KEY>C",
     EFF_KEYWAIT,
     false,
     1500,
     10,
     {500, 1500, 1500}},
    {"the cursor blinks while the key wait is held",
     "A<W5>B<KEY>C",
     EFF_KEYWAIT,
     true,
     1500,
     10,
     {500, 200, 200, 200, 200, 200, 200, 200, 100, 1500}},
    {"characters at their pace, seen at the frame after",
     "AB",
     EFF_CHAR_KEYWAIT,
     true,
     1000,
     30,
     {66, 67, 1000}},
    {"a key wait held for no time", "A<KEY>B", EFF_KEYWAIT, true, 0, 10, {100, 100}},
};

// The parameter is an index into animationCases.
class Animation : public ::testing::TestWithParam<int> {};

TEST_P(Animation, FramesDurationsAndTheLastPicture) {
    const AnimationCase& c = animationCases[GetParam()];
    QTemporaryDir dir;
    RenderOptions o;
    o.effect = c.effect;
    o.showCursor = c.cursor;
    o.keyHoldMs = c.holdMs;
    o.frameRate = c.frameRate;
    o.animation = dir.filePath("a.webp").toStdString();
    const AnimationResult result = animateMessage(AnsiString(c.message), o);

    const Decoded d = decode(dir.filePath("a.webp"));
    ASSERT_TRUE(d.ok) << c.name;
    // The size that comes out when the options set neither a picture nor a size.
    EXPECT_EQ(d.width, 409);
    EXPECT_EQ(d.height, 217);
    EXPECT_EQ(d.durations, c.durations) << c.name;
    EXPECT_EQ(result.frames, static_cast<int>(c.durations.size())) << c.name;
    int total = 0;
    for (const int ms : d.durations)
        total += ms;
    // The reported length must equal the sum read back from the file, so rounding each frame to
    // whole milliseconds may not add up to a drift.
    EXPECT_EQ(result.durationMs, total) << c.name;
    ASSERT_FALSE(d.frames.empty());
    // Exact equality of pixels is possible because no quality is set, which leaves the file
    // lossless.
    EXPECT_EQ(d.frames.back(), lastPicture(AnsiString(c.message), o, dir.filePath("png")))
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Animation,
                         ::testing::Range(0, static_cast<int>(std::size(animationCases))));

TEST(AnimationSample, TheSampleOverTheBackgroundEndsOnItsLastPicture) {
    QTemporaryDir dir;
    RenderOptions o;
    o.picture = MSGRENDER_BACKGROUND;
    o.animation = dir.filePath("sample.webp").toStdString();
    const AnsiString sample = readMessageFile(MSGRENDER_SAMPLE).text;
    const AnimationResult result = animateMessage(sample, o);
    const Decoded d = decode(dir.filePath("sample.webp"));
    ASSERT_TRUE(d.ok);
    // At least a frame for each of its two key waits and the end, more for the characters.
    EXPECT_GT(d.frames.size(), 3u);
    EXPECT_EQ(result.frames, static_cast<int>(d.frames.size()));
    for (const int ms : d.durations)
        EXPECT_GT(ms, 0);
    // The end of the message is held like a key wait, so the last frame lasts keyHoldMs.
    EXPECT_EQ(d.durations.back(), o.keyHoldMs);
    EXPECT_EQ(d.frames.back(), lastPicture(sample, o, dir.filePath("png")));
}

TEST(AnimationSample, LossyHasTheSameFramesAndDurations) {
    QTemporaryDir dir;
    RenderOptions o;
    o.animation = dir.filePath("lossless.webp").toStdString();
    const AnsiString message("<+8>Big <clRed>red<KEY><-8>small");
    animateMessage(message, o);
    o.animation = dir.filePath("lossy.webp").toStdString();
    // Setting a quality is what makes the second file lossy; the message and all other options
    // stay the same.
    o.quality = 50;
    animateMessage(message, o);
    const Decoded lossless = decode(dir.filePath("lossless.webp"));
    const Decoded lossy = decode(dir.filePath("lossy.webp"));
    ASSERT_TRUE(lossless.ok);
    ASSERT_TRUE(lossy.ok);
    // Only the timing is compared, since lossy compression may change the pixels.
    EXPECT_EQ(lossy.durations, lossless.durations);
}

TEST(AnimationRefusal, TooLongAPlaybackWritesNothing) {
    QTemporaryDir dir;
    // A file already stands at the target path, so the test can tell whether a refused run has
    // touched it.
    const QString path = writeFile(dir, "a.webp", "kept");
    RenderOptions o;
    o.animation = path.toStdString();
    o.frameRate = 1;
    // The loop adds one wait more than fits: were the limit 100000 ms, it would run for i from 0
    // to 10, and 11 waits make 108900 ms.
    std::string waits;
    // Each "<W99>" waits 9.9 s.
    for (int i = 0; i * 9900 <= MaxAnimationMs; ++i)
        waits += "<W99>";
    EXPECT_THROW(animateMessage(AnsiString(waits), o), RenderError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
}

TEST(AnimationRefusal, APictureTooLargeForWebPIsRefusedFirst) {
    QTemporaryDir dir;
    RenderOptions o;
    o.animation = dir.filePath("a.webp").toStdString();
    // One pixel past the limit in width alone. This counts as a UsageError, unlike the overlong
    // playback, and no file may be left behind.
    o.size = ImageSize{WebPAnimation::MaxSide + 1, 1};
    EXPECT_THROW(animateMessage("A", o), UsageError);
    EXPECT_FALSE(QFile::exists(dir.filePath("a.webp")));
}

TEST(AnimationRefusal, AFileThatCannotBeWrittenIsNamed) {
    QTemporaryDir dir;
    RenderOptions o;
    o.animation = dir.filePath("no/such/folder/a.webp").toStdString();
    try {
        animateMessage("A", o);
        // Reached only if animateMessage returns; without it a run that throws nothing would pass.
        FAIL() << "no error";
    } catch (const RenderError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot write animation '" + o.animation + "': No such file or directory");
    }
}

TEST(MsgRenderAnimation, WritesTheFileAndNamesIt) {
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "A<KEY>B\n");
    const QString webp = dir.filePath("m.webp");
    const Outcome r = runMsgRender({"--animate", webp, "--key-hold", "0.5s", message});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(r.out, webp + "\n");
    const Decoded d = decode(webp);
    ASSERT_TRUE(d.ok);
    // "0.5s" on the command line arrives as 500 ms, and the end of the message is held that long
    // too.
    EXPECT_EQ(d.durations.back(), 500);
    // No pictures beside it.
    EXPECT_TRUE(picturesBelow(dir.path()).isEmpty());
}

} // namespace
