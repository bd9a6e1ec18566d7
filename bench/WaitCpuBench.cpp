// Waits: the processor time a message costs while it only waits (a two-second "<W20>" and a key
// wait with a blinking cursor answered after two seconds, each as a fraction of the wall time;
// the goal is under 1 %), and how far from its deadline a timed wait ends while another event
// source, a 16 ms timer such as a game's frame timer, keeps waking the event loop (the goal:
// never early, 99 % within a millisecond).
#include "bench/BenchSupport.h"
#include "desktop/Application.h"
#include "desktop/ImageWidget.h"
#include "engine/MsgView3.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vector>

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
    TImageWidget image;
    prepareImage(image);
    showImage(image);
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

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void reportLateness(benchmark::State& state, const std::vector<double>& lateMs) {
    const auto early = std::count_if(lateMs.begin(), lateMs.end(), [](double l) { return l < 0; });
    state.counters["waits"] = static_cast<double>(lateMs.size());
    state.counters["early_percent"] = 100.0 * static_cast<double>(early) / lateMs.size();
    state.counters["min_ms"] = percentile(lateMs, 0);
    state.counters["p50_ms"] = percentile(lateMs, 0.5);
    state.counters["p99_ms"] = percentile(lateMs, 0.99);
    state.counters["max_ms"] = percentile(lateMs, 1);
}

// A steady 16 ms timer with a little work in it, as a game's frame timer would have.
struct FrameTimer {
    FrameTimer() {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++frames; });
        timer.start(16);
    }
    QTimer timer;
    long frames = 0;
};

// The engine's own wait: the "<W1>" (100 ms) of "A<W1>B" played by the blocking driver node by
// node, timed from the call that plays it to its return, less its 100 ms: how late it ended
// (below 0: early; the one dispatch of events before it only makes it look later). The runs
// start at a random phase of the millisecond.
void engineLateness(benchmark::State& state) {
    TImageWidget image;
    prepareImage(image);
    showImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    FrameTimer frames;
    std::mt19937 random(5);
    std::vector<double> late;
    const AnsiString text = "A<W1>B";
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
            TImageTarget target(image);
            TMsgNode* head = engine.BeginRun(target, text, EFF_NONE);
            for (TMsgNode* node = head; node->Next; node = node->Next) {
                const auto start = std::chrono::steady_clock::now();
                engine.PlayNode(&image, node, text, true, false);
                if (node->Kind == NODE_WAIT)
                    late.push_back(std::chrono::duration<double, std::milli>(
                                       std::chrono::steady_clock::now() - start)
                                       .count() -
                                   100.0);
            }
            engine.FreeList(head);
            engine.EndRun();
        }
    }
    reportLateness(state, late);
}

// The platform's wait itself: the moment it returns against its deadline, for waits of 5 to
// 60 ms.
void waitUntilLateness(benchmark::State& state) {
    FrameTimer frames;
    std::mt19937 random(6);
    std::vector<double> late;
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) {
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::microseconds(5000 + random() % 55000);
            Application->WaitUntil(deadline);
            late.push_back(std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - deadline)
                               .count());
        }
    }
    reportLateness(state, late);
}

void registerAll() {
    benchmark::RegisterBenchmark("wait/lateness/engine_W1", engineLateness)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("wait/lateness/wait_until", waitUntilLateness)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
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
