// Playback speed of EFF_CHAR_KEYWAIT on a shown image: with waits off, and with a held button
// (the hurry path: waits on, every one passed at once after dispatching the pending events).
// Beside them three floors that blit every character's glyph from the renderer's own cache at a
// position worked out beforehand, as the layout works it out, and show it: repainting the whole
// control each time (the naive loop), repainting only the character's rectangle (what the engine
// does), and the same plus one dispatch of events per character (what the hurry path does). Each
// floor clears a page and shows it whole as often as its placing of the glyphs starts one.
// scripts/bench.sh runs this offscreen and on an X server (Xvfb).
#include "bench/BenchSupport.h"
#include "bench/CachedGlyphs.h"
#include "bench/MessageGenerator.h"
#include "desktop/ImageWidget.h"
#include "engine/MsgView3.h"
#include "platform/Gdi.h"

#include <QApplication>
#include <QRect>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

const GeneratedMessage& message() {
    static const GeneratedMessage m = generateMessage({0, 3000, false, 3});
    return m;
}

// A timer that fires at every dispatch of events: in the hurried run it answers the key wait at
// the end of each page at once, and the floor that dispatches runs it too, so that both handle
// the same events.
struct EveryDispatch {
    explicit EveryDispatch(TMessageOut* engine) {
        QObject::connect(&timer, &QTimer::timeout, [engine] {
            if (engine && engine->FKeyWaiting) {
                engine->FKeyWaiting = false;
                // As the host's handler does, the press that answers does not hurry.
                engine->FWaitEnabled = false;
            }
        });
        timer.start(0);
    }
    QTimer timer;
};

void enginePlayback(benchmark::State& state, bool hurried) {
    const GeneratedMessage& m = message();
    TImageWidget image;
    prepareImage(image);
    showImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    // The held button: FWaitEnabled is false while it is down.
    engine.FUseWait = hurried;
    engine.FWaitEnabled = !hurried;
    std::unique_ptr<EveryDispatch> dispatch;
    if (hurried)
        dispatch = std::make_unique<EveryDispatch>(&engine);
    TCanvas* canvas = image.Canvas();
    for (auto _ : state) {
        PatBlt(canvas->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
        engine.Execute(m.text, EFF_CHAR_KEYWAIT);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * m.characters));
    state.counters["chars"] = static_cast<double>(m.characters);
}

enum class Shown { WholeControl, CharacterRect, CharacterRectAndDispatch };

// The least a character effect can do: draw the character, show it.
void drawAndRepaintFloor(benchmark::State& state, Shown shown) {
    const GeneratedMessage& m = message();
    TImageWidget image;
    prepareImage(image);
    showImage(image);
    // The floor draws straight into the control's own pixels.
    TPixelImage& bitmap = image.Picture()->Bitmap()->Image();
    const TPixelImage background(bitmap.width(), bitmap.height(), bitmap.format());
    const CachedGlyphs placed = PlaceCachedGlyphs(m, image.Width(), image.Height());
    const std::vector<CachedGlyph>& glyphs = placed.glyphs;

    std::unique_ptr<EveryDispatch> dispatch;
    if (shown == Shown::CharacterRectAndDispatch)
        dispatch = std::make_unique<EveryDispatch>(nullptr);
    for (auto _ : state) {
        bitmap.fill(0xFFFFFFFFu);
        for (const CachedGlyph& g : glyphs) {
            // The first page starts on the picture just filled.
            const bool cleared = g.pageStart && &g != glyphs.data();
            if (cleared)
                ClearPage(bitmap, background);
            BlitCachedGlyph(bitmap, g);
            if (shown == Shown::WholeControl || cleared) {
                image.repaint();
            } else {
                const TRect& r = g.changed;
                image.repaint(QRect(r.Left, r.Top, r.Width(), r.Height()));
            }
            if (shown == Shown::CharacterRectAndDispatch) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * glyphs.size()));
    state.counters["chars"] = static_cast<double>(glyphs.size());
    state.counters["clears"] = static_cast<double>(placed.pages - 1);
}

void registerAll() {
    benchmark::RegisterBenchmark("playback/engine/charkeywait", [](benchmark::State& s) {
        enginePlayback(s, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("playback/engine_hurried/charkeywait", [](benchmark::State& s) {
        enginePlayback(s, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("playback/blit_repaint", [](benchmark::State& s) {
        drawAndRepaintFloor(s, Shown::WholeControl);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("playback/blit_repaint_rect", [](benchmark::State& s) {
        drawAndRepaintFloor(s, Shown::CharacterRect);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("playback/blit_repaint_rect_dispatch", [](benchmark::State& s) {
        drawAndRepaintFloor(s, Shown::CharacterRectAndDispatch);
    })->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll,
                         {{"playback/engine", "playback/blit_repaint"},
                          {"playback/engine", "playback/blit_repaint_rect"},
                          {"playback/engine_hurried", "playback/blit_repaint_rect_dispatch"}});
}
