// Vertical text: the same lines as across, turned into columns; characters upright, in their
// vertical forms or turned; digits set across; every effect played to its end inside the box.
// The face is IPAGothic, whose kana, kanji and full-width punctuation are all one em wide across
// and down, so that a column is exactly as long as the same line across.
#include "EngineSupport.h"

#include "platform/Gdi.h"

#include <string>
#include <vector>

namespace {

class VerticalTest : public EngineTest {
protected:
    VerticalTest() : EngineTest(240, 200) {
        engine.FEncoding = teUtf8;
        canvas()->Encoding = teUtf8;
        canvas()->Font->Name = "IPAGothic";
    }
    void setBox(int left, int top, int width, int height) {
        engine.FLeft = left;
        engine.FTop = top;
        engine.FRight = left + width;
        engine.FBottom = top + height;
    }
};

const char* const Sentences[] = {
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所"
    "でニャーニャー泣いていた事だけは記憶している。",
    "「こんにちは」「さようなら」と、彼は言った。「ＧＯ」と書いたTシャツを着た少年が、2024年の夏、"
    "東京駅でiPhoneを落とした。",
    "彼女は「また明日ね。」と言って、（少し笑いながら）駅のほうへ歩いていった。#次の行～です。",
    // Bold that the face thickens is wider across but not longer down: no bold here.
    "<+4>大きな字<-4>と<clRed>赤い字<clBlack>、そして<-2>小さな字<+2>の文。",
};

// A vertical box w wide and h high lays the very list that a box h wide and w high lays across:
// the same characters on each line, at the same places along it, the same pages and scrolls.
TEST_F(VerticalTest, ColumnsBreakWhereTheSameLinesAcrossBreak) {
    for (const char* sentence : Sentences) {
        const AnsiString text(sentence);
        for (const TLineBreak rules : {lbCharacter, lbStrict}) {
            engine.FLineBreak = rules;
            for (const std::int32_t effect :
                 {EFF_NONE, EFF_KEYWAIT, EFF_LINE_SCROLL, EFF_CHAR_KEYWAIT}) {
                for (const auto& [w, h] :
                     {std::pair{40, 100}, {60, 77}, {100, 160}, {200, 230}, {33, 400}}) {
                    engine.FVertical = false;
                    setBox(3, 5, h, w);
                    const std::vector<NodeRow> across = layout(text, effect);
                    engine.FVertical = true;
                    setBox(3, 5, w, h);
                    const std::vector<NodeRow> down = layout(text, effect);
                    EXPECT_EQ(down, across) << sentence << " effect " << effect << " box " << w
                                            << "x" << h << " rules " << rules;
                    if (h <= 160) {
                        EXPECT_GT(drawnLines(down, text).size(), 1u);
                    }
                }
            }
        }
    }
    engine.FVertical = false;
}

// The ink of an image as a set of pixels, cut to its bounding box: 1 for ink, 0 for none.
struct Ink {
    int width = 0, height = 0;
    std::vector<int> bits;
    friend bool operator==(const Ink&, const Ink&) = default;
};
Ink inkOf(const TPixelImage& image, std::uint32_t paper) {
    int l = image.width(), t = image.height(), r = -1, b = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != paper) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    Ink ink;
    if (r < 0)
        return ink;
    ink.width = r - l + 1;
    ink.height = b - t + 1;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            ink.bits.push_back(image.pixel(x, y) != paper ? 1 : 0);
    return ink;
}
// Ink turned a quarter clockwise: what was at its top at its right.
Ink turned(const Ink& in) {
    Ink out;
    out.width = in.height;
    out.height = in.width;
    out.bits.assign(in.bits.size(), 0);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            out.bits[static_cast<std::size_t>(x * out.width + (in.height - 1 - y))] =
                in.bits[static_cast<std::size_t>(y * in.width + x)];
    return out;
}

enum class Stance { AsIs, VerticalForm, Turned, NotAsIs };
struct StanceRow {
    const char* character;
    Stance stance;
};
// By Unicode's vertical orientation: U upright as it is; Tu and Tr in the font's vertical form
// (a corner bracket's is its turned self, so either); R turned.
const StanceRow StanceRows[] = {
    {"あ", Stance::AsIs},         {"「", Stance::NotAsIs},      {"」", Stance::NotAsIs},
    {"、", Stance::VerticalForm}, {"。", Stance::VerticalForm}, {"ー", Stance::VerticalForm},
    {"（", Stance::VerticalForm}, {"～", Stance::VerticalForm}, {"A", Stance::Turned},
    {"1", Stance::Turned},        {"g", Stance::Turned},
};

TEST_F(VerticalTest, CharactersStandAsTheirVerticalOrientationSays) {
    TBitmap across, down;
    for (TBitmap* b : {&across, &down}) {
        b->SetSize(60, 60);
        b->Canvas()->Encoding = teUtf8;
        b->Canvas()->Font->Name = "IPAGothic";
        b->Canvas()->Font->Size = 20;
        b->Canvas()->Brush->Style = bsClear;
    }
    down.Canvas()->Vertical = true;
    const std::uint32_t paper = across.Image().pixel(0, 0);
    for (const StanceRow& row : StanceRows) {
        const AnsiString c(row.character);
        for (TBitmap* b : {&across, &down}) {
            PatBlt(b->Canvas()->Handle(), 0, 0, 60, 60, WHITENESS);
            b->Canvas()->TextOut(10, 10, c);
        }
        const Ink a = inkOf(across.Image(), paper);
        const Ink d = inkOf(down.Image(), paper);
        ASSERT_FALSE(a.bits.empty()) << row.character;
        switch (row.stance) {
        case Stance::AsIs:
            EXPECT_EQ(d, a) << row.character;
            break;
        case Stance::Turned:
            EXPECT_EQ(d, turned(a)) << row.character;
            break;
        case Stance::VerticalForm:
            EXPECT_NE(d, turned(a)) << row.character;
            [[fallthrough]];
        case Stance::NotAsIs:
            EXPECT_NE(d, a) << row.character;
            break;
        }
    }
}

// A vertical comma or stop sits in the upper right of its em, where across it sits lower left.
TEST_F(VerticalTest, CommaAndStopSitInTheUpperRight) {
    canvas()->Vertical = true;
    canvas()->Font->Size = 20;
    const int cell = canvas()->CellHeight();
    const int em = canvas()->TextWidth(AnsiString("、"));
    for (const char* mark : {"、", "。"}) {
        TBitmap b;
        b.SetSize(cell, em);
        b.Canvas()->Encoding = teUtf8;
        b.Canvas()->Vertical = true;
        b.Canvas()->Font->Assign(*canvas()->Font);
        b.Canvas()->Brush->Style = bsClear;
        const std::uint32_t paper = b.Image().pixel(0, 0);
        b.Canvas()->TextOut(0, 0, AnsiString(mark));
        long long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < em; ++y)
            for (int x = 0; x < cell; ++x)
                if (b.Image().pixel(x, y) != paper) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        ASSERT_GT(n, 0) << mark;
        EXPECT_GT(sx / n, cell / 2) << mark;
        EXPECT_LT(sy / n, em / 2) << mark;
    }
    canvas()->Vertical = false;
}

// Two or three digits take one em down the column, set across; one digit, or four, stand
// turned one by one, and no column breaks inside a run of digits.
TEST_F(VerticalTest, TwoOrThreeDigitsAreSetAcrossInOneEm) {
    engine.FVertical = true;
    engine.FDigitsAcross = true;
    setBox(0, 0, 200, 200);
    canvas()->Vertical = true;
    const int em = canvas()->TextWidth(AnsiString("年"));
    const int digit = canvas()->TextWidth(AnsiString("1"));
    canvas()->Vertical = false;
    const AnsiString text("平成12年3月１２３日、1234人");
    std::vector<std::pair<std::string, int>> placed; // each node's text and X
    for (const NodeRow& r : layout(text, EFF_CHAR_KEYWAIT))
        if (r.Kind == NODE_TEXT && r.Length > 0)
            placed.push_back({text.SubString(r.Start, r.Length).str(), r.X});
    const std::vector<std::string> expected{"平",     "成", "12", "年",   "3", "月",
                                            "１２３", "日", "、", "1234", "人"};
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(placed[i].first, expected[i]);
    EXPECT_EQ(placed[3].second - placed[2].second, em);         // 12
    EXPECT_EQ(placed[5].second - placed[4].second, digit);      // 3
    EXPECT_EQ(placed[7].second - placed[6].second, em);         // １２３
    EXPECT_EQ(placed[10].second - placed[9].second, 4 * digit); // 1234

    // Set across, the ink of 12 is wider than it is long; turned, longer than wide.
    for (const bool across : {true, false}) {
        TBitmap b;
        b.SetSize(60, 80);
        b.Canvas()->Encoding = teUtf8;
        b.Canvas()->Font->Name = "IPAGothic";
        b.Canvas()->Font->Size = 20;
        b.Canvas()->Vertical = true;
        b.Canvas()->DigitsAcross = across;
        b.Canvas()->Brush->Style = bsClear;
        const std::uint32_t paper = b.Image().pixel(0, 0);
        b.Canvas()->TextOut(10, 10, AnsiString("12"));
        const Ink ink = inkOf(b.Image(), paper);
        if (across)
            EXPECT_GT(ink.width, ink.height);
        else
            EXPECT_LT(ink.width, ink.height);
    }
    engine.FDigitsAcross = false;
    engine.FVertical = false;
}

// Each effect plays a text of several boxfuls to its end, with shadow, outline and cursor, and
// draws inside the box (the outline's and shadow's few pixels aside) and nowhere else: its first
// column at the box's right edge, and in the scroll effects its last one at the left edge.
class VerticalEffectTest : public VerticalTest,
                           public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(VerticalEffectTest, PlaysToItsEndInsideTheBox) {
    const std::int32_t effect = GetParam();
    const AnsiString text("「吾輩は猫である。」名前はまだ無い。<KEY>どこで生れたかとんと見当が"
                          "つかぬ。#何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは"
                          "記憶している。<R吾輩|わがはい>はここで始めて人間というものを見た。");
    engine.FVertical = true;
    engine.FRuby = true;
    engine.FShadow = true;
    engine.FOutline = true;
    engine.FOutlineColor = clYellow;
    engine.FShowKeyWaitChar = true;
    engine.FKeyWaitChar = AnsiString("▼");
    engine.FEnterKeyWait = true;
    engine.FUseWait = false;
    const TRect box = rectAt(50, 20, 120, 150);
    setBox(box.Left, box.Top, box.Width(), box.Height());
    PatBlt(canvas()->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
    const std::uint32_t paper = pixels().pixel(0, 0);
    TImageTarget target(image);
    int nodes = 0;
    playStepByStep(engine, target, text, effect, {}, [&](const TMsgNode&, Step) { ++nodes; });
    EXPECT_GT(nodes, 10) << effect;
    const TPixelImage shown = pixels();
    const int spill = 6; // the outline and the shadow
    bool right = false, left = false;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == paper)
                continue;
            EXPECT_TRUE(contains(
                TRect{box.Left - spill, box.Top - spill, box.Right + spill, box.Bottom + spill}, x,
                y))
                << "effect " << effect << " ink at " << x << "," << y;
            right = right || x >= box.Right - 16;
            left = left || x < box.Left + 16;
        }
    }
    EXPECT_TRUE(right) << effect;
    if (effect == EFF_LINE_SCROLL || effect == EFF_CHAR_SCROLL) {
        EXPECT_TRUE(left) << effect;
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, VerticalEffectTest,
                         ::testing::Values(EFF_NONE, EFF_KEYWAIT, EFF_LINE_KEYWAIT, EFF_LINE_SCROLL,
                                           EFF_CHAR_KEYWAIT, EFF_CHAR_SCROLL));

} // namespace
