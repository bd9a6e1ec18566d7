// Ruby as books set it: worked examples as rows of positions (each base character's X, each
// reading's X, the X of the character behind the ruby) for a reading wider than its base, its
// overhang onto kana and not onto kanji or punctuation, the base spread 1:2:1, jukugo readings
// that fit over their characters and that fall back to one reading; and with the option off or
// with nothing to do, the lists of plain ruby. Widths come from the canvas; the face is
// IPAGothic, whose kana and kanji are all one em wide, at 12 points so that two ruby kana are
// exactly as wide as one kanji.
#include "EngineSupport.h"

#include "engine/Ruby.h"

#include <string>
#include <vector>

namespace {

struct Drawn {
    int kind; // NODE_TEXT or NODE_RUBY
    int x;
    std::string text; // UTF-8
    friend bool operator==(const Drawn&, const Drawn&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Drawn& d) {
        return os << (d.kind == NODE_RUBY ? "ruby " : "text ") << d.x << " " << d.text;
    }
};

class BookRubyTest : public EngineTest {
protected:
    BookRubyTest() {
        engine.FEncoding = teUtf8;
        canvas()->Encoding = teUtf8;
        canvas()->Font->Name = "IPAGothic";
        canvas()->Font->Size = 12;
        engine.FRuby = true;
        engine.FBookRuby = true;
    }
    // The drawn pieces of the first line, in the order of the list.
    std::vector<Drawn> drawn(const std::string& utf8, std::int32_t effect) {
        const AnsiString text(utf8);
        std::vector<Drawn> out;
        int lines = 0;
        for (const NodeRow& r : layout(text, effect)) {
            if (r.Kind == NODE_LINE && ++lines > 1)
                break;
            if ((r.Kind == NODE_TEXT && r.Length > 0) || r.Kind == NODE_RUBY)
                out.push_back({r.Kind, r.X, text.SubString(r.Start, r.Length).str()});
        }
        return out;
    }
    int w(const std::string& utf8) { return width(AnsiString(utf8)); }
    int rw(const std::string& utf8) {
        TRubyFont small(canvas()->Font);
        return width(AnsiString(utf8));
    }
    // Half a ruby character: the most a reading reaches over a neighbour.
    int half() {
        TRubyFont small(canvas()->Font);
        return -canvas()->Font->Height() / 2;
    }
};

// A reading two and a half ems wide over one kanji, between two neighbours: it reaches half a
// ruby character over each neighbour that is a kana, and the base takes the rest as space on
// both sides of its character.
struct OverhangRow {
    const char* text; // neighbour, "<R日|にちようび>", neighbour
    bool overBefore, overAfter;
};
const OverhangRow OverhangRows[] = {
    {"漢<R日|にちようび>字", false, false}, // kanji: no overhang
    {"あ<R日|にちようび>い", true, true},   // hiragana on both sides
    {"ア<R日|にちようび>字", true, false},  // katakana before, kanji behind
    {"漢<R日|にちようび>ン", false, true},  // kanji before, katakana behind
    {"「<R日|にちようび>」", false, false}, // punctuation
    {"ー<R日|にちようび>・", false, false}, // the prolonged sound mark and the middle dot
};

TEST_F(BookRubyTest, AWideReadingReachesOverKanaAndSpreadsItsBase) {
    const int base = w("日");
    const int reading = rw("にちようび");
    ASSERT_GT(reading - base, 2 * half()); // enough to reach over both sides and still spread
    for (const OverhangRow& row : OverhangRows) {
        const std::string text(row.text);
        const std::string before = text.substr(0, text.find('<'));
        const std::string after = text.substr(text.find('>') + 1);
        const int left = w(before);
        const int over = (row.overBefore ? half() : 0);
        const int slack = reading - base - over - (row.overAfter ? half() : 0);
        for (const std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_KEYWAIT}) {
            SCOPED_TRACE(testing::Message() << row.text << " effect " << effect);
            const std::vector<Drawn> got = drawn(text, effect);
            ASSERT_EQ(got.size(), 4u);
            EXPECT_EQ(got[0].x, 0);
            EXPECT_EQ(got[1].text, "日");
            EXPECT_EQ(got[1].x, left + slack / 2);
            EXPECT_EQ(got[2].kind, NODE_RUBY);
            EXPECT_EQ(got[2].x, left - over);
            EXPECT_EQ(got[3].text, after);
            EXPECT_EQ(got[3].x, left + base + slack);
        }
    }
}

// The base's characters spread 1:2:1: half a share before the first, one between two, half
// after the last; the reading starts with the block where nothing is reached over.
TEST_F(BookRubyTest, ABaseOfSeveralCharactersSpreadsOneTwoOne) {
    struct Row {
        const char* text;
        std::vector<const char*> base;
        const char* reading;
    };
    const Row rows[] = {
        {"<R大人|おとなたち>", {"大", "人"}, "おとなたち"},
        {"<R一二三|いちにさんしごろく>", {"一", "二", "三"}, "いちにさんしごろく"},
    };
    for (const Row& row : rows) {
        const int n = static_cast<int>(row.base.size());
        int baseWidth = 0;
        for (const char* c : row.base)
            baseWidth += w(c);
        const int slack = rw(row.reading) - baseWidth;
        ASSERT_GT(slack, 0) << row.text;
        for (const std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_KEYWAIT}) {
            SCOPED_TRACE(testing::Message() << row.text << " effect " << effect);
            const std::vector<Drawn> got = drawn(row.text, effect);
            ASSERT_EQ(got.size(), row.base.size() + 1);
            int natural = 0;
            for (int i = 0; i < n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                EXPECT_EQ(got[k].text, row.base[k]);
                EXPECT_EQ(got[k].x, natural + slack * (2 * i + 1) / (2 * n)) << i;
                natural += w(row.base[k]);
            }
            EXPECT_EQ(got.back().kind, NODE_RUBY);
            EXPECT_EQ(got.back().x, 0);
        }
    }
}

// Jukugo ruby: a reading per character where each fits over its own, centred on it, and shown
// with it; one reading over the whole base, separators left out, where one does not fit.
TEST_F(BookRubyTest, JukugoReadingsStandOverTheirCharactersOrJoin) {
    ASSERT_EQ(rw("かん"), w("漢"));
    // Each over its own; the full-width bar separates as the ASCII one does.
    for (const char* text : {"<R漢字|かん|じ>", "<R漢字|かん｜じ>"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(drawn(text, EFF_CHAR_KEYWAIT),
                  (std::vector<Drawn>{{NODE_TEXT, 0, "漢"},
                                      {NODE_RUBY, 0, "かん"},
                                      {NODE_TEXT, w("漢"), "字"},
                                      {NODE_RUBY, w("漢") + (w("字") - rw("じ")) / 2, "じ"}}));
        EXPECT_EQ(drawn(text, EFF_KEYWAIT),
                  (std::vector<Drawn>{{NODE_TEXT, 0, "漢字"},
                                      {NODE_RUBY, 0, "かん"},
                                      {NODE_RUBY, w("漢") + (w("字") - rw("じ")) / 2, "じ"}}));
    }
    // にいに is wider than 一 and moves into the room さ leaves over 二; し stays centred.
    ASSERT_GT(rw("にいに"), w("一"));
    EXPECT_EQ(drawn("<R一二三|にいに|さ|し>", EFF_KEYWAIT),
              (std::vector<Drawn>{{NODE_TEXT, 0, "一二三"},
                                  {NODE_RUBY, 0, "にいに"},
                                  {NODE_RUBY, rw("にいに"), "さ"},
                                  {NODE_RUBY, w("一二") + (w("三") - rw("し")) / 2, "し"}}));
    // きょう does not fit over 京, nor into what とう leaves over 東: とうきょう over 東京, spread
    // 1:2:1, after the last character.
    ASSERT_GT(rw("きょう"), w("京"));
    const int slack = rw("とう") + rw("きょう") - w("東京");
    EXPECT_EQ(drawn("<R東京|とう|きょう>", EFF_CHAR_KEYWAIT),
              (std::vector<Drawn>{{NODE_TEXT, slack / 4, "東"},
                                  {NODE_TEXT, w("東") + 3 * slack / 4, "京"},
                                  {NODE_RUBY, 0, "とう"},
                                  {NODE_RUBY, rw("とう"), "きょう"}}));
    // Parts that do not match the base's characters: one reading as written.
    EXPECT_EQ(drawn("<R東京|と|う|きょう>", EFF_KEYWAIT).back().text, "と|う|きょう");
    EXPECT_EQ(drawn("<R漢|か|ん>", EFF_KEYWAIT).back().text, "か|ん");
}

// A jukugo ruby in Shift-JIS: ポ's second byte is '|' and separates nothing.
TEST_F(BookRubyTest, ShiftJisSeparators) {
    engine.FEncoding = teShiftJis;
    canvas()->Encoding = teShiftJis;
    const AnsiString text = sjis("<R漢字|ポ|じ>");
    std::vector<NodeRow> readings;
    for (const NodeRow& r : layout(text, EFF_KEYWAIT))
        if (r.Kind == NODE_RUBY)
            readings.push_back(r);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(text.SubString(readings[0].Start, readings[0].Length), sjis("ポ"));
    EXPECT_EQ(text.SubString(readings[1].Start, readings[1].Length), sjis("じ"));
}

// The reading reaches over the kana behind it only where that kana follows on the line: at the
// line's end it stays inside the box, the block as wide as it must be.
TEST_F(BookRubyTest, NoOverhangOntoAKanaOnTheNextLine) {
    const std::string text = "あ<R日|にちようび>い";
    const int reading = rw("にちようび");
    // Room for あ and the reading reaching over it, not for い behind.
    engine.FRight = engine.FLeft + w("あ") - half() + reading + 1;
    const std::vector<NodeRow> rows = layout(AnsiString(text), EFF_KEYWAIT);
    EXPECT_EQ(drawnLines(rows, AnsiString(text)),
              (std::vector<AnsiString>{AnsiString("あ日"), AnsiString("い")}));
    const std::vector<Drawn> got = drawn(text, EFF_KEYWAIT);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].x, w("あ") - half());
    EXPECT_EQ(got[1].x, w("あ") + (reading - w("日") - half()) / 2);
    EXPECT_LT(got[2].x + reading, engine.FRight - engine.FLeft);
}

// Nothing to do, or the option off: the lists of plain ruby; without ruby, none.
TEST_F(BookRubyTest, ListsOfPlainRubyWhereNothingChanges) {
    struct Row {
        const char* text;
        bool jukugo; // its readings stand over their own characters
    };
    const Row rows[] = {{"あ<R漢字|かんじ>い", false},
                        {"<R日本|にほん>の", false},
                        {"<R字|じ>", false},
                        {"漢<R漢字|かん|じ>字", true}};
    for (const Row& row : rows) {
        const char* m = row.text;
        for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
            SCOPED_TRACE(testing::Message() << m << " effect " << effect);
            engine.FBookRuby = true;
            const std::vector<NodeRow> book = layout(AnsiString(m), effect);
            engine.FBookRuby = false;
            const std::vector<NodeRow> plain = layout(AnsiString(m), effect);
            if (row.jukugo) {
                EXPECT_NE(book, plain);
            } else {
                EXPECT_EQ(book, plain);
            }
            engine.FRuby = false;
            engine.FBookRuby = true;
            const std::vector<NodeRow> noRuby = layout(AnsiString(m), effect);
            engine.FBookRuby = false;
            EXPECT_EQ(noRuby, layout(AnsiString(m), effect));
            engine.FRuby = true;
        }
    }
    EXPECT_FALSE(TMessageOut().FBookRuby);
}

} // namespace
