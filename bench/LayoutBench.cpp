// Layout speed with warm caches: BuildList on a long mixed message and on one 2,500-character
// page, beside QTextLayout breaking the same text, without its tags but in the fonts its tags
// give it, into lines of the same width. layout_cold_bench measures the first pass of a process.
#include "bench/BenchSupport.h"
#include "bench/LayoutPasses.h"
#include "engine/MsgView3.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void engineLayout(benchmark::State& state, const GeneratedMessage& message, std::int32_t effect) {
    EngineLayout layout;
    std::size_t nodes = 0;
    for (auto _ : state)
        nodes = layout.pass(message, effect);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * message.text.Length());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["msg_bytes"] = message.text.Length();
}

void qtLayout(benchmark::State& state, const GeneratedMessage& message) {
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = qtLayoutPass(message);
        benchmark::DoNotOptimize(lines);
    }
    // The same message bytes as the engine's run, so that the two rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * message.text.Length());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["msg_bytes"] = message.text.Length();
}

void registerAll() {
    struct Effect {
        const char* name;
        std::int32_t value;
    };
    const Effect effects[] = {{"keywait", EFF_KEYWAIT}, {"charkeywait", EFF_CHAR_KEYWAIT}};
    struct Text {
        const char* name;
        const GeneratedMessage& (*message)();
    };
    const Text texts[] = {{"long", longMessage}, {"page", onePage}};
    for (const Text& t : texts) {
        for (const Effect& e : effects) {
            const std::int32_t effect = e.value;
            auto* message = t.message;
            benchmark::RegisterBenchmark(
                (std::string("layout/engine/") + t.name + "/" + e.name).c_str(),
                [message, effect](benchmark::State& s) { engineLayout(s, message(), effect); })
                ->Unit(benchmark::kMillisecond);
        }
        auto* message = t.message;
        benchmark::RegisterBenchmark((std::string("layout/qtextlayout/") + t.name).c_str(),
                                     [message](benchmark::State& s) { qtLayout(s, message()); })
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll,
                         {{"layout/engine/long", "layout/qtextlayout/long"},
                          {"layout/engine/page", "layout/qtextlayout/page"}});
}
