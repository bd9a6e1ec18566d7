// The loading-screen warm-up: an ordinary player plays a line in the host's font on a picture
// of its own, so the faces, sizes and glyphs it leaves in the shared caches are exactly the
// ones a start in that font asks for.
#include "player/ErrorText.h"
#include "player/Player.h"

#include <cstdint>
#include <new>
#include <vector>

namespace msgview {

namespace {

// Kana, kanji, Latin letters, digits, and the punctuation and cursor of dialogue: the scripts
// a message of the engine's fonts is mostly made of, each its own run of faces.
constexpr const char* SampleLine = "あアい漢字、。「」ー…Aa Bb0123.,!?'\"▼";
constexpr const char* SampleRuby = "<R漢字|かんじ>";

bool playSample(const Options& options, std::string* error) {
    constexpr int Width = 512, Height = 128;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width) * Height, 0xFFFFFFFFu);
    Player player;
    player.setTarget({reinterpret_cast<std::uint8_t*>(pixels.data()), Width, Height, Width * 4,
                      PixelFormat::Rgb32});
    player.setTextBox({0, 0, Width, Height});
    Options o = options;
    o.encoding = Encoding::Utf8;
    o.lastKeyWait = false;
    o.textEvents = false;
    std::string sample = SampleLine;
    if (o.ruby)
        sample += SampleRuby;
    player.setOptions(o);
    if (!player.start(sample, error))
        return false;
    player.skipToEnd();
    return true;
}

} // namespace

bool prepareFonts(const Options& options, std::string* error) {
    try {
        return playSample(options, error);
    } catch (const std::bad_alloc&) {
        tellOutOfMemory(error);
        return false;
    }
}

} // namespace msgview
