// The typesetting options: hanging punctuation, punctuation spacing, Japanese–Latin spacing and
// justification. Worked examples as rows of character positions, and properties of real
// sentences at many box widths. Widths come from the canvas; the face is IPAGothic, whose
// kana, kanji and full-width punctuation are all one em wide, so a bracket carries its blank.
#include "EngineSupport.h"

#include "engine/TypesetClasses.h"

#include <string>
#include <vector>

namespace {

struct Glyph {
    int line;
    int x;
    std::string text; // UTF-8
};

class TypesettingTest : public EngineTest {
protected:
    TypesettingTest() {
        engine.FEncoding = teUtf8;
        canvas()->Encoding = teUtf8;
        canvas()->Font->Name = "IPAGothic";
    }
    // Every drawn character with its line and X, in the order of the list.
    std::vector<Glyph> glyphs(const AnsiString& text, std::int32_t effect) {
        std::vector<Glyph> out;
        int line = -1;
        for (const NodeRow& r : layout(text, effect)) {
            if (r.Kind == NODE_LINE)
                ++line;
            if (r.Kind == NODE_TEXT && r.Length > 0)
                out.push_back({line, r.X, text.SubString(r.Start, r.Length).str()});
        }
        return out;
    }
    int w(const std::string& utf8) { return width(AnsiString(utf8)); }
    int em() { return -canvas()->Font->Height(); }
    int blank(const std::string& utf8) {
        return std::min(std::max(w(utf8) - em() / 2, 0), em() / 2);
    }
    void setBox(int boxWidth) { engine.FRight = engine.FLeft + boxWidth; }
};

// What the space before a character is, in a worked example's row.
enum Space { none, lessPrev, lessThis, quarter };

struct PositionRow {
    const char* text;
    bool punctuation, latin;
    std::vector<Space> before; // one for each character
};

// JLReq's pairs: 」「 、「 。」 」」 「「 lose one blank; kana or kanji next to Latin gain a
// quarter em; a bracket at the line's start keeps its blank.
const PositionRow PositionRows[] = {
    {"「あ」「い」", true, false, {none, none, none, lessPrev, none, none}},
    {"は、「え」。", true, false, {none, none, lessPrev, none, none, lessPrev}},
    {"あ。」う", true, false, {none, none, lessPrev, none}},
    {"「「あ」」", true, false, {none, lessThis, none, none, lessPrev}},
    {"（「あ」）、", true, false, {none, lessThis, none, none, lessPrev, lessPrev}},
    {"AはB2つ", false, true, {none, quarter, quarter, none, quarter}},
    {"「Aは」", true, true, {none, none, quarter, none}},
    {"あ B", false, true, {none, none, none}},
    // Middle dots, a quarter em on either side in their full-width glyph: the bracket's blank
    // beside one goes (」・ and ・「), and with punctuation spacing they are no kana, so no
    // quarter em stands between one and a Latin letter.
    {"」・あ", true, false, {none, lessPrev, none}},
    {"あ・「い」", true, false, {none, none, lessThis, none, none}},
    {"い：「う」；（え）",
     true,
     false,
     {none, none, lessThis, none, none, lessPrev, lessThis, none, none}},
    {"A・B", true, true, {none, none, none}},
    {"A・B", false, true, {none, quarter, quarter}},
};

TEST_F(TypesettingTest, WorkedExamplesAsPositions) {
    for (const PositionRow& row : PositionRows) {
        engine.FPunctuationSpacing = row.punctuation;
        engine.FLatinSpacing = row.latin;
        for (const std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_KEYWAIT}) {
            const std::vector<Glyph> got = glyphs(AnsiString(row.text), effect);
            ASSERT_EQ(got.size(), row.before.size()) << row.text;
            int x = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                if (i > 0)
                    x += w(got[i - 1].text);
                switch (row.before[i]) {
                case lessPrev:
                    x -= blank(got[i - 1].text);
                    break;
                case lessThis:
                    x -= blank(got[i].text);
                    break;
                case quarter:
                    x += em() / 4;
                    break;
                case none:
                    break;
                }
                EXPECT_EQ(got[i].x, x) << row.text << " character " << i << " effect " << effect;
                EXPECT_EQ(got[i].line, 0) << row.text;
            }
        }
    }
}

TEST_F(TypesettingTest, APairOfBracketsTakesOneAndAHalfEms) {
    engine.FPunctuationSpacing = true;
    const std::vector<Glyph> got = glyphs(AnsiString("」「あ"), EFF_KEYWAIT);
    ASSERT_EQ(got.size(), 3u);
    ASSERT_EQ(w("」"), em()); // the face's brackets are full width
    EXPECT_EQ(got[2].x - got[0].x, em() + em() - em() / 2);
}

// In a face whose middle dot is narrower than an em, the layout gives it its em's frame: half
// of what it lacks on each side, at a line's start too.
TEST_F(TypesettingTest, AMiddleDotStandsInAnEmFrame) {
    canvas()->Font->Name = "IPAPGothic";
    engine.FPunctuationSpacing = true;
    const int pad = em() - w("・");
    ASSERT_GT(pad, 0);
    const std::vector<Glyph> got = glyphs(AnsiString("あ・い#・う"), EFF_KEYWAIT);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1].x, w("あ") + pad / 2);
    EXPECT_EQ(got[2].x, w("あ") + w("・") + pad);
    EXPECT_EQ(got[3].x, pad / 2);
    EXPECT_EQ(got[4].x, w("・") + pad);
    engine.FPunctuationSpacing = false;
    EXPECT_EQ(glyphs(AnsiString("あ・い"), EFF_CHAR_KEYWAIT)[2].x, w("あ・"));
}

// A closing bracket, comma or stop at a line's end may stand with its blank past the edge, and
// a justified line brings its glyph, not its blank, to the edge; without punctuation spacing
// the blank must fit.
TEST_F(TypesettingTest, ALineEndsWithTheGlyphOfItsClosingPunctuation) {
    for (const char* closing : {"」", "、", "。"}) {
        SCOPED_TRACE(closing);
        const AnsiString text(std::string("あいう") + closing + "え");
        setBox(w("あいう") + w(closing) - blank(closing) + 1);
        engine.FPunctuationSpacing = false;
        EXPECT_EQ(drawnLines(layout(text, EFF_KEYWAIT), text).front(), AnsiString("あいう"));
        engine.FPunctuationSpacing = true;
        EXPECT_EQ(drawnLines(layout(text, EFF_KEYWAIT), text).front(),
                  AnsiString(std::string("あいう") + closing));
        // One pixel less and the glyph no longer fits either.
        setBox(w("あいう") + w(closing) - blank(closing));
        EXPECT_EQ(drawnLines(layout(text, EFF_KEYWAIT), text).front(), AnsiString("あいう"));
    }
    engine.FPunctuationSpacing = true;
    engine.FJustify = true;
    const AnsiString text("あい」うえおかきくけこ");
    setBox(w("あい」う") - w("う") / 2);
    const std::vector<Glyph> got = glyphs(text, EFF_KEYWAIT);
    ASSERT_GE(got.size(), 4u);
    ASSERT_EQ(got[2].text, "」");
    ASSERT_EQ(got[3].line, 1);
    EXPECT_EQ(got[2].x + w("」") - blank("」"), engine.FRight - engine.FLeft);
}

// A comma that would begin the next line stays at this line's end, past the box's edge.
TEST_F(TypesettingTest, HangingCommaStaysOnItsLine) {
    const AnsiString text("あいうえ、お");
    setBox(w("あいうえ") + 1);
    engine.FHangingPunctuation = false;
    EXPECT_EQ(drawnLines(layout(text, EFF_KEYWAIT), text),
              (std::vector<AnsiString>{AnsiString("あいうえ"), AnsiString("、お")}));
    engine.FHangingPunctuation = true;
    for (const TLineBreak rules : {lbCharacter, lbStrict}) {
        engine.FLineBreak = rules;
        EXPECT_EQ(drawnLines(layout(text, EFF_KEYWAIT), text),
                  (std::vector<AnsiString>{AnsiString("あいうえ、"), AnsiString("お")}));
    }
    // One hangs, never two.
    engine.FLineBreak = lbCharacter;
    const AnsiString two("あいうえ。。お");
    EXPECT_EQ(drawnLines(layout(two, EFF_KEYWAIT), two).front(), AnsiString("あいうえ。"));
}

const char* const Sentences[] = {
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所"
    "でニャーニャー泣いていた事だけは記憶している。",
    "「こんにちは」「さようなら」と、彼は言った。「ＧＯ」と書いたTシャツを着た少年が、2024年の夏、"
    "東京駅でiPhoneを落とした。",
    "The quick brown fox jumps over the lazy dog, and then it runs away into the forest.",
    "彼女は「また明日ね。」と言って、（少し笑いながら）駅のほうへ歩いていった。Version "
    "3.1で直った。",
};

struct OptionSet {
    bool hanging, punctuation, latin, justify;
};
const OptionSet OptionSets[] = {
    {true, false, false, false}, {false, true, false, false}, {false, false, true, false},
    {false, false, false, true}, {true, false, false, true},  {true, true, true, true},
};

bool hangs(const std::string& utf8) {
    return HangsAtLineEnd(
        TypesetClassOf(CodePointAt(AnsiString(utf8), 1, static_cast<int>(utf8.size()), teUtf8)));
}

// The class of a character, read independently of the layout's own table.
enum Kind { other, opening, closingOrStop, japanese, latin };
Kind kindOf(const std::string& c) {
    static const std::vector<std::string> openings{"「", "『", "（"};
    static const std::vector<std::string> closings{"」", "』", "）", "、", "。"};
    for (const std::string& s : openings)
        if (s == c)
            return opening;
    for (const std::string& s : closings)
        if (s == c)
            return closingOrStop;
    if (c.size() == 1 && std::isalnum(static_cast<unsigned char>(c[0])))
        return latin;
    if (c.size() == 3 && c != "　" && c != "ー" && c != "“" && c != "”" && c.compare("ｦ") < 0)
        return c.compare("ぁ") >= 0 ? japanese : other;
    return other;
}

// At every box width: no line reaches past the box but by a hanging comma or stop; a justified
// line that ends by a break ends exactly at the box's edge, or hangs its last character from it.
TEST_F(TypesettingTest, LinesFitTheBoxAndJustifiedOnesFillIt) {
    for (const OptionSet& o : OptionSets) {
        engine.FHangingPunctuation = o.hanging;
        engine.FPunctuationSpacing = o.punctuation;
        engine.FLatinSpacing = o.latin;
        engine.FJustify = o.justify;
        // Spacing alone lays each character apart; the others need a character effect to.
        const std::int32_t effect =
            o.punctuation || o.latin || o.justify ? EFF_KEYWAIT : EFF_CHAR_KEYWAIT;
        for (const char* sentence : Sentences) {
            for (int box = 3 * em(); box <= 400; box += 7) {
                setBox(box);
                const std::vector<Glyph> got = glyphs(AnsiString(sentence), effect);
                for (std::size_t i = 0; i < got.size(); ++i) {
                    const bool lastOfLine = i + 1 == got.size() || got[i + 1].line != got[i].line;
                    if (!lastOfLine)
                        continue;
                    const Glyph& g = got[i];
                    // The line's last character but a trailing space, which may hang as the
                    // line-breaking rules let it.
                    std::size_t body = i;
                    while (body > 0 && got[body].text == " " && got[body - 1].line == g.line)
                        --body;
                    // With punctuation spacing a closing bracket, comma or stop ends its line
                    // with its glyph: its blank may lie past the edge.
                    const bool blankPast = o.punctuation && kindOf(got[body].text) == closingOrStop;
                    const int end =
                        got[body].x + w(got[body].text) - (blankPast ? blank(got[body].text) : 0);
                    const std::string where = std::string(sentence).substr(0, 12) + " box " +
                                              std::to_string(box) + " line " +
                                              std::to_string(g.line);
                    const bool hung = o.hanging && hangs(g.text) && end > box;
                    if (hung)
                        EXPECT_LE(g.x, box) << where;
                    else
                        EXPECT_LE(end, box) << where;
                    if (!o.justify || i + 1 == got.size())
                        continue;
                    // A line with no place to spread at (one Latin word) stays as it is.
                    bool spreads = false;
                    for (std::size_t k = body; k > 0 && got[k - 1].line == g.line; --k)
                        spreads =
                            spreads || got[k - 1].text == " " ||
                            !(kindOf(got[k - 1].text) == latin && kindOf(got[k].text) == latin);
                    if (!spreads)
                        continue;
                    if (hung)
                        EXPECT_EQ(g.x, box) << where;
                    else
                        EXPECT_EQ(end, box) << where;
                }
            }
        }
    }
}

// Between two neighbours on a line the space is what the class pairs say and nothing else.
TEST_F(TypesettingTest, SpacingIsExactlyWhereThePairsSay) {
    engine.FPunctuationSpacing = true;
    engine.FLatinSpacing = true;
    for (const char* sentence : Sentences) {
        for (int box = 3 * em(); box <= 400; box += 11) {
            setBox(box);
            const std::vector<Glyph> got = glyphs(AnsiString(sentence), EFF_KEYWAIT);
            for (std::size_t i = 1; i < got.size(); ++i) {
                if (got[i].line != got[i - 1].line)
                    continue;
                const Kind a = kindOf(got[i - 1].text);
                const Kind b = kindOf(got[i].text);
                int space = 0;
                if (a == closingOrStop && (b == opening || b == closingOrStop))
                    space = -blank(got[i - 1].text);
                else if (a == opening && b == opening)
                    space = -blank(got[i].text);
                else if ((a == japanese && b == latin) || (a == latin && b == japanese))
                    space = em() / 4;
                EXPECT_EQ(got[i].x - got[i - 1].x - w(got[i - 1].text), space)
                    << got[i - 1].text << got[i].text << " box " << box;
            }
        }
    }
}

// The last line of a paragraph, and a line that a '#' ends, keep their ragged end.
TEST_F(TypesettingTest, JustifiesOnlyLinesThatEndByABreak) {
    engine.FJustify = true;
    const AnsiString text("あいう#えおかきくけこさしすせそ");
    setBox(w("えおかきく") + w("か") / 2);
    const std::vector<Glyph> got = glyphs(text, EFF_KEYWAIT);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[1].x, w("あ"));
    EXPECT_EQ(got[2].x, w("あい"));
    const Glyph& lastOfSecond = got[7];
    ASSERT_EQ(lastOfSecond.line, 1);
    EXPECT_EQ(lastOfSecond.x + w(lastOfSecond.text), engine.FRight - engine.FLeft);
    EXPECT_EQ(got.back().x, w("せ")); // the paragraph's last line is as laid
}

// A Latin line spreads its slack at its spaces only: a word's letters stay together.
TEST_F(TypesettingTest, LatinLineJustifiesAtItsSpaces) {
    engine.FJustify = true;
    const AnsiString text("ab cd ef gh ij kl");
    setBox(w("ab cd ef ") + w("g") / 2);
    const std::vector<Glyph> got = glyphs(text, EFF_KEYWAIT);
    for (std::size_t i = 1; i < got.size(); ++i) {
        if (got[i].line == got[i - 1].line && got[i - 1].text != " ") {
            EXPECT_EQ(got[i].x - got[i - 1].x, w(got[i - 1].text)) << i;
        }
    }
}

// Every option is off by default; with each on, the character effects place the characters
// where the whole-line effects do.
TEST_F(TypesettingTest, OffByDefaultAndOnePlaceForEveryEffect) {
    const TMessageOut fresh;
    EXPECT_FALSE(fresh.FHangingPunctuation);
    EXPECT_FALSE(fresh.FPunctuationSpacing);
    EXPECT_FALSE(fresh.FLatinSpacing);
    EXPECT_FALSE(fresh.FJustify);
    engine.FPunctuationSpacing = true;
    engine.FLatinSpacing = true;
    engine.FJustify = true;
    engine.FHangingPunctuation = true;
    setBox(150);
    for (const char* sentence : Sentences) {
        const std::vector<Glyph> lines = glyphs(AnsiString(sentence), EFF_KEYWAIT);
        const std::vector<Glyph> chars = glyphs(AnsiString(sentence), EFF_CHAR_KEYWAIT);
        ASSERT_EQ(lines.size(), chars.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].x, chars[i].x) << sentence << " " << i;
            EXPECT_EQ(lines[i].line, chars[i].line);
        }
    }
}

} // namespace
