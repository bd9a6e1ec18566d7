// Line breaking by the rules: each strictness on short Japanese and English texts whose break by
// character falls where a line may not begin or end, words longer than the line, tags and '#'
// at the break, in both encodings; and by character, the lines of today.
#include "EngineSupport.h"

#include "platform/SysUtils.h"

#include <array>
#include <random>
#include <string>

namespace {

using Lines = std::vector<std::string>;

class LineBreakTest : public EngineTest {
protected:
    // The text of each line, as UTF-8, laid out in effect.
    Lines lines(const AnsiString& text, std::int32_t effect) {
        Lines out;
        for (const AnsiString& line : drawnLines(layout(text, effect), text))
            out.push_back(engine.FEncoding == teUtf8 ? line.str() : AnsiToUtf8(line));
        return out;
    }
    AnsiString encoded(const char* utf8) {
        return engine.FEncoding == teUtf8 ? AnsiString(utf8) : sjis(utf8);
    }
    void useEncoding(TTextEncoding e) {
        engine.FEncoding = e;
        canvas()->Encoding = e;
    }
};

struct Case {
    const char* text;
    // The box is as wide as this text: the character behind it is the first that does not fit.
    const char* box;
    // The lines by character, then strict, normal and loose, written from the rules.
    std::array<Lines, 4> expected;
};

// In each text the break by character falls at exactly one place that the rules forbid.
const Case Cases[] = {
    // A small kana may begin a line only when the rules are normal or loose.
    {"テストでしょう",
     "テストでしょ",
     {Lines{"テストでし", "ょう"},
      {"テストで", "しょう"},
      {"テストでし", "ょう"},
      {"テストでし", "ょう"}}},
    // So may the prolonged sound mark.
    {"ケーキとコーヒー",
     "ケーキとコー",
     {Lines{"ケーキとコ", "ーヒー"},
      {"ケーキと", "コーヒー"},
      {"ケーキとコ", "ーヒー"},
      {"ケーキとコ", "ーヒー"}}},
    // Closing punctuation never begins a line.
    {"はい、そうです。",
     "はい、そうです。",
     {Lines{"はい、そうです", "。"},
      {"はい、そうで", "す。"},
      {"はい、そうで", "す。"},
      {"はい、そうで", "す。"}}},
    {"こんにちは、世界",
     "こんにちは、",
     {Lines{"こんにちは", "、世界"},
      {"こんにち", "は、世界"},
      {"こんにち", "は、世界"},
      {"こんにち", "は、世界"}}},
    // An opening bracket never ends one.
    {"彼は「うん",
     "彼は「う",
     {Lines{"彼は「", "うん"}, {"彼は", "「うん"}, {"彼は", "「うん"}, {"彼は", "「うん"}}},
    // An iteration mark may begin a line only when loose.
    {"今日は時々雨",
     "今日は時々",
     {Lines{"今日は時", "々雨"}, {"今日は", "時々雨"}, {"今日は", "時々雨"}, {"今日は時", "々雨"}}},
    // Words stay whole; the space behind a word stays with it.
    {"hello world",
     "hello wor",
     {Lines{"hello wo", "rld"}, {"hello ", "world"}, {"hello ", "world"}, {"hello ", "world"}}},
    {"well-known",
     "well-kno",
     {Lines{"well-kn", "own"}, {"well-", "known"}, {"well-", "known"}, {"well-", "known"}}},
    // A space that no longer fits hangs at the end of its line instead of beginning the next.
    {"hello you",
     "hello ",
     {Lines{"hello", " you"}, {"hello ", "you"}, {"hello ", "you"}, {"hello ", "you"}}},
    // So does a '#', which ends the line anyway instead of opening an empty one.
    {"あいう#え",
     "あいう#",
     {Lines{"あいう", "", "え"}, {"あいう", "え"}, {"あいう", "え"}, {"あいう", "え"}}},
    // A word longer than the line breaks by character; the word before it keeps its line.
    {"12 3456789",
     "1234567",
     {Lines{"12 3456", "789"},
      {"12 ", "345678", "9"},
      {"12 ", "345678", "9"},
      {"12 ", "345678", "9"}}},
    {"abcdefghij",
     "abcdef",
     {Lines{"abcde", "fghij"}, {"abcde", "fghij"}, {"abcde", "fghij"}, {"abcde", "fghij"}}},
    // A tag between two characters makes no break between them: the line still may not begin
    // with the small kana behind it, and a tag before the break stays on the first line.
    {"テストでし<clRed>ょう",
     "テストでしょ",
     {Lines{"テストでし", "ょう"},
      {"テストで", "しょう"},
      {"テストでし", "ょう"},
      {"テストでし", "ょう"}}},
    {"OKです<W1>。",
     "OKです。",
     {Lines{"OKです", "。"}, {"OKで", "す。"}, {"OKで", "す。"}, {"OKで", "す。"}}},
    // The wave dash, as which Shift-JIS's 81 60 is read (the fullwidth tilde), breaks as the
    // wave dash does: never at the start of a line when strict, and as a hyphen otherwise.
    {"午前１０時～午後",
     "午前１０時～",
     {Lines{"午前１０時", "～午後"},
      {"午前１０", "時～午後"},
      {"午前１０時", "～午後"},
      {"午前１０時", "～午後"}}},
    // A number in fullwidth digits stays whole, as one in ASCII digits does.
    {"値は６３４円",
     "値は６３４",
     {Lines{"値は６３", "４円"}, {"値は", "６３４円"}, {"値は", "６３４円"}, {"値は", "６３４円"}}},
};

TEST_F(LineBreakTest, EachStrictnessOnTextsBrokenAtAForbiddenPlace) {
    const TLineBreak levels[] = {lbCharacter, lbStrict, lbNormal, lbLoose};
    for (TTextEncoding encoding : {teShiftJis, teUtf8}) {
        useEncoding(encoding);
        for (const Case& c : Cases) {
            engine.FRight = width(encoded(c.box));
            for (int level = 0; level < 4; ++level) {
                SCOPED_TRACE(testing::Message()
                             << c.text << " level " << level << " encoding " << int(encoding));
                engine.FLineBreak = levels[level];
                const AnsiString text = encoded(c.text);
                EXPECT_EQ(lines(text, EFF_KEYWAIT), c.expected[level]);
                // The character effects break lines alike.
                EXPECT_EQ(lines(text, EFF_CHAR_SCROLL), c.expected[level]);
            }
        }
    }
}

// A line laid again from its start, the rules having moved its break back, begins in the font
// and at the speed that it began with, not in those of the tags met on the first try.
TEST_F(LineBreakTest, ALineLaidAgainStartsFromItsOwnFontAndSpeed) {
    const AnsiString text("ab cd<SLOW><+2>efg");
    engine.FRight = width("ab cdef");
    engine.FLineBreak = lbStrict;
    const auto rows = layout(text, EFF_CHAR_KEYWAIT);
    EXPECT_EQ(lines(text, EFF_CHAR_KEYWAIT), (Lines{"ab ", "cdefg"}));
    std::vector<int> waits;
    for (const NodeRow& r : rows) {
        if (r.Kind == NODE_CHARWAIT)
            waits.push_back(r.Value);
    }
    // "a", "b", " ", then "c", "d", the two tags' empty runs and "e", "f", "g".
    EXPECT_EQ(waits, (std::vector<int>{60, 60, 60, 60, 60, 120, 120, 120, 120, 120}));
    int sizeUps = 0;
    for (const NodeRow& r : rows)
        sizeUps += r.Kind == NODE_SIZEUP;
    EXPECT_EQ(sizeUps, 1);
    canvas()->Font->Size += 2;
    const int bigHeight = height("e");
    canvas()->Font->Size -= 2;
    EXPECT_EQ(rows[0], (NodeRow{NODE_LINE, height("a"), 0, 0, 0}));
    const auto second = std::find_if(rows.begin() + 1, rows.end(),
                                     [](const NodeRow& r) { return r.Kind == NODE_LINE; });
    ASSERT_NE(second, rows.end());
    EXPECT_EQ(second->Value, bigHeight);
}

// With the rules off (the default), the lines of every text above are the ones of today: the
// first character that does not fit begins the next line.
TEST_F(LineBreakTest, ByCharacterTheListsAreTodays) {
    EXPECT_EQ(TMessageOut().FLineBreak, lbCharacter);
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.text);
        const AnsiString text = sjis(c.text);
        engine.FRight = width(sjis(c.box));
        // Today's lines, measured here as the wrap test does: each character joins the line
        // while the line with it stays strictly narrower than the box.
        Lines today(1);
        AnsiString line;
        for (int i = 1; i <= text.Length();) {
            const int n = CharLengthAt(text, i, teShiftJis);
            const AnsiString ch = text.SubString(i, n);
            if (text[i] == '<') {
                const int close = text.str().find('>', static_cast<std::size_t>(i));
                i = close + 2;
                continue;
            }
            if (!line.IsEmpty() && !(width(line + ch) < engine.FRight)) {
                today.emplace_back();
                line = AnsiString();
            }
            if (text[i] == '#') {
                today.emplace_back();
            } else {
                line += ch;
                today.back() += AnsiToUtf8(ch);
            }
            i += n;
        }
        EXPECT_EQ(today, c.expected[0]);
        EXPECT_EQ(lines(text, EFF_KEYWAIT), today);
        EXPECT_EQ(lines(text, EFF_CHAR_SCROLL), today);
    }
}

// Over a long text of every kind of piece, bad bytes and unclosed tags included, breaking by
// the rules loses and repeats nothing: the lines draw, in order, exactly what breaking by
// character draws, with rubies and pauses on too.
TEST_F(LineBreakTest, LongMixedTextDrawsEveryCharacterOnce) {
    std::mt19937 rng(11);
    std::vector<AnsiString> pieces;
    for (const char* utf8 : {"漢字かな",
                             "ASCII text ",
                             "<+2>",
                             "<-2>",
                             "<B>",
                             "<N>",
                             "#",
                             "<clRed>",
                             "<W1>",
                             "<KEY>",
                             "ｶﾀｶﾅ",
                             "、。",
                             "「かぎ」",
                             "ー",
                             "ょ",
                             "々",
                             "well-known ",
                             "<R漢字|かんじ>",
                             "<R日|にちようび>",
                             "supercalifragilisticexpialidocious",
                             "  ",
                             "…",
                             "<",
                             ">",
                             "|"})
        pieces.push_back(sjis(utf8));
    for (const char* raw : {"\t\x7f", "\x85\x40\xff", "\x81", "\x81\x20"})
        pieces.emplace_back(raw);
    AnsiString text;
    while (text.Length() < 60000)
        text += pieces[rng() % pieces.size()];
    engine.FRight = 150;
    engine.FRuby = true;
    engine.FPunctuationPause = true;
    auto drawn = [&](std::int32_t effect) {
        AnsiString all;
        for (const AnsiString& line : drawnLines(layout(text, effect), text))
            all += line;
        return all;
    };
    for (std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_SCROLL}) {
        SCOPED_TRACE(effect);
        engine.FLineBreak = lbCharacter;
        const AnsiString byCharacter = drawn(effect);
        for (TLineBreak rules : {lbStrict, lbNormal, lbLoose}) {
            engine.FLineBreak = rules;
            EXPECT_TRUE(drawn(effect) == byCharacter) << int(rules);
        }
    }
}

} // namespace
