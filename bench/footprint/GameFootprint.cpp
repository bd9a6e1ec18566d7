// What the player costs a game's process: resident memory at main() and after the first start,
// the time of the first start(), of the first frame after it and of a whole short message, in one
// run of a process. Built against an installed package (see CMakeLists.txt); with MSG_NO_PLAYER the
// same program without the library, the floor. With --prepare the game warms the fonts first, as on
// a loading screen (msgview::prepareFonts), and the time of that call is reported too. Prints one
// line of key=value pairs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef MSG_NO_PLAYER
#include "player/Player.h"
#endif

namespace {

// Resident set size in KiB, from /proc.
long residentKiB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    const long atMain = residentKiB();
    const bool prepare = argc > 1 && std::strcmp(argv[1], "--prepare") == 0;
    std::vector<std::uint32_t> pixels(409 * 217, 0xFFFFFFFFu);
    double prepareMs = 0, firstStartMs = 0, firstFrameMs = 0, wholeMs = 0;
    long afterStart = atMain;
#ifndef MSG_NO_PLAYER
    if (prepare) {
        const auto t = std::chrono::steady_clock::now();
        std::string error;
        if (!msgview::prepareFonts({}, &error)) {
            std::fprintf(stderr, "footprint: prepareFonts failed: %s\n", error.c_str());
            return 1;
        }
        prepareMs = msSince(t);
    }
    {
        msgview::Player player;
        player.setTarget({reinterpret_cast<std::uint8_t*>(pixels.data()), 409, 217, 409 * 4,
                          msgview::PixelFormat::Rgb32});
        player.setTextBox({8, 8, 393, 201});
        const auto t = std::chrono::steady_clock::now();
        if (!player.start("<+2>はじめまして。<B>冒険<N>の始まりです。#Welcome, traveller.<KEY>"
                          "次の頁へ進みます。")) {
            std::fputs("footprint: start failed\n", stderr);
            return 1;
        }
        firstStartMs = msSince(t);
        afterStart = residentKiB();
        const auto frame = std::chrono::steady_clock::now();
        player.advance(std::chrono::milliseconds(16));
        firstFrameMs = msSince(frame);
        while (player.state() != msgview::State::Finished) {
            player.advance(std::chrono::milliseconds(16));
            if (player.state() == msgview::State::KeyWait)
                player.press();
        }
    }
#else
    (void)prepare;
#endif
    wholeMs = msSince(processStart);
    std::printf("rss_main_kib=%ld rss_after_start_kib=%ld prepare_ms=%.3f first_start_ms=%.3f "
                "first_frame_ms=%.3f run_ms=%.3f\n",
                atMain, afterStart, prepareMs, firstStartMs, firstFrameMs, wholeMs);
    return 0;
}
