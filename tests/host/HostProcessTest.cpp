// The player leaves its host's process as it found it, and players on several threads at once
// draw what one thread draws. This binary links no toolkit: it is a game's process.
#include "player/Player.h"

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Script {
    std::string message;
    msgview::Options options;
};

// Messages and fonts enough to fill the shared caches from every thread at once: faces by name
// and from a file, sizes, styles, antialiasing, both encodings, fallback faces.
std::vector<Script> scripts() {
    std::vector<Script> all;
    const char* messages[] = {
        "<+2>スレッドの試験です。<B>太字<N>と<I>斜体<N>、<clRed>赤<clBlack>。<KEY>#"
        "The quick brown fox jumps over the lazy dog.",
        "한국어 텍스트 🙂 Ελληνικά Кириллица — “quotes” … "
        "日本語の文。<-2>小さい<+6>大きい",
        "<O2clBlue>縁取り<O0> <R漢字|かんじ>の読み方。#<W1>待つ<KEY>終わり",
    };
    int variant = 0;
    for (const char* message : messages)
        for (int size : {9, 11, 14, 23})
            for (bool antialias : {false, true}) {
                Script s;
                s.message = message;
                s.options.effect = msgview::Effect::CharKeyWait;
                s.options.font.size = size;
                s.options.antialias = antialias;
                s.options.ruby = true;
                s.options.outline = variant % 3 == 0;
                s.options.blinkMs = 1000000;
                switch (variant++ % 4) {
                case 1:
                    s.options.font.family = "ＭＳ 明朝";
                    break;
                case 2:
                    s.options.font.family = "DejaVu Sans";
                    s.options.font.bold = true;
                    break;
                case 3:
                    s.options.font.file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
                    s.options.font.italic = true;
                    break;
                default:
                    break;
                }
                all.push_back(s);
            }
    return all;
}

constexpr int Width = 300, Height = 120;

// The picture at every key wait and at the end of the script, played in steps of 17 ms.
std::vector<std::vector<std::uint32_t>> play(const Script& s) {
    std::vector<std::uint32_t> pixels(Width * Height, 0xFFE0E8F0u);
    msgview::Player player;
    player.setTarget({reinterpret_cast<std::uint8_t*>(pixels.data()), Width, Height, Width * 4,
                      msgview::PixelFormat::Rgb32});
    player.setTextBox({6, 6, Width - 12, Height - 12});
    player.setOptions(s.options);
    std::vector<std::vector<std::uint32_t>> pictures;
    std::string error;
    if (!player.start(s.message, &error)) {
        ADD_FAILURE() << error;
        return pictures;
    }
    for (int i = 0; i < 10000 && player.state() != msgview::State::Finished; ++i) {
        player.advance(std::chrono::milliseconds(17));
        if (player.state() == msgview::State::KeyWait) {
            pictures.push_back(pixels);
            player.press();
        }
    }
    pictures.push_back(pixels);
    return pictures;
}

std::set<std::string> environment() {
    std::set<std::string> variables;
    for (char** v = environ; *v; ++v)
        variables.insert(*v);
    return variables;
}

int threadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(tasks))
            if (e->d_name[0] != '.')
                ++count;
        closedir(tasks);
    }
    return count;
}

TEST(HostProcessTest, PlayingChangesNothingOfTheProcess) {
    // What a game has set up before it makes its first player.
    std::setlocale(LC_ALL, "C");
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    const std::set<std::string> variables = environment();
    const int threads = threadCount();

    // Standard error goes to a file for the while, so that anything written there shows.
    std::fflush(stderr);
    char name[] = "/tmp/host-stderr-XXXXXX";
    const int captured = mkstemp(name);
    ASSERT_GE(captured, 0);
    const int saved = dup(2);
    dup2(captured, 2);
    for (const Script& s : scripts()) {
        // A game's loading screen warms the fonts first.
        EXPECT_TRUE(msgview::prepareFonts(s.options));
        play(s);
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    const off_t written = lseek(captured, 0, SEEK_END);
    close(captured);
    unlink(name);

    EXPECT_EQ(written, 0) << "the player wrote to standard error";
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
    EXPECT_EQ(environment(), variables);
    EXPECT_EQ(threadCount(), threads) << "the player left threads running";
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", 1.25);
    EXPECT_STREQ(number, "1.25");
    EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
}

TEST(HostProcessTest, PlayersOnFourThreadsDrawWhatOneThreadDraws) {
    const std::vector<Script> all = scripts();
    std::vector<std::vector<std::vector<std::uint32_t>>> alone;
    for (const Script& s : all)
        alone.push_back(play(s));

    // Four threads at once, each through every script from a different start, so that faces
    // and glyphs are first asked for on different threads.
    constexpr int Threads = 4;
    std::array<std::vector<std::vector<std::vector<std::uint32_t>>>, Threads> together;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            together[t].resize(all.size());
            for (std::size_t k = 0; k < all.size(); ++k) {
                const std::size_t i = (k + static_cast<std::size_t>(t) * 5) % all.size();
                // Half the threads warm a font while the others play in it.
                if (t % 2) {
                    EXPECT_TRUE(msgview::prepareFonts(all[i].options));
                }
                together[t][i] = play(all[i]);
            }
        });
    for (std::thread& w : workers)
        w.join();
    for (int t = 0; t < Threads; ++t)
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_TRUE(together[t][i] == alone[i]) << "thread " << t << ", script " << i;
}

TEST(HostProcessTest, APlayerUsedOnAWorkerThenOnTheMainThreadDrawsTheSame) {
    const Script s = scripts()[3];
    std::vector<std::vector<std::uint32_t>> onWorker;
    std::thread([&] { onWorker = play(s); }).join();
    EXPECT_TRUE(play(s) == onWorker);
}

} // namespace
