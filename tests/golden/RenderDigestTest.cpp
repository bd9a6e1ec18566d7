// The renderer held to the pixels it drew before: digests of display lists, of every picture a
// run shows and of glyphs drawn alone, over a broad table of messages, faces and options,
// compared with the digests recorded in digests.txt.
//
// MSGVIEW_RECORD_DIGESTS=1 writes the file anew instead of comparing; it is for a new case only,
// never for a case whose digest changed. MSGVIEW_DUMP_PICTURES=folder writes every picture whose
// digest differs there, as a PPM file, to be put beside the recorded one.
#include "Digest.h"
#include "GoldenPixels.h"

#include "engine/DrawTarget.h"
#include "engine/MsgView3.h"
#include "engine/RunEnd.h"
#include "platform/Bitmap.h"
#include "platform/Gdi.h"
#include "platform/SysUtils.h"
#include "player/Player.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// A run's pictures go here; playback shows nothing.
class BitmapTarget final : public TDrawTarget {
public:
    explicit BitmapTarget(TBitmap& bitmap) : bitmap_(bitmap) {}
    TCanvas* Canvas() override { return bitmap_.Canvas(); }
    int Width() override { return bitmap_.Width(); }
    int Height() override { return bitmap_.Height(); }

protected:
    void show(const TRect&) override {}

private:
    // Borrowed, not owned: the bitmap must outlive the target, as it does in playEngineCase, where
    // it is declared first.
    TBitmap& bitmap_;
};

// What a test produced, by name. The views in pictures point into the buffers of kept, so a
// Results is passed by reference; a copy would hold views of the first object's buffers.
struct Results {
    std::map<std::string, std::string> digests;
    std::map<std::string, PixelsView> pictures; // of the stops, for a dump
    std::vector<std::vector<std::uint32_t>> kept;

    // Names are one word in the file: spaces become underscores.
    void set(std::string name, const std::string& value) {
        std::replace(name.begin(), name.end(), ' ', '_');
        // A second value under the same name replaces the first without notice, so the callers
        // build names that tell their cases apart.
        digests[name] = value;
    }
    void addPicture(std::string name, const PixelsView& view) {
        std::replace(name.begin(), name.end(), ' ', '_');
        Digest d;
        // The digest is taken from the source rows with their own stride, before the copy is made.
        d.addPixels(view.bits, view.width, view.height, view.stride);
        digests[name] = d.hex();
        // A copy, so that a dump shows the picture as it was at this stop.
        std::vector<std::uint32_t> copy(static_cast<std::size_t>(view.width) * view.height);
        // Copied row by row because the source stride may be larger than width * 4; the copy has
        // no gap between rows, which is why its view below gets width * 4 as the stride.
        for (int y = 0; y < view.height; ++y)
            std::memcpy(copy.data() + static_cast<std::size_t>(y) * view.width,
                        view.bits + static_cast<std::ptrdiff_t>(y) * view.stride,
                        static_cast<std::size_t>(view.width) * 4);
        // Growth of kept moves the inner vectors but leaves their heap buffers in place, so the
        // views stored for earlier pictures stay valid.
        kept.push_back(std::move(copy));
        pictures[name] = {reinterpret_cast<const std::uint8_t*>(kept.back().data()), view.width,
                          view.height, view.width * 4};
    }
};

// The path is a macro fixed when the test is built, so recording writes to the same file that
// comparing reads.
std::string referencePath() {
    return MSGVIEW_DIGEST_FILE;
}

// Writes a binary PPM: a text header, then three bytes for a pixel. Alpha is dropped, so a half
// transparent picture shows its premultiplied colours. If the file can't be opened, for instance
// because the folder doesn't exist, nothing is written and the test goes on.
void writePpm(const std::string& path, const PixelsView& v) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", v.width, v.height);
    for (int y = 0; y < v.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(v.bits + y * v.stride);
        for (int x = 0; x < v.width; ++x) {
            // A pixel is 0xAARRGGBB, and the casts keep the low eight bits of each shift:
            // 0xFF102030 is written as 10 20 30.
            const unsigned char rgb[3] = {static_cast<unsigned char>(row[x] >> 16),
                                          static_cast<unsigned char>(row[x] >> 8),
                                          static_cast<unsigned char>(row[x])};
            std::fwrite(rgb, 1, 3, f);
        }
    }
    std::fclose(f);
}

// Compares results with the recorded digests of the names that start with prefix.
void holdToReference(const Results& results, const std::string& prefix) {
    const char* record = std::getenv("MSGVIEW_RECORD_DIGESTS");
    // The first character decides: "1" records, while an unset or empty variable or "0" compares.
    if (record && *record == '1') {
        auto all = readDigests(referencePath());
        // Erases the names of this test alone, so that the glyph, engine and player tests can each
        // renew their part of the shared file. Searching with rfind from position 0 can match only
        // at the start, which makes it a test for the prefix. Names of cases that no longer exist
        // go too.
        for (auto it = all.begin(); it != all.end();)
            it = it->first.rfind(prefix, 0) == 0 ? all.erase(it) : std::next(it);
        // A map's insert leaves an entry that is already there as it was; the old digests under
        // the prefix therefore have to be erased first.
        all.insert(results.digests.begin(), results.digests.end());
        writeDigests(referencePath(), all);
        // Besides marking the test as skipped, this returns from the function, so nothing is
        // compared in a recording run.
        GTEST_SKIP() << "recorded " << results.digests.size() << " digests";
    }
    const auto reference = readDigests(referencePath());
    const char* dump = std::getenv("MSGVIEW_DUMP_PICTURES");
    // Counts changed digests only. A name without a record, or a record without a result, fails by
    // itself and isn't counted here.
    int differing = 0;
    for (const auto& [name, value] : results.digests) {
        const auto it = reference.find(name);
        if (it == reference.end()) {
            // ADD_FAILURE doesn't stop the test, so one run lists the whole set of names that
            // differ.
            ADD_FAILURE() << name << ": no recorded digest";
            continue;
        }
        if (it->second == value)
            continue;
        ++differing;
        ADD_FAILURE() << name << ": digest " << value << ", recorded " << it->second;
        // Digests stored with set, such as those ending in /nodes, /steps, /metrics or /frames,
        // have no picture to dump; the ones from addPicture do.
        const auto picture = results.pictures.find(name);
        if (dump && picture != results.pictures.end()) {
            // The slashes of the name would be read as folders: player/utf8/end becomes
            // player_utf8_end.ppm in the dump folder.
            std::string file = name;
            for (char& c : file)
                if (c == '/')
                    c = '_';
            writePpm(std::string(dump) + "/" + file + ".ppm", picture->second);
        }
    }
    // The other direction: a case that was removed or renamed, or that stopped early, leaves a
    // recorded name with no result. The prefix keeps the names of the other two tests out of this
    // check.
    for (const auto& [name, value] : reference)
        if (name.rfind(prefix, 0) == 0 && !results.digests.count(name))
            ADD_FAILURE() << name << ": recorded but not produced";
    EXPECT_EQ(differing, 0);
}

// ---- Glyphs drawn alone -------------------------------------------------------------------

const char* const GlyphFaces[] = {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ 明朝",
                                  "DejaVu Sans",     "DejaVu Serif",  "No Such Face"};

// Every printable ASCII character, half-width kana, and a spread of Japanese text.
std::vector<AnsiString> glyphLines() {
    // Gives nine lines: two of ASCII, one of kana and the six strings below. drawGlyphTable takes
    // the bitmap's height from this count, so a new line changes the digests of the whole table.
    std::vector<AnsiString> lines;
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c)
        ascii += c;
    // The 95 characters from 0x20 to 0x7E are split into 48 and 47 to keep the lines shorter.
    lines.push_back(AnsiString(ascii.substr(0, 48)));
    lines.push_back(AnsiString(ascii.substr(48)));
    std::string kana;
    // Half-width kana are single bytes in Shift-JIS, so they are written directly and need no
    // conversion. The counter is an int because these values don't fit a signed char.
    for (int c = 0xA1; c <= 0xDF; ++c)
        kana += static_cast<char>(c);
    lines.push_back(AnsiString(kana));
    for (const char* utf8 :
         {"あいうえおかきくけこがぎぐゃゅょっァィゥヴヵヶー",
          "漢字表示文字拡大縮小太字斜体効果驚鬱",
          "、。，．・：；？！゛゜´｀¨＾￣＿ヽヾゝゞ〃仝々〆〇",
          "「」『』（）【】〔〕［］｛｝〈〉《》…‥",
          "ＡＢＣａｂｃ０１２３＋－×÷＝≠＜＞≦≧∞∴♂♀°′″℃￥＄", "αβγΩАБВжшщ①②⑩ⅠⅡ㈱№℡"})
        lines.push_back(Utf8ToAnsi(utf8));
    return lines;
}

// Draws the nine lines with one face, size, style and mode, and stores two digests: one of the
// measurements and one of the picture. Kept apart, they tell whether a change lies in measuring or
// in drawing.
void drawGlyphTable(Results& results, const char* face, int size, TFontStyles style,
                    bool antialias) {
    TBitmap bitmap;
    // Size 6 gives a width of 300 and a line gap of 12, so the height is 9 * 12 + 20 = 128; size
    // 41 gives 2050 by 758. The lower limits of 200 and 4 matter only for sizes below those in
    // use.
    const int width = std::max(200, size * 50), lineGap = std::max(4, size * 2);
    const std::vector<AnsiString> lines = glyphLines();
    bitmap.SetSize(width, lineGap * static_cast<int>(lines.size()) + 20);
    TCanvas* c = bitmap.Canvas();
    c->Font->Name = Utf8ToAnsi(face);
    c->Font->Size = size;
    c->Font->Style = style;
    c->Font->Color = clNavy;
    c->Brush->Style = bsClear;
    c->Antialias = antialias;

    Digest metrics;
    metrics.add(c->TextHeight(AnsiString()));
    int y = 4;
    for (const AnsiString& line : lines) {
        metrics.add(c->TextWidth(line));
        // Each character alone, so that the widths of them all are held too.
        for (int i = 1; i <= line.Length();) {
            // Positions in an AnsiString start at 1. Stepping by the character's length keeps the
            // two bytes of a Shift-JIS character together, where a step of 1 would measure halves.
            const int n = CharLengthAt(line, i, teShiftJis);
            metrics.add(c->TextWidth(line.SubString(i, n)));
            i += n;
        }
        // Asked for at the same origin as the TextOut below, so the bounds belong to the text as
        // drawn.
        const TRect bounds = c->TextBounds(3, y, line);
        metrics.add(bounds.Left);
        metrics.add(bounds.Top);
        metrics.add(bounds.Right);
        metrics.add(bounds.Bottom);
        c->TextOut(3, y, line);
        y += lineGap;
    }
    // Each setting that varies goes into the name, since tables that shared a name would overwrite
    // one another.
    std::string name = std::string("glyphs/") + face + "/" + std::to_string(size) + "/" +
                       std::to_string(style.Bits()) + (antialias ? "/aa" : "/mono");
    results.set(name + "/metrics", metrics.hex());
    results.addPicture(name, viewOf(bitmap));
}

// Seven faces, eight sizes, four styles and two modes make 448 tables with two digests each. One
// face names a font that shouldn't exist, to hold the choice of a substitute.
TEST(RenderDigestTest, GlyphsDrawnAlone) {
    Results results;
    for (const char* face : GlyphFaces)
        for (int size : {6, 9, 11, 13, 16, 20, 28, 41})
            for (TFontStyles style : {TFontStyles(), TFontStyles(fsBold), TFontStyles(fsItalic),
                                      TFontStyles(fsBold) << fsItalic})
                for (bool antialias : {false, true})
                    drawGlyphTable(results, face, size, style, antialias);
    holdToReference(results, "glyphs/");
}

// ---- The engine's runs --------------------------------------------------------------------

struct EngineCase {
    // Part of the digest's name together with the effect, so two cases may share a name only if
    // their effects differ.
    const char* name;
    // Not owned: it points at a literal or at the characters of Sample or Long, which live as long
    // as the program.
    const char* message; // UTF-8, played as Shift-JIS
    std::int32_t effect;
    int width = 409, height = 217;
    bool picture = true; // over back.bmp, or on white
    // Runs after the defaults are set and before layout, so it can change the font, the box and
    // the engine's switches. It may be left empty.
    std::function<void(TMessageOut&, TCanvas&)> setup = {};
};

std::string sampleMessage() {
    return "<+2>このプログラムは、#ゲーム制作ツール<clBlue><+2><B>ズノラク<N><-2><clBlack>より"
           "<clRed>メッセージ表示用のクラス<clBlack>を抜粋して再利用できるようにしたものです。<KEY>"
           "#"
           "<B>ゲームに適する<N>"
           "ように作成されたものですが、単に一文字ずつ文字表示をするだけでなく、"
           "文字の<+4>拡大<-4>や<-4>縮小<+4>、<+2><B>太字<N><-2>や<+2><I>斜体<N><-2> など自在な"
           "<clBlue><+2>文字効果<-2><clBlack>をおこなうことができるようになっています。<KEY># #"
           "詳しい説明は、<clPurple>ドキュメント<clBlack>を参照してください。<W10>#"
           "あなたの作成するゲームの手助けとなれることを…";
}

// Kept at namespace scope because the cases store its c_str(); a pointer into the temporary
// returned by sampleMessage would dangle.
const std::string Sample = sampleMessage();

// Besides the working tags it has an unknown one, an empty one and, at the very end, one that is
// never closed, so the handling of malformed tags is held as well.
const char* const Tags = "<+2>大<+10>巨大<-20>小<N><B>太<I>斜<N>並<clRed>赤<clBlue>青<clLime>緑"
                         "<$00FF8000>番号<clBlack><FAST>速<SLOW>遅<NORMAL>並<W3>待<KEY>キー#改行"
                         "<UNKNOWN>未知<>空<B";

std::vector<EngineCase> engineCases() {
    std::vector<EngineCase> cases;
    // The three broad messages in every effect, with the key-wait cursor shown.
    const std::string longText =
        "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした"
        "所でニャーニャー泣いていた事だけは記憶している。The quick brown fox jumps over the lazy "
        "dog. ｱｲｳｴｵ ｶﾞｷﾞｸﾞ吾輩はここで始めて人間というものを見た。#しかもあとで聞くとそれは書生と"
        "いう人間中で一番獰悪な種族であったそうだ。";
    // Static, so that the pointers stored in the cases stay valid after this function returns.
    static const std::string Long = longText;
    const auto showCursor = [](TMessageOut& m, TCanvas&) { m.FShowKeyWaitChar = true; };
    // Goes through the effects by number, and the number is part of the digest's name: renumbering
    // them would change which record a run is compared with.
    for (std::int32_t e = EFF_NONE; e <= EFF_CHAR_SCROLL; ++e) {
        cases.push_back({"sample", Sample.c_str(), e, 409, 217, true, showCursor});
        cases.push_back({"tags", Tags, e, 409, 217, false, showCursor});
        cases.push_back({"long", Long.c_str(), e, 200, 90, true, showCursor});
    }
    auto add = [&](const char* name, const char* message, std::int32_t effect,
                   std::function<void(TMessageOut&, TCanvas&)> setup, int w = 409, int h = 217,
                   bool picture = true) {
        cases.push_back({name, message, effect, w, h, picture, std::move(setup)});
    };
    add("shadow", Sample.c_str(), EFF_CHAR_KEYWAIT, [](TMessageOut& m, TCanvas&) {
        m.FShadow = true;
        m.FShadowColor = clWhite;
        m.FShowKeyWaitChar = true;
    });
    add("shadow-scroll", Sample.c_str(), EFF_CHAR_SCROLL, [](TMessageOut& m, TCanvas&) {
        m.FShadow = true;
        m.FShadowColor = clYellow;
    });
    add("enter-last-keywait", "一行目#二行目#三行目", EFF_LINE_KEYWAIT,
        [](TMessageOut& m, TCanvas&) {
            m.FEnterKeyWait = true;
            m.FLastKeyWait = true;
            m.FShowKeyWaitChar = true;
        });
    // The fields are edges, not sizes: this box is 277 wide and 119 high, away from the bitmap's
    // corner, so that mixing up positions in the box and on the bitmap would show.
    add("box-offset", Sample.c_str(), EFF_CHAR_KEYWAIT, [](TMessageOut& m, TCanvas&) {
        m.FLeft = 23;
        m.FTop = 31;
        m.FRight = 300;
        m.FBottom = 150;
        m.FShowKeyWaitChar = true;
    });
    // A box 35 pixels wide, which forces line breaks after very few characters.
    add("box-narrow", Sample.c_str(), EFF_CHAR_SCROLL, [](TMessageOut& m, TCanvas&) {
        m.FLeft = 5;
        m.FRight = 40;
    });
    // A box 12 pixels high for text that starts at size 11 and is enlarged by its tags.
    add("box-short", Sample.c_str(), EFF_LINE_SCROLL, [](TMessageOut& m, TCanvas&) {
        m.FTop = 100;
        m.FBottom = 112;
    });
    // The escapes put bytes that aren't valid UTF-8 and a few control characters into the text.
    // They pass through Utf8ToAnsi with the rest, so this holds the conversion of broken input as
    // well as its drawing.
    add("bytes", "壊れた\x81\x20バイト\xFF\xFD\x80末尾\x01\x1F\x7F制御\x82", EFF_CHAR_KEYWAIT,
        [](TMessageOut&, TCanvas&) {});
    add("latin",
        "Latin text, with punctuation: \"quotes\" & (brackets) {x|y} ~tilde~ `tick` "
        "@at $dollar %per ^caret_ ok? yes! 0123456789 WAVE AVAWA fiffl",
        EFF_CHAR_KEYWAIT, [](TMessageOut&, TCanvas&) {});
    for (const char* face :
         {"ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ 明朝", "DejaVu Sans", "No Such Face"})
        add(face, Sample.c_str(), EFF_KEYWAIT, [face](TMessageOut& m, TCanvas& c) {
            c.Font->Name = Utf8ToAnsi(face);
            m.FShowKeyWaitChar = true;
        });
    // The names are picked from literals because a case stores a bare pointer; a name put together
    // in a local string would be gone by the time the case is played.
    for (int size : {1, 7, 24, 48})
        add(size == 1    ? "size-1"
            : size == 7  ? "size-7"
            : size == 24 ? "size-24"
                         : "size-48",
            Sample.c_str(), EFF_CHAR_SCROLL,
            [size](TMessageOut&, TCanvas& c) { c.Font->Size = size; });
    // Summed from the starting size 11 without a limit, the tags would lead to -9, -14, 86, 986
    // and -1014, so this holds what the engine does with sizes far out of range.
    add(
        "size-runaway", "<-20>零<-5>負<+100>大<+900>巨<-2000>戻", EFF_CHAR_KEYWAIT,
        [](TMessageOut&, TCanvas&) {}, 409, 217, false);
    // The setup gives the starting outline; the tags then change it in the middle of the run, with
    // widths 2, 0 and 4 and one tag that has no value.
    add("outline", "<+4>縁取り<O2clRed>赤い縁<O0>無し<O>戻る<O4clBlue>太い", EFF_CHAR_KEYWAIT,
        [](TMessageOut& m, TCanvas&) {
            m.FOutline = true;
            m.FOutlineColor = clYellow;
            m.FOutlineWidth = 1;
            m.FShowKeyWaitChar = true;
        });
    add("outline-scroll", Sample.c_str(), EFF_CHAR_SCROLL, [](TMessageOut& m, TCanvas&) {
        m.FOutline = true;
        m.FOutlineWidth = 2;
        m.FShadow = true;
    });
    add("ruby",
        "<R漢字|かんじ>の<R読|よ>み<+4><R振仮名|ふりがな><-4>と<R長|ながいよみかた>。#"
        "<R東京|とうきょう>へ<KEY><R行|い>く",
        EFF_CHAR_KEYWAIT, [](TMessageOut& m, TCanvas&) {
            m.FRuby = true;
            m.FShowKeyWaitChar = true;
        });
    add(
        "ruby-scroll", "<R漢字|かんじ>の<R読|よ>み#次の行#<R東京|とうきょう>#四行目#五行目",
        EFF_CHAR_SCROLL, [](TMessageOut& m, TCanvas&) { m.FRuby = true; }, 409, 80);
    // Mixes Latin words, a hyphen, brackets, small kana, a long vowel mark and leaders: characters
    // for which the strictness of line breaking matters.
    const char* breaking = "The quick brown fox jumps over the lazy dog. 「吾輩は猫である。」"
                           "名前はまだ無い。ちょっとっ、ァィゥ！ー…‥々ゞ well-known (text).";
    // The three settings share message and effect, so the name alone separates their digests. The
    // width of 150 makes for many line ends.
    for (TLineBreak lb : {lbStrict, lbNormal, lbLoose})
        add(
            lb == lbStrict   ? "break-strict"
            : lb == lbNormal ? "break-normal"
                             : "break-loose",
            breaking, EFF_CHAR_KEYWAIT, [lb](TMessageOut& m, TCanvas&) { m.FLineBreak = lb; }, 150,
            217);
    add("punctuation", Sample.c_str(), EFF_CHAR_KEYWAIT,
        [](TMessageOut& m, TCanvas&) { m.FPunctuationPause = true; });
    add("cursor-text", "カーソル<KEY>別の字", EFF_CHAR_KEYWAIT, [](TMessageOut& m, TCanvas&) {
        m.FShowKeyWaitChar = true;
        m.FKeyWaitChar = Utf8ToAnsi("★");
    });
    add("styles", "<B>太字<I>太斜<N><I>斜体<N>並<+6><B><I>大太斜 Latin<N>", EFF_KEYWAIT,
        [](TMessageOut&, TCanvas& c) { c.Font->Color = clMaroon; });
    // Even without text BeginRun has to return a list, since playEngineCase asserts a head node.
    add("empty", "", EFF_CHAR_KEYWAIT, [](TMessageOut& m, TCanvas&) { m.FLastKeyWait = true; });
    add(
        "only-breaks", "####", EFF_LINE_SCROLL, [](TMessageOut&, TCanvas&) {}, 409, 60);
    return cases;
}

// Lays the message out, digests the list, then steps through it by hand in place of the engine's
// own playback. Stores the list as /nodes, the picture at each key wait as /stopN, the last one as
// /end and the pictures in between together as /steps.
void playEngineCase(Results& results, const EngineCase& ec) {
    // The case's size on white, with as much of back.bmp over it as fits.
    TBitmap bitmap;
    bitmap.SetSize(ec.width, ec.height);
    if (ec.picture) {
        TBitmap back;
        back.LoadFromFile(MSGVIEW_BACK_BMP);
        BitBlt(bitmap.Canvas()->Handle(), 0, 0, ec.width, ec.height, back.Canvas()->Handle(), 0, 0,
               SRCCOPY);
    }
    TMessageOut engine;
    engine.FRight = ec.width;
    engine.FBottom = ec.height;
    TCanvas* canvas = bitmap.Canvas();
    canvas->Font->Size = 11;
    canvas->Font->Color = clBlack;
    // After the defaults, so that the case can override them, and before BeginRun, so that the
    // layout sees the result.
    if (ec.setup)
        ec.setup(engine, *canvas);

    const std::string name = std::string("engine/") + ec.name + "/" + std::to_string(ec.effect);
    // A node carries Start and Length rather than characters, so BeginRun and PlayStep must be
    // given the same text, and it has to live through the whole run.
    const AnsiString text = Utf8ToAnsi(ec.message);
    BitmapTarget target(bitmap);
    TMsgNode* head = engine.BeginRun(target, text, ec.effect);
    // A failure leaves this helper only; the remaining cases are still played, and the names this
    // one didn't produce are reported by holdToReference.
    ASSERT_NE(head, nullptr);
    // Declared after the bitmap, the text and the target, so it is destroyed before them.
    const TRunEnd end(engine, head);

    // Taken before playing starts, so it shows a change in layout apart from one in drawing. The
    // Next pointers are left out because addresses differ from run to run.
    Digest nodes;
    for (TMsgNode* n = head; n; n = n->Next) {
        nodes.add(n->Kind);
        nodes.add(n->Value);
        nodes.add(n->X);
        nodes.add(n->Start);
        nodes.add(n->Length);
    }
    results.set(name + "/nodes", nodes.hex());

    // Every picture of the run: after each node, and at a key wait with the cursor shown and
    // hidden again.
    Digest everyStep;
    int stop = 0;
    engine.FCharWait = engine.FDefaultWait;
    engine.FLineTop = 0;
    // Ends at the last node, the one without a successor, and doesn't play it.
    for (TMsgNode* node = head; node->Next; node = node->Next) {
        // Requests other than a key wait are passed over without waiting, so the run takes no
        // longer than its drawing.
        const TPlayRequest request = engine.PlayStep(node, text);
        const PixelsView view = viewOf(bitmap);
        everyStep.addPixels(view.bits, view.width, view.height, view.stride);
        if (request.Kind == TPlayRequest::prKeyWait) {
            engine.ShowKeyWaitCursor(node, true);
            results.addPicture(name + "/stop" + std::to_string(stop++), viewOf(bitmap));
            // The cursor has to go before the next step, or it would stay in the pictures that
            // follow. The digest of the hidden state holds that what was under it comes back.
            engine.ShowKeyWaitCursor(node, false);
            const PixelsView hidden = viewOf(bitmap);
            everyStep.addPixels(hidden.bits, hidden.width, hidden.height, hidden.stride);
            // The loop answers the key wait itself, with no key press involved.
            engine.FKeyWaiting = false;
        }
    }
    results.addPicture(name + "/end", viewOf(bitmap));
    // Catches a change in a passing picture even when the stops and the end are the same; such a
    // digest has no picture to dump.
    results.set(name + "/steps", everyStep.hex());
}

TEST(RenderDigestTest, EngineRuns) {
    Results results;
    for (const EngineCase& c : engineCases())
        playEngineCase(results, c);
    holdToReference(results, "engine/");
}

// ---- The player ---------------------------------------------------------------------------

struct PlayerCase {
    const char* name;
    // Owned here, unlike in EngineCase, because several messages are joined from parts and one is
    // converted after the table is built.
    std::string message;
    std::function<void(msgview::Options&)> setup;
    bool alpha = false;
};

// A pattern that differs from pixel to pixel, so that a background restored at the wrong place
// changes the digest. The channels wrap at 256: x = 52 gives a red of 260 & 0xFF = 4.
std::vector<std::uint32_t> patternPixels(int width, int height, bool alpha) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = (x * 5) & 0xFF, g = (y * 3) & 0xFF, b = ((x ^ y) * 7) & 0xFF;
            std::uint32_t p = 0xFF000000u | r << 16 | g << 8 | b;
            // Colours are halved along with alpha to keep them premultiplied: at most 127 against
            // an alpha of 128. At x = 16, y = 0 the opaque pixel 0xFF500070 becomes 0x80280038.
            if (alpha && ((x / 16 + y / 16) & 1)) // half the squares half transparent
                p = 0x80000000u | (r / 2) << 16 | (g / 2) << 8 | (b / 2);
            pixels[static_cast<std::size_t>(y) * width + x] = p;
        }
    return pixels;
}

std::vector<PlayerCase> playerCases() {
    using msgview::Options;
    // Scripts beyond Shift-JIS, characters of four bytes, an e followed by a combining accent, and
    // a ligature. The space after the escaped bytes also ends the hex escape.
    const std::string utf8 = "Grüße, Ça va? Ελληνικά Кириллица — “quotes” … 日本語の文。#"
                             "한국어 텍스트 🙂🎮 ✓ ★ ♪ 𠀋 e\xCC\x81 ﬁ #"
                             "<B>bold<I> both<N> <+4>big<-4> <clRed>red<clBlack> <@mark>end";
    std::vector<PlayerCase> cases = {
        {"utf8", utf8, [](Options&) {}},
        {"utf8-aa", utf8, [](Options& o) { o.antialias = true; }},
        {"utf8-alpha", utf8, [](Options&) {}, true},
        {"utf8-alpha-aa", utf8, [](Options& o) { o.antialias = true; }, true},
        {"utf8-shadow-outline", utf8,
         [](Options& o) {
             o.shadow = true;
             o.outline = true;
             o.outlineWidth = 2;
         }},
        {"utf8-outline-aa-alpha", utf8,
         [](Options& o) {
             o.outline = true;
             o.antialias = true;
             o.shadow = true;
         },
         true},
        {"scroll-aa", utf8 + "#" + utf8,
         [](Options& o) {
             o.effect = msgview::Effect::CharScroll;
             o.antialias = true;
         }},
        {"scroll-alpha", utf8 + "#" + utf8,
         [](Options& o) { o.effect = msgview::Effect::LineScroll; }, true},
        {"font-file", "Mono spaced text 0O1lI| <B>bold<N> <I>italic<N>#日本語は代わりの書体で",
         [](Options& o) { o.font.file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"; }},
        {"font-family", utf8,
         [](Options& o) {
             o.font.family = "DejaVu Serif";
             o.font.size = 14;
             o.font.bold = true;
         }},
        {"ruby-break", "<R漢字|かんじ>の読み方。The quick brown fox jumps over the lazy dog again.",
         [](Options& o) {
             o.ruby = true;
             o.lineBreak = msgview::LineBreak::Strict;
             o.antialias = true;
         }},
        {"sjis", sampleMessage(),
         [](Options& o) {
             o.encoding = msgview::Encoding::ShiftJis;
             o.effect = msgview::Effect::CharScroll;
         }},
    };
    // The table is written in UTF-8, and this turns the last case into the Shift-JIS its options
    // announce. It must remain the last: a case added after it would be converted in its place.
    cases.back().message = Utf8ToAnsi(cases.back().message.c_str()).str();
    return cases;
}

void playPlayerCase(Results& results, const PlayerCase& pc) {
    const int width = 320, height = 150;
    // The player draws straight into this buffer and the view below reads it, so it mustn't be
    // resized during the run. Being declared before the player, it also outlives it.
    std::vector<std::uint32_t> pixels = patternPixels(width, height, pc.alpha);
    msgview::Player player;
    player.setTarget(
        {reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, width * 4,
         pc.alpha ? msgview::PixelFormat::Argb32Premultiplied : msgview::PixelFormat::Rgb32});
    // The box is 296 by 130, which leaves a margin of 12 at the sides and 10 above and below.
    player.setTextBox({12, 10, width - 24, height - 20});
    msgview::Options o;
    // Longer than the run can last: 20000 steps of 23 ms are 460000 ms, so no blink falls into the
    // recorded frames.
    o.blinkMs = 1000000;
    // The frames were recorded with the engine's wait after every tag.
    o.tagWaits = true;
    // Last, so that a case can override the two settings above.
    pc.setup(o);
    player.setOptions(o);
    std::string error;
    ASSERT_TRUE(player.start(pc.message, &error)) << pc.name << ": " << error;

    const std::string name = std::string("player/") + pc.name;
    const PixelsView view{reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height,
                          width * 4};
    Digest frames;
    int stop = 0;
    // Time is handed to the player in fixed steps, so the frames don't depend on the machine's
    // speed. The limit turns a player that never finishes into a failure below instead of a test
    // that hangs.
    for (int i = 0; i < 20000 && player.state() != msgview::State::Finished; ++i) {
        player.advance(std::chrono::milliseconds(23));
        frames.addPixels(view.bits, width, height, width * 4);
        if (player.state() == msgview::State::KeyWait) {
            // Taken before the press, while the player still waits.
            results.addPicture(name + "/stop" + std::to_string(stop++), view);
            player.press();
        }
    }
    // Not an assertion, so the last picture and the digest of the frames are stored for comparison
    // even if the player didn't finish.
    EXPECT_EQ(player.state(), msgview::State::Finished) << pc.name;
    results.addPicture(name + "/end", view);
    results.set(name + "/frames", frames.hex());
}

TEST(RenderDigestTest, PlayerRuns) {
    Results results;
    for (const PlayerCase& c : playerCases())
        playPlayerCase(results, c);
    holdToReference(results, "player/");
}

} // namespace
