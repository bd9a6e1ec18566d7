// The frame-driven player at 60 frames a second: what one frame costs while a message types out
// at one character a frame (advance, then the host's upload of the changed rectangles), beside
// the floor of blitting that character's glyph from the renderer's own cache at a position
// worked out beforehand, as the layout works it out before playing, and uploading its
// rectangle, with a page cleared and uploaded whole as often as the player clears one; and what
// a frame costs when nothing is due, which should be next to nothing. Starting the message again
// once it has played out is left out of the time: that is layout, which the layout benchmarks
// measure.
//
// At a page's end the reader holds a key wait, and the host goes on giving frames until the
// reader answers: the player lays the next page in the first of them. Those frames are no
// typing frames, so the typing frame leaves them out of its time (the host gives one at every
// page's end, as a reader takes more than a frame to answer) and page_end_idle_frame measures
// them on their own.
#include "bench/BenchSupport.h"
#include "bench/CachedGlyphs.h"
#include "bench/MessageGenerator.h"
#include "platform/PixelImage.h"
#include "player/Player.h"

#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto Frame = 16ms;

const GeneratedMessage& message() {
    static const GeneratedMessage m = generateMessage({0, 3000, false, 3});
    return m;
}

// What a host does with the changed rectangles: copy them into its texture.
void upload(const QImage& from, std::vector<std::uint32_t>& texture,
            const std::vector<msgview::Rect>& rects) {
    for (const msgview::Rect& r : rects)
        for (int y = r.y; y < r.y + r.height; ++y)
            std::memcpy(texture.data() + static_cast<std::size_t>(y) * from.width() + r.x,
                        from.constScanLine(y) + r.x * 4, static_cast<std::size_t>(r.width) * 4);
}

struct Scene {
    QImage picture{409, 217, QImage::Format_RGB32};
    std::vector<std::uint32_t> texture = std::vector<std::uint32_t>(409 * 217);
    // Kept from frame to frame, as the floor keeps its own.
    std::vector<msgview::Rect> rects;
    msgview::Player player;

    explicit Scene(int charMs) {
        picture.fill(Qt::white);
        player.setTarget({picture.bits(), 409, 217, static_cast<int>(picture.bytesPerLine())});
        player.setTextBox({0, 0, 409, 217});
        msgview::Options o;
        o.effect = msgview::Effect::CharKeyWait;
        o.encoding = msgview::Encoding::ShiftJis;
        o.normalMs = o.startMs = o.fastMs = o.slowMs = charMs;
        player.setOptions(o);
    }
    bool done() const {
        return player.state() == msgview::State::Finished || player.state() == msgview::State::Idle;
    }
    void restart(const std::string& text) {
        picture.fill(Qt::white);
        player.start(text);
    }
    void frame() {
        player.advance(Frame);
        player.takeChangedRects(rects);
        upload(picture, texture, rects);
    }
};

// How many pages the player clears in one play of the message, and how many frames it takes.
struct PlayedPages {
    long long pages = 0;
    long long frames = 0;
    long long keyWaits = 0;
};

PlayedPages playedPages(const std::string& text) {
    Scene scene(16);
    PlayedPages out;
    scene.player.onEvent([&](const msgview::Event& e) {
        if (e.type == msgview::Event::Type::PageCleared)
            ++out.pages;
    });
    scene.player.start(text);
    while (scene.player.state() != msgview::State::Finished) {
        if (scene.player.state() == msgview::State::KeyWait) {
            scene.player.press();
            ++out.keyWaits;
        }
        scene.player.advance(Frame);
        ++out.frames;
    }
    return out;
}

// The player typing the message over and over, a frame at a time. Timer is what times the
// frames (benchmark::State, or a Stopwatch): stopped around what a typing frame leaves out.
class PlayerTyping {
public:
    PlayerTyping() : text_(message().text.str()) {}

    // As a game's frame goes: the state read once, then the time given.
    template <class Timer> void frame(Timer& timer) {
        const msgview::State state = scene_.player.state();
        if (state == msgview::State::Finished || state == msgview::State::Idle) {
            timer.PauseTiming();
            scene_.restart(text_);
            timer.ResumeTiming();
        } else if (state == msgview::State::KeyWait) {
            // The reader reads the page (an idle frame, timed by page_end_idle_frame), then
            // answers.
            timer.PauseTiming();
            scene_.frame();
            timer.ResumeTiming();
            scene_.player.press();
        }
        scene_.frame();
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    Scene scene_{16};
};

void playerTypingFrame(benchmark::State& state) {
    PlayerTyping typing;
    const PlayedPages played = playedPages(typing.text());
    for (auto _ : state)
        typing.frame(state);
    state.counters["clears"] = static_cast<double>(played.pages);
    state.counters["frames"] = static_cast<double>(played.frames);
    // A play's idle frames at key waits, left out.
    state.counters["idle_frames"] = static_cast<double>(played.keyWaits);
}

// The first frame after a page's last character, the reader still reading: the player lays
// the next page then. Typing the page up to its key wait is not timed.
void playerPageEndIdleFrame(benchmark::State& state) {
    const std::string text = message().text.str();
    Scene scene(16);
    for (auto _ : state) {
        state.PauseTiming();
        do {
            if (scene.done())
                scene.restart(text);
            if (scene.player.state() == msgview::State::KeyWait)
                scene.player.press();
            scene.frame();
        } while (scene.player.state() != msgview::State::KeyWait);
        state.ResumeTiming();
        scene.frame();
    }
}

// The floor of PlayerTyping: the same characters' glyphs blitted from the cache at places worked
// out beforehand, a frame each, and their rectangles uploaded.
class FloorTyping {
public:
    FloorTyping() {
        picture_.fill(Qt::white);
        ClearPage(target_, background_);
    }

    template <class Timer> void frame(Timer& timer) {
        const std::size_t at = next_++ % placed_.glyphs.size();
        const CachedGlyph& g = placed_.glyphs[at];
        TRect r = g.changed.Intersected({0, 0, 409, 217});
        if (at == 0) {
            // Starting over, as the player starts the message again: not timed.
            timer.PauseTiming();
            ClearPage(target_, background_);
            timer.ResumeTiming();
        } else if (g.pageStart) {
            ClearPage(target_, background_);
            r = {0, 0, 409, 217};
        }
        BlitCachedGlyph(target_, g);
        rects_[0] = {r.Left, r.Top, r.Width(), r.Height()};
        upload(picture_, texture_, rects_);
    }
    const CachedGlyphs& placed() const { return placed_; }

private:
    QImage picture_{409, 217, QImage::Format_RGB32};
    TPixelImage target_{picture_.bits(), 409, 217, static_cast<int>(picture_.bytesPerLine()),
                        TPixelFormat::Rgb32};
    std::vector<std::uint32_t> texture_ = std::vector<std::uint32_t>(409 * 217);
    const TPixelImage background_{409, 217, TPixelFormat::Rgb32};
    const CachedGlyphs placed_ = PlaceCachedGlyphs(message(), 409, 217);
    std::size_t next_ = 0;
    std::vector<msgview::Rect> rects_ = std::vector<msgview::Rect>(1);
};

void floorTypingFrame(benchmark::State& state) {
    FloorTyping typing;
    for (auto _ : state)
        typing.frame(state);
    const std::vector<CachedGlyph>& glyphs = typing.placed().glyphs;
    state.counters["clears"] = static_cast<double>(typing.placed().pages - 1);
    state.counters["frames"] = static_cast<double>(glyphs.size());
    state.counters["inkless"] = static_cast<double>(std::count_if(
        glyphs.begin(), glyphs.end(), [](const CachedGlyph& g) { return g.bitmap == nullptr; }));
}

// The time of what runs between ResumeTiming and PauseTiming, as benchmark::State keeps it.
class Stopwatch {
public:
    void ResumeTiming() { from_ = std::chrono::steady_clock::now(); }
    void PauseTiming() { elapsed_ += std::chrono::steady_clock::now() - from_; }
    double nanoseconds() const {
        return std::chrono::duration<double, std::nano>(elapsed_).count();
    }

private:
    std::chrono::steady_clock::time_point from_;
    std::chrono::steady_clock::duration elapsed_{};
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// player/typing_frame against its floor with both under the same conditions: an iteration times
// a block of the player's typing frames and a block of the floor's, one after the other (which
// goes first alternates), so that what the machine does to its clock rate in the meantime falls
// on both. A block types the message once through: what the other block did to the caches then
// costs each a small part of its time, as it meets each character's data about as often as a
// run on its own does. "ratio" is the median over the iterations of the player's block time
// over the floor's, immune to the blocks that another process interrupts; "player_ns" and
// "floor_ns" are the medians of a frame's time in the blocks.
void pairedTypingFrame(benchmark::State& state) {
    PlayerTyping player;
    FloorTyping floor;
    const int frames = static_cast<int>(floor.placed().glyphs.size());
    std::vector<double> ratios, playerNs, floorNs;
    const auto block = [frames](auto& typing) {
        Stopwatch watch;
        watch.ResumeTiming();
        for (int i = 0; i < frames; ++i)
            typing.frame(watch);
        watch.PauseTiming();
        return watch.nanoseconds() / frames;
    };
    bool playerFirst = true;
    for (auto _ : state) {
        double p = 0, f = 0;
        if (playerFirst) {
            p = block(player);
            f = block(floor);
        } else {
            f = block(floor);
            p = block(player);
        }
        playerFirst = !playerFirst;
        ratios.push_back(p / f);
        playerNs.push_back(p);
        floorNs.push_back(f);
    }
    state.counters["ratio"] = median(ratios);
    state.counters["player_ns"] = median(playerNs);
    state.counters["floor_ns"] = median(floorNs);
    state.counters["frames_per_block"] = frames;
}

void playerIdleFrame(benchmark::State& state) {
    Scene scene(16);
    // A pause far longer than the run: every frame finds nothing due.
    scene.player.start("A<W99><W99><W99><W99><W99><W99><W99><W99><W99><W99>B");
    scene.player.advance(100ms);
    (void)scene.player.takeChangedRects();
    for (auto _ : state) {
        scene.player.advance(1us);
        scene.player.takeChangedRects(scene.rects);
        upload(scene.picture, scene.texture, scene.rects);
    }
}

void floorIdleFrame(benchmark::State& state) {
    std::vector<msgview::Rect> none;
    for (auto _ : state)
        benchmark::DoNotOptimize(none.data());
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(
        argc, argv,
        [] {
            benchmark::RegisterBenchmark("player/typing_frame", playerTypingFrame);
            benchmark::RegisterBenchmark("floor/typing_frame", floorTypingFrame);
            benchmark::RegisterBenchmark("paired/typing_frame", pairedTypingFrame);
            benchmark::RegisterBenchmark("player/page_end_idle_frame", playerPageEndIdleFrame);
            benchmark::RegisterBenchmark("player/idle_frame", playerIdleFrame);
            benchmark::RegisterBenchmark("floor/idle_frame", floorIdleFrame);
        },
        {{"player/typing_frame", "floor/typing_frame"}, {"player/idle_frame", "floor/idle_frame"}});
}
