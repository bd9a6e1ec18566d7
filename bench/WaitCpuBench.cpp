// The processor time a message costs while it only waits: a two-second "<W20>" and a key wait
// with a blinking cursor answered after two seconds, each as a fraction of the wall time. The
// goal is under 1 %.
#include "bench/BenchSupport.h"
#include "engine/MsgView3.h"
#include "platform/Image.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

namespace {

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void measureWait(benchmark::State& state, const char* message, bool answerAfterTwoSeconds) {
    TImage image;
    prepareImage(image);
    image.show();
    QApplication::processEvents();
    TMessageOut engine;
    prepareEngine(engine, image);
    engine.FUseWait = true;
    engine.FShowKeyWaitChar = true;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        engine.FWaitEnabled = true;
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&engine] {
            if (engine.FKeyWaiting) {
                engine.FKeyWaiting = false;
                engine.FWaitEnabled = true;
            }
        });
        if (answerAfterTwoSeconds)
            answer.start(2000);
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        engine.Execute(message, EFF_NONE);
        const double cpuUsed = processCpuSeconds() - cpuStart;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - wallStart;
        state.SetIterationTime(elapsed.count());
        cpu += cpuUsed;
        wall += elapsed.count();
    }
    state.counters["wall_s"] = wall;
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}

void registerAll() {
    benchmark::RegisterBenchmark("wait/timed_W20",
                                 [](benchmark::State& s) { measureWait(s, "<W20>", false); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("wait/key_blinking_2s",
                                 [](benchmark::State& s) { measureWait(s, "A<KEY>", true); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll, {});
}
