// What the typography options cost: BuildList on a long mixed message breaking lines by the
// rules, with rubies or with punctuation pauses, beside the same layout with every option off;
// and a page of outlined text played at once, beside the same page without outlines; a page of
// 2,500 characters of mixed Japanese and Latin with every typesetting option on, beside the same
// page breaking lines by the rules alone; vertical text laid and a vertical page played, beside
// the same across.
#include "bench/BenchSupport.h"
#include "bench/MessageGenerator.h"
#include "desktop/ImageWidget.h"
#include "engine/MsgView3.h"
#include "platform/SysUtils.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <iterator>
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

// Sentences with what the typesetting options act on: brackets, commas and stops side by side,
// middle dots, Latin words and digits among kana and kanji, readings wider than their bases,
// next to kana, and jukugo readings.
const char* const TypesetSentences[] = {
    "「こんにちは」「さようなら」と、彼は<R駅|えき>の前で言った。",
    "<R東京|とう|きょう>から<R大阪|おお|さか>まで、Shinkansenで2時間30分ほどかかる。",
    "メアリー・スミスは（少し笑いながら）「また明日ね。」と<R手|て>を振った。",
    "The quick brown fox jumps over the lazy dog, and then it runs away.",
    "あの<R日|にちようび>は、雨：午前中だけ；午後は晴れ。Version 3.1で直った。",
    "『吾輩は猫である』の<R漢字|かん|じ>を読んだ少年が、iPhoneを落とした。",
};

// About 2,500 drawn characters of the sentences over and over, as one paragraph with a '#'
// every few sentences.
const AnsiString& typesetPage() {
    static const AnsiString text = [] {
        std::string utf8;
        std::size_t characters = 0;
        for (std::size_t i = 0; characters < 2500; ++i) {
            const std::string sentence = TypesetSentences[i % std::size(TypesetSentences)];
            utf8 += sentence;
            if (i % 5 == 4)
                utf8 += '#';
            // Drawn characters: code points outside tags, a ruby's reading left out.
            bool inTag = false, inReading = false;
            for (const unsigned char c : sentence) {
                if (c == '<')
                    inTag = true;
                else if (c == '>')
                    inTag = inReading = false;
                else if (inTag && c == '|')
                    inReading = true;
                else if ((c & 0xC0) != 0x80 && !(inTag && (inReading || c == 'R')))
                    ++characters;
            }
        }
        return Utf8ToAnsi(utf8.c_str());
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
    // Ruby on in both, so both lay the same readings; the typesetting options on top of the
    // rules in one.
    const auto rules = [](TMessageOut& e) {
        e.FLineBreak = lbStrict;
        e.FRuby = true;
    };
    const auto typeset = [rules](TMessageOut& e) {
        rules(e);
        e.FHangingPunctuation = true;
        e.FPunctuationSpacing = true;
        e.FLatinSpacing = true;
        e.FJustify = true;
        e.FBookRuby = true;
    };
    for (std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_KEYWAIT}) {
        for (bool all : {false, true}) {
            const std::function<void(TMessageOut&)> configure =
                all ? std::function<void(TMessageOut&)>(typeset) : rules;
            benchmark::RegisterBenchmark((std::string("typography/page/") +
                                          (all ? "typeset/" : "rules/") + std::to_string(effect))
                                             .c_str(),
                                         [configure, effect](benchmark::State& s) {
                                             layout(s, typesetPage(), effect, configure);
                                         })
                ->Unit(benchmark::kMicrosecond);
        }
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
                          {"typography/page/typeset/1", "typography/page/rules/1"},
                          {"typography/page/typeset/4", "typography/page/rules/4"},
                          {"typography/outline/1", "typography/outline/0"},
                          {"typography/outline/4", "typography/outline/0"},
                          {"typography/layout/vertical/1", "typography/layout/off/1"},
                          {"typography/layout/vertical/4", "typography/layout/off/4"},
                          {"typography/layout/digits-across/4", "typography/layout/off/4"},
                          {"typography/page/vertical", "typography/outline/0"}});
}
