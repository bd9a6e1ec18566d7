// Messages of 1, 5 and 20 MB played by the frame-driven player to their end (skipToEnd), in a
// character effect and a scrolling one, as a game plays one: it has read the message into a
// string of its own and hands that over with std::move (Player::start(std::string&&)). Measured
// from before the game's string is made: the peak heap of the whole process while it plays,
// beside the floor of holding the message's bytes once (heap_per_byte 1), the heap kept once it
// has finished and the history's share of it, and the process's peak resident size. The play
// cases never ask for the backlog, as a game without a backlog screen does not; the backlog
// cases ask for it once, at the end, and give what its strings then hold (backlog_MB, also
// counted in the heap kept and in the peak resident size). The peak resident size never goes
// down, so each case is meant to run in a process of its own (scripts/large-message-bench.sh
// does that); run together, only the first case's is its own.
#include "bench/BenchSupport.h"
#include "bench/HeapCounter.h"
#include "bench/MessageGenerator.h"
#include "desktop/ImageWidget.h"
#include "engine/MsgView3.h"
#include "player/Player.h"

#include <benchmark/benchmark.h>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

constexpr int Width = 409;
constexpr int Height = 217;

// A megabyte of the generator's message: the generator's own tables of a message of many
// megabytes would outweigh what is measured in the process's peak resident size.
const std::string& megabyteOfMessage() {
    static const std::string piece = generateMessage({1u << 20, 0, true, 4}).text.str();
    return piece;
}

// A new string of megabytes of the message: the megabyte repeated.
std::string messageOf(std::size_t megabytes) {
    const std::string& piece = megabyteOfMessage();
    std::string text;
    text.reserve(piece.size() * megabytes);
    for (std::size_t i = 0; i < megabytes; ++i)
        text += piece;
    return text;
}

// The heap the strings of text hold.
std::size_t heldBy(const std::vector<std::string>& text) {
    std::size_t bytes = text.capacity() * sizeof(std::string);
    for (const std::string& s : text)
        if (s.capacity() >= sizeof(std::string))
            bytes += s.capacity() + 1;
    return bytes;
}

double maxRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // the kernel counts kilobytes
}

void playToEnd(benchmark::State& state, std::size_t megabytes, msgview::Effect effect,
               bool askForBacklog) {
    (void)megabyteOfMessage();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width) * Height, 0xFFFFFFFFu);
    std::size_t bytes = 0;
    std::size_t peak = 0;
    std::size_t kept = 0;
    std::size_t history = 0;
    std::size_t backlog = 0;
    double maxRss = 0;
    bool finished = false;
    for (auto _ : state) {
        msgview::Player player;
        player.setTarget(
            {reinterpret_cast<std::uint8_t*>(pixels.data()), Width, Height, Width * 4});
        player.setTextBox({0, 0, Width, Height});
        msgview::Options o;
        o.effect = effect;
        o.encoding = msgview::Encoding::ShiftJis;
        player.setOptions(o);
        const std::size_t base = heap::current();
        heap::resetPeak();
        std::string message = messageOf(megabytes);
        bytes = message.size();
        player.start(std::move(message));
        player.skipToEnd();
        finished = player.state() == msgview::State::Finished;
        if (askForBacklog)
            backlog = heldBy(player.backlog());
        peak = heap::peak() - base;
        maxRss = maxRssMegabytes();
        // What the player keeps once the message has finished.
        kept = heap::current() - base;
        const std::size_t beforeClearing = heap::current();
        player.clearHistory();
        history = beforeClearing - heap::current();
    }
    constexpr double MB = 1 << 20;
    state.counters["msg_MB"] = static_cast<double>(bytes) / MB;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / MB;
    // The floor: the message held once.
    state.counters["heap_per_byte"] = static_cast<double>(peak) / static_cast<double>(bytes);
    state.counters["kept_heap_MB"] = static_cast<double>(kept) / MB;
    state.counters["history_MB"] = static_cast<double>(history) / MB;
    if (askForBacklog)
        state.counters["backlog_MB"] = static_cast<double>(backlog) / MB;
    state.counters["maxrss_MB"] = maxRss;
    if (!finished)
        state.SkipWithError("the message did not play to its end");
}

// How long start takes before the first frame: the tags checked and nothing laid but the first
// page's worth, later, at the first advance.
void startTwentyMegabytes(benchmark::State& state) {
    const std::string text = messageOf(20);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width) * Height, 0xFFFFFFFFu);
    msgview::Player player;
    player.setTarget({reinterpret_cast<std::uint8_t*>(pixels.data()), Width, Height, Width * 4});
    player.setTextBox({0, 0, Width, Height});
    msgview::Options o;
    o.effect = msgview::Effect::CharKeyWait;
    o.encoding = msgview::Encoding::ShiftJis;
    player.setOptions(o);
    for (auto _ : state)
        benchmark::DoNotOptimize(player.start(text));
}

// The floor of start: the copy of the message that the player keeps.
void copyTwentyMegabytes(benchmark::State& state) {
    const std::string text = messageOf(20);
    for (auto _ : state) {
        std::string copy(text);
        benchmark::DoNotOptimize(copy.data());
    }
}

void layoutOneMegabyte(benchmark::State& state) {
    const AnsiString text(messageOf(1));
    TImageWidget image;
    prepareImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    const TFont startFont = *image.Canvas()->Font;
    for (auto _ : state) {
        TMsgNode* head = engine.NewNode();
        std::int32_t height = 0;
        engine.BuildList(head, text, EFF_CHAR_KEYWAIT, height);
        engine.FreeList(head);
        image.Canvas()->Font->Assign(startFont);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

// The floor of the layout: the message's bytes walked once, a character at a time.
void walkOneMegabyte(benchmark::State& state) {
    const AnsiString text(messageOf(1));
    for (auto _ : state) {
        long long characters = 0;
        for (int i = 1; i <= text.Length(); ++i)
            if (ByteType(text, i) != mbTrailByte)
                ++characters;
        benchmark::DoNotOptimize(characters);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

void registerAll() {
    struct Effect {
        const char* name;
        msgview::Effect effect;
    };
    for (const Effect e : {Effect{"charkeywait", msgview::Effect::CharKeyWait},
                           Effect{"charscroll", msgview::Effect::CharScroll}}) {
        for (const std::size_t mb : {1u, 5u, 20u}) {
            const std::string name =
                std::string("large/play/") + e.name + "/" + std::to_string(mb) + "MB";
            const msgview::Effect effect = e.effect;
            benchmark::RegisterBenchmark(
                name.c_str(),
                [mb, effect](benchmark::State& s) { playToEnd(s, mb, effect, false); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const std::size_t mb : {1u, 20u}) {
        const std::string name = "large/backlog/charkeywait/" + std::to_string(mb) + "MB";
        benchmark::RegisterBenchmark(
            name.c_str(),
            [mb](benchmark::State& s) { playToEnd(s, mb, msgview::Effect::CharKeyWait, true); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("large/start/charkeywait/20MB", startTwentyMegabytes)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/floor/copy/20MB", copyTwentyMegabytes)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/layout/charkeywait/1MB", layoutOneMegabyte)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("large/floor/walk/1MB", walkOneMegabyte)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll,
                         {{"large/layout/charkeywait/1MB", "large/floor/walk/1MB"},
                          {"large/start/charkeywait/20MB", "large/floor/copy/20MB"}});
}
