// Peak heap per byte of message: a 10 MB message laid out, and laid out and played with waits
// off, in a run-per-text effect, a character effect and a scrolling one. Every allocation of the
// process is counted (HeapCounter), so the figure holds the display list, the copies of the
// text and whatever the platform allocates while it draws.
#include "bench/BenchSupport.h"
#include "bench/HeapCounter.h"
#include "bench/MessageGenerator.h"
#include "desktop/ImageWidget.h"
#include "engine/MsgView3.h"

#include <benchmark/benchmark.h>
#include <string>
#include <sys/resource.h>

namespace {

const GeneratedMessage& tenMegabytes() {
    static const GeneratedMessage m = generateMessage({10u << 20, 0, false, 4});
    return m;
}

double maxRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // the kernel counts kilobytes
}

void report(benchmark::State& state, std::size_t base, std::size_t bytes) {
    const double peak = static_cast<double>(heap::peak() - base);
    state.counters["msg_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["peak_heap_MB"] = peak / (1 << 20);
    state.counters["heap_per_byte"] = peak / static_cast<double>(bytes);
    state.counters["maxrss_MB"] = maxRssMegabytes();
}

void layoutOnly(benchmark::State& state, std::int32_t effect) {
    const GeneratedMessage& m = tenMegabytes();
    TImageWidget image;
    prepareImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    const TFont startFont = *image.Canvas()->Font;
    std::size_t base = 0;
    for (auto _ : state) {
        base = heap::current();
        heap::resetPeak();
        TMsgNode* head = engine.NewNode();
        std::int32_t height = 0;
        engine.BuildList(head, m.text, effect, height);
        engine.FreeList(head);
        image.Canvas()->Font->Assign(startFont);
    }
    report(state, base, static_cast<std::size_t>(m.text.Length()));
}

void layoutAndPlay(benchmark::State& state, std::int32_t effect) {
    const GeneratedMessage& m = tenMegabytes();
    TImageWidget image;
    prepareImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    engine.FUseWait = false;
    std::size_t base = 0;
    for (auto _ : state) {
        base = heap::current();
        heap::resetPeak();
        engine.Execute(m.text, effect);
    }
    report(state, base, static_cast<std::size_t>(m.text.Length()));
}

void registerAll() {
    // Playing includes laying out, so its peak covers the list; the layout alone shows what the
    // list of the longest kind (a node pair per character) costs by itself. At today's layout
    // speed each case takes a minute or more, so the set is kept small.
    struct Case {
        const char* name;
        void (*run)(benchmark::State&, std::int32_t);
        std::int32_t effect;
    };
    const Case cases[] = {
        {"memory/layout/charkeywait", layoutOnly, EFF_CHAR_KEYWAIT},
        {"memory/play/keywait", layoutAndPlay, EFF_KEYWAIT},
        {"memory/play/charscroll", layoutAndPlay, EFF_CHAR_SCROLL},
    };
    for (const Case& c : cases) {
        auto* run = c.run;
        const std::int32_t effect = c.effect;
        benchmark::RegisterBenchmark(c.name, [run, effect](benchmark::State& s) { run(s, effect); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll, {});
}
