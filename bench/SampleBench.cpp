// The test program's sample message played whole at the default speed, as the test program
// plays it (EFF_CHAR_KEYWAIT over back.bmp, the blinking key-wait cursor), against the sum of
// the waits it asks for. A 16 ms timer, as a game's frame timer would, keeps waking the event
// loop and answers each key wait as soon as it sees it; a key wait with the cursor shown notices
// the answer at the end of its first blink phase, so each counts as one phase (FBlinkTime). The
// goal on a quiet machine: the wall time at most 1.005 times the nominal. Also reported: the
// time the playing thread was ready to run but not running (the kernel's run delay), to set a
// run on a busy machine against the nominal time plus the time it was not given the processor.
#include "app/MessageLines.h"
#include "app/SampleMessage.h"
#include "bench/BenchSupport.h"
#include "desktop/ImageWidget.h"
#include "engine/MsgView3.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <vector>

namespace {

AnsiString sampleText() {
    std::vector<AnsiString> lines;
    for (const char* line : SampleMessage)
        lines.push_back(Utf8ToAnsi(line));
    return JoinMessageLines(lines);
}

// Seconds this thread has spent waiting for a processor.
double runDelaySeconds() {
    std::ifstream stat("/proc/thread-self/schedstat");
    unsigned long long running = 0, waiting = 0;
    if (!(stat >> running >> waiting))
        return 0;
    return static_cast<double>(waiting) / 1e9;
}

// Milliseconds of waits in the list that a run of text in effect builds: every timed wait, and
// one blink phase for every key wait.
double nominalMs(const AnsiString& text, std::int32_t effect) {
    TImageWidget image;
    prepareImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    TMsgNode* head = engine.NewNode();
    std::int32_t height = 0;
    engine.BuildList(head, text, effect, height);
    double ms = 0;
    for (const TMsgNode* n = head; n; n = n->Next) {
        if (n->Kind == NODE_CHARWAIT)
            ms += n->Value;
        else if (n->Kind == NODE_WAIT)
            ms += n->Value * 100.0;
        else if (n->Kind == NODE_KEYWAIT)
            ms += engine.FBlinkTime;
    }
    engine.FreeList(head);
    return ms;
}

void playSample(benchmark::State& state) {
    const AnsiString text = sampleText();
    const double nominal = nominalMs(text, EFF_CHAR_KEYWAIT);
    TImageWidget image;
    prepareImage(image);
    image.Picture()->LoadFromFile(MSG_SOURCE_DIR "/app/back.bmp");
    image.Canvas()->Font->Size = 11;
    image.Canvas()->Font->Color = clBlack;
    image.Canvas()->Brush->Style = bsClear;
    showImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    engine.FShowKeyWaitChar = true;

    // The frame timer, which presses as soon as it sees a key wait.
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frames, &QTimer::timeout, [&engine] {
        if (engine.FKeyWaiting) {
            engine.FKeyWaiting = false;
            engine.FWaitEnabled = true;
        }
    });
    frames.start(16);

    double wall = 0, delay = 0;
    for (auto _ : state) {
        const double delayStart = runDelaySeconds();
        const auto start = std::chrono::steady_clock::now();
        engine.Execute(text, EFF_CHAR_KEYWAIT);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        wall += elapsed.count() * 1000;
        delay += (runDelaySeconds() - delayStart) * 1000;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["nominal_ms"] = nominal;
    state.counters["wall_ms"] = wall / runs;
    state.counters["wall_per_nominal"] = wall / runs / nominal;
    state.counters["not_scheduled_ms"] = delay / runs;
    // Positive: the run took longer than the nominal time and the time it was not given.
    state.counters["beyond_both_ms"] = (wall - delay) / runs - nominal;
}

void registerAll() {
    benchmark::RegisterBenchmark("sample/charkeywait/default_speed", playSample)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll, {});
}
