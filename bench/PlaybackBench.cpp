// Playback speed of EFF_CHAR_KEYWAIT on a shown image: with waits off, and with a held button
// (the hurry path: waits on, every one passed at once after dispatching the pending events).
// Beside them three floors that draw every character with QPainter::drawText and show it:
// repainting the whole control each time (the naive loop), repainting only the character's
// rectangle (what the engine does), and the same plus one dispatch of events per character
// (what the hurry path does). scripts/bench.sh runs this offscreen and on an X server (Xvfb).
#include "bench/BenchSupport.h"
#include "bench/MessageGenerator.h"
#include "engine/MsgView3.h"
#include "platform/Gdi.h"
#include "platform/Image.h"
#include "platform/QtFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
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
    TImage image;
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
    TImage image;
    prepareImage(image);
    showImage(image);
    QImage& pixels = image.Picture()->Bitmap()->Image();
    TFont font;
    font.Size = 11;
    const QFont qfont = ToQFont(font);
    const QFontMetrics metrics(qfont);

    struct Glyph {
        QString text;
        QPoint at;
        QRect changed; // the cell and the ink, as the engine's canvas reports them
    };
    std::vector<Glyph> glyphs;
    int x = 0;
    int y = metrics.ascent();
    for (const QString& paragraph : m.paragraphs) {
        for (const QChar c : paragraph) {
            const QString text(c);
            const int advance = metrics.horizontalAdvance(text);
            if (x + advance > image.Width()) {
                x = 0;
                y += metrics.height();
            }
            if (y > image.Height())
                y = metrics.ascent();
            const QRect cell(x, y - metrics.ascent(), advance, metrics.height());
            const QRect ink = metrics.boundingRect(text).translated(x, y).adjusted(-1, -1, 1, 1);
            glyphs.push_back({text, QPoint(x, y), cell.united(ink)});
            x += advance;
        }
        x = 0;
        y += metrics.height();
    }

    std::unique_ptr<EveryDispatch> dispatch;
    if (shown == Shown::CharacterRectAndDispatch)
        dispatch = std::make_unique<EveryDispatch>(nullptr);
    for (auto _ : state) {
        pixels.fill(Qt::white);
        for (const Glyph& g : glyphs) {
            {
                QPainter painter(&pixels);
                painter.setFont(qfont);
                painter.setPen(Qt::black);
                painter.drawText(g.at, g.text);
            }
            if (shown == Shown::WholeControl) {
                image.repaint();
            } else {
                image.repaint(g.changed);
                if (shown == Shown::CharacterRectAndDispatch) {
                    QCoreApplication::sendPostedEvents();
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                }
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * glyphs.size()));
    state.counters["chars"] = static_cast<double>(glyphs.size());
}

void registerAll() {
    benchmark::RegisterBenchmark("playback/engine/charkeywait", [](benchmark::State& s) {
        enginePlayback(s, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("playback/engine_hurried/charkeywait", [](benchmark::State& s) {
        enginePlayback(s, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("playback/drawtext_repaint", [](benchmark::State& s) {
        drawAndRepaintFloor(s, Shown::WholeControl);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("playback/drawtext_repaint_rect", [](benchmark::State& s) {
        drawAndRepaintFloor(s, Shown::CharacterRect);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "playback/drawtext_repaint_rect_dispatch",
        [](benchmark::State& s) { drawAndRepaintFloor(s, Shown::CharacterRectAndDispatch); })
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll,
                         {{"playback/engine", "playback/drawtext_repaint"},
                          {"playback/engine", "playback/drawtext_repaint_rect"},
                          {"playback/engine_hurried", "playback/drawtext_repaint_rect_dispatch"}});
}
