// Layout speed: BuildList on a long mixed message and on one 2,500-character page, beside
// QTextLayout breaking the same text, without its tags, into lines of the same width in the
// same font.
#include "bench/BenchSupport.h"
#include "bench/MessageGenerator.h"
#include "engine/MsgView3.h"
#include "platform/FontResolver.h"
#include "platform/Image.h"

#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <string>

namespace {

std::size_t countNodes(const TMsgNode* node) {
    std::size_t n = 0;
    for (; node; node = node->Next)
        ++n;
    return n;
}

// Times BuildList and the FreeList that gives its list back; Execute pays for both.
void engineLayout(benchmark::State& state, const GeneratedMessage& message, std::int32_t effect) {
    TImage image;
    prepareImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    TCanvas* canvas = image.Canvas();
    const TFont startFont = *canvas->Font;
    std::size_t nodes = 0;
    std::int32_t lastPageHeight = 0;
    for (auto _ : state) {
        engine.FCharWait = engine.FDefaultWait;
        engine.FLineTop = 0;
        TMsgNode* head = engine.NewNode();
        engine.BuildList(head, message.text, effect, lastPageHeight);
        if (nodes == 0)
            nodes = countNodes(head);
        engine.FreeList(head);
        // The tags have moved the canvas font; every pass starts from the same one, as every
        // run does.
        canvas->Font->Assign(startFont);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * message.text.Length());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["msg_bytes"] = message.text.Length();
}

void qtLayout(benchmark::State& state, const GeneratedMessage& message) {
    TFont font;
    font.Size = 11;
    font.Color = clBlack;
    const QFont qfont = ToQFont(font);
    const qreal width = 409;
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const QString& paragraph : message.paragraphs) {
            QTextLayout layout(paragraph, qfont);
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(width);
                ++lines;
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(lines);
    }
    // The same message bytes as the engine's run, so that the two rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * message.text.Length());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["msg_bytes"] = message.text.Length();
}

const GeneratedMessage& longMessage() {
    static const GeneratedMessage m = generateMessage({1u << 20, 0, true, 1});
    return m;
}

const GeneratedMessage& onePage() {
    static const GeneratedMessage m = generateMessage({0, 2500, true, 2});
    return m;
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
