// One NODE_SCROLL on a 409 x 217 image with the planes set up as a scroll run sets them up,
// beside the floor: the least data a scroll must move, on as many buffers of the same size as
// the scroll touches. Both planes move up by the line's height in place and the image is written
// from the snapshot: four image-sized buffers, each read or written once. Shown, both also
// repaint the rows that changed (here the whole box, which is the whole image).
#include "bench/BenchSupport.h"
#include "desktop/ImageWidget.h"
#include "engine/MsgView3.h"
#include "platform/Gdi.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

constexpr int ImageWidth = 409;
constexpr int ImageHeight = 217;

void preparePlane(TBitmap& plane, const TFont& font, std::uint32_t fill, bool mask) {
    plane.SetSize(ImageWidth, ImageHeight);
    PatBlt(plane.Canvas()->Handle(), 0, 0, ImageWidth, ImageHeight, fill);
    plane.Canvas()->Font->Assign(font);
    if (mask)
        plane.Canvas()->Font->Color = clBlack;
    plane.Canvas()->Brush->Style = bsClear;
}

void engineScroll(benchmark::State& state, bool shown) {
    TImageWidget image;
    prepareImage(image, ImageWidth, ImageHeight);
    if (shown)
        showImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    TCanvas* canvas = image.Canvas();
    const TFont font = *canvas->Font;

    // What Execute holds during a scroll run: the snapshot and the two planes, here filled with
    // lines of text so that the copies move real content.
    TBitmap background;
    TBitmap colorPlane;
    TBitmap maskPlane;
    engine.FBackground = &background;
    engine.SaveBackground();
    preparePlane(colorPlane, font, BLACKNESS, false);
    preparePlane(maskPlane, font, WHITENESS, true);
    engine.FColorPlane = &colorPlane;
    engine.FMaskPlane = &maskPlane;
    const AnsiString line = Utf8ToAnsi("スクロールする行の文字 scrolling text line");
    const int height = canvas->TextHeight(line);
    for (int y = 0; y + height <= ImageHeight; y += height) {
        canvas->TextOut(0, y, line);
        colorPlane.Canvas()->TextOut(0, y, line);
        maskPlane.Canvas()->TextOut(0, y, line);
    }

    TMsgNode node{};
    node.Kind = NODE_SCROLL;
    node.Value = height;
    const AnsiString text;
    for (auto _ : state) {
        // A full box: the incoming line pushes everything up by its own height.
        LineHeight = height;
        PrevLineHeight = height;
        engine.FLineTop = (engine.FBottom - engine.FTop) - height;
        engine.PlayNode(&image, &node, text, true, true);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * ImageWidth *
                            ImageHeight * 4);

    // The engine does not own what a host hands it; take it back before the engine goes.
    engine.FBackground = nullptr;
    engine.FColorPlane = nullptr;
    engine.FMaskPlane = nullptr;
}

void copiesFloor(benchmark::State& state, bool shown) {
    TImageWidget image;
    prepareImage(image, ImageWidth, ImageHeight);
    if (shown)
        showImage(image);
    TBitmap background, colorPlane, maskPlane;
    for (TBitmap* b : {&background, &colorPlane, &maskPlane})
        b->SetSize(ImageWidth, ImageHeight);
    TPixelImage& pixels = image.Picture()->Bitmap()->Image();
    const int shift = image.Canvas()->TextHeight("A");
    const std::size_t stride = static_cast<std::size_t>(pixels.bytesPerLine());
    const std::size_t moved = stride * static_cast<std::size_t>(ImageHeight - shift);
    for (auto _ : state) {
        // As the scroll does: up in place, then the strip of the incoming line cleared.
        for (TBitmap* plane : {&colorPlane, &maskPlane}) {
            uchar* bits = plane->Image().bits();
            std::memmove(bits, bits + stride * static_cast<std::size_t>(shift), moved);
            std::memset(bits + moved, plane == &colorPlane ? 0 : 0xFF,
                        stride * static_cast<std::size_t>(shift));
        }
        std::memcpy(pixels.bits(), background.Image().constBits(), stride * ImageHeight);
        benchmark::ClobberMemory();
        if (shown)
            image.repaint();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * ImageWidth *
                            ImageHeight * 4);
}

void registerAll() {
    benchmark::RegisterBenchmark("scroll/engine/hidden", [](benchmark::State& s) {
        engineScroll(s, false);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("scroll/engine/shown", [](benchmark::State& s) {
        engineScroll(s, true);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("scroll/copies/hidden", [](benchmark::State& s) {
        copiesFloor(s, false);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("scroll/copies/shown", [](benchmark::State& s) {
        copiesFloor(s, true);
    })->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll, {{"scroll/engine", "scroll/copies"}});
}
