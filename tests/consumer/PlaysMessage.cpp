// A game's smallest use of the player: a message played in a picture the game owns, its key
// waits answered, frame by frame. Exits with 0 when the message finished, drew into the picture
// and reported what it changed; otherwise says what went wrong and exits with 1.
#include "player/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main() {
    constexpr int width = 320, height = 120;
    constexpr std::uint32_t white = 0xFFFFFFFFu;
    std::vector<std::uint32_t> pixels(width * height, white);

    msgview::Player player;
    player.setTarget({reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, width * 4,
                      msgview::PixelFormat::Rgb32});
    player.setTextBox({8, 8, width - 16, height - 16});
    std::string error;
    if (!player.start("<+2>Hello<-2>, <clRed>world<clBlack>!<KEY>#こんにちは。", &error)) {
        std::fprintf(stderr, "consumer: the message did not start: %s\n", error.c_str());
        return 1;
    }

    int keyWaits = 0;
    std::size_t changedRects = 0;
    for (int frame = 0; frame < 60 * 60 && player.state() != msgview::State::Finished; ++frame) {
        player.advance(std::chrono::milliseconds(16));
        changedRects += player.takeChangedRects().size();
        if (player.state() == msgview::State::KeyWait) {
            ++keyWaits;
            player.press();
        }
    }
    const bool drawn = std::any_of(pixels.begin(), pixels.end(), [](auto p) { return p != white; });
    if (player.state() != msgview::State::Finished || keyWaits != 1 || !drawn || !changedRects) {
        std::fprintf(stderr,
                     "consumer: finished %d, key waits %d (1 expected), drawn %d, changed "
                     "rectangles %zu\n",
                     player.state() == msgview::State::Finished, keyWaits, drawn, changedRects);
        return 1;
    }
    std::printf("consumer: the message played to its end (%zu changed rectangles)\n", changedRects);
    return 0;
}
