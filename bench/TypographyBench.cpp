// What the typography options cost: BuildList on a long mixed message breaking lines by the
// rules, with rubies or with punctuation pauses, beside the same layout with every option off;
// and a page of outlined text played at once, beside the same page without outlines; vertical
// text laid and a vertical page played, beside the same across.
#include "bench/BenchSupport.h"
#include "bench/MessageGenerator.h"
#include "desktop/ImageWidget.h"
#include "engine/MsgView3.h"
#include "platform/SysUtils.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <string>

namespace {

const GeneratedMessage& longMessage() {
    static const GeneratedMessage m = generateMessage({1u << 20, 0, true, 1});
    return m;
}

// The long message with a ruby in every few hundred bytes, on a word of its own.
const AnsiString& rubyMessage() {
    static const AnsiString text = [] {
        const AnsiString ruby = Utf8ToAnsi("<R漢字|かんじ>");
        const std::string& source = longMessage().text.str();
        std::string out;
        out.reserve(source.size() + source.size() / 20);
        for (std::size_t i = 0; i < source.size(); ++i) {
            out += source[i];
            // After a single byte that is no tag's, so no character or tag is cut.
            if (i % 300 == 299 && source[i] == ' ')
                out += ruby.str();
        }
        return AnsiString(out);
    }();
    return text;
}

void layout(benchmark::State& state, const AnsiString& text, std::int32_t effect,
            const std::function<void(TMessageOut&)>& configure) {
    TImageWidget image;
    prepareImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    configure(engine);
    TCanvas* canvas = image.Canvas();
    const TFont startFont = *canvas->Font;
    std::int32_t height = 0;
    for (auto _ : state) {
        engine.FCharWait = engine.FDefaultWait;
        TMsgNode* head = engine.NewNode();
        engine.BuildList(head, text, effect, height);
        engine.FreeList(head);
        canvas->Font->Assign(startFont);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.Length());
}

// One page of text played at once, timed waits passed, as a skip or EFF_NONE shows it.
void page(benchmark::State& state, int outlineWidth, bool vertical = false) {
    static const GeneratedMessage m = generateMessage({0, 600, false, 3});
    TImageWidget image;
    prepareImage(image);
    TMessageOut engine;
    prepareEngine(engine, image);
    // No wait at all, the key wait at the page's end included.
    engine.FUseWait = false;
    engine.FOutline = outlineWidth > 0;
    engine.FOutlineWidth = outlineWidth;
    engine.FVertical = vertical;
    for (auto _ : state)
        engine.Execute(m.text, EFF_CHAR_KEYWAIT);
    state.counters["characters"] = static_cast<double>(m.characters);
}

// Vertical text in the box turned a quarter, so that its columns are as long as the lines across
// and the pages as deep: the same lines to lay.
void vertical(TMessageOut& e, bool digitsAcross) {
    e.FVertical = true;
    e.FDigitsAcross = digitsAcross;
    const std::int32_t width = e.FRight - e.FLeft;
    e.FRight = e.FLeft + (e.FBottom - e.FTop);
    e.FBottom = e.FTop + width;
}

void registerAll() {
    const auto off = [](TMessageOut&) {};
    struct Layout {
        const char* name;
        std::function<void(TMessageOut&)> configure;
    };
    const Layout layouts[] = {
        {"off", off},
        {"strict", [](TMessageOut& e) { e.FLineBreak = lbStrict; }},
        {"loose", [](TMessageOut& e) { e.FLineBreak = lbLoose; }},
        {"pauses", [](TMessageOut& e) { e.FPunctuationPause = true; }},
        {"vertical", [](TMessageOut& e) { vertical(e, false); }},
        {"digits-across", [](TMessageOut& e) { vertical(e, true); }},
    };
    for (const Layout& l : layouts) {
        for (std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_KEYWAIT}) {
            const auto configure = l.configure;
            benchmark::RegisterBenchmark(
                (std::string("typography/layout/") + l.name + "/" + std::to_string(effect)).c_str(),
                [configure, effect](benchmark::State& s) {
                    layout(s, longMessage().text, effect, configure);
                })
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (bool ruby : {false, true}) {
        benchmark::RegisterBenchmark(ruby ? "typography/ruby/on" : "typography/ruby/off",
                                     [ruby](benchmark::State& s) {
                                         layout(s, rubyMessage(), EFF_KEYWAIT,
                                                [ruby](TMessageOut& e) { e.FRuby = ruby; });
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("typography/page/vertical", [](benchmark::State& s) {
        page(s, 0, true);
    })->Unit(benchmark::kMillisecond);
    for (int width : {0, 1, 4}) {
        benchmark::RegisterBenchmark(("typography/outline/" + std::to_string(width)).c_str(),
                                     [width](benchmark::State& s) { page(s, width); })
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, registerAll,
                         {{"typography/layout/strict/1", "typography/layout/off/1"},
                          {"typography/layout/loose/4", "typography/layout/off/4"},
                          {"typography/layout/pauses/4", "typography/layout/off/4"},
                          {"typography/ruby/on", "typography/ruby/off"},
                          {"typography/outline/1", "typography/outline/0"},
                          {"typography/outline/4", "typography/outline/0"},
                          {"typography/layout/vertical/1", "typography/layout/off/1"},
                          {"typography/layout/vertical/4", "typography/layout/off/4"},
                          {"typography/layout/digits-across/4", "typography/layout/off/4"},
                          {"typography/page/vertical", "typography/outline/0"}});
}
