// Playback speed with waits off: EFF_CHAR_KEYWAIT on a shown image, beside the floor of one
// QPainter::drawText and one repaint per character.
#include "bench/BenchSupport.h"
#include "bench/MessageGenerator.h"
#include "engine/MsgView3.h"
#include "platform/FontResolver.h"
#include "platform/Gdi.h"
#include "platform/Image.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

const GeneratedMessage& message() {
    static const GeneratedMessage m = generateMessage({0, 3000, false, 3});
    return m;
}

void showImage(TImage& image) {
    image.show();
    QApplication::processEvents();
}

void enginePlayback(benchmark::State& state) {
    const GeneratedMessage& m = message();
    TImage image;
    prepareImage(image);
    showImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    engine.FUseWait = false;
    TCanvas* canvas = image.Canvas();
    for (auto _ : state) {
        PatBlt(canvas->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
        engine.Execute(m.text, EFF_CHAR_KEYWAIT);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * m.characters));
    state.counters["chars"] = static_cast<double>(m.characters);
}

// The least a character effect can do: draw the character, repaint the control.
void drawAndRepaintFloor(benchmark::State& state) {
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
            glyphs.push_back({text, QPoint(x, y)});
            x += advance;
        }
        x = 0;
        y += metrics.height();
    }

    for (auto _ : state) {
        pixels.fill(Qt::white);
        for (const Glyph& g : glyphs) {
            {
                QPainter painter(&pixels);
                painter.setFont(qfont);
                painter.setPen(Qt::black);
                painter.drawText(g.at, g.text);
            }
            image.repaint();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * glyphs.size()));
    state.counters["chars"] = static_cast<double>(glyphs.size());
}

void registerAll() {
    benchmark::RegisterBenchmark("playback/engine/charkeywait", enginePlayback)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("playback/drawtext_repaint", drawAndRepaintFloor)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll,
                         {{"playback/engine", "playback/drawtext_repaint"}});
}
