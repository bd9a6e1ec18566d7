// The list laid a few lines at a time, with a run's own tag state swapped in between the pieces
// and every final node taken off the front as a run plays it, is node for node the list that
// BuildList lays in one go, in every effect, with the layout options that change how lines are
// laid (line-breaking rules with their lines laid again, rubies, justification, pauses).
#include "EngineSupport.h"

#include "engine/GrowingLayout.h"
#include "platform/SysUtils.h"

namespace {

struct Options {
    const char* name;
    TLineBreak lineBreak = lbCharacter;
    bool ruby = false;
    bool justify = false;
    bool hanging = false;
    bool pauses = false;
    bool escapes = false;
    bool outline = false;
};

const Options optionSets[] = {
    {"plain"},
    {"rules and ruby", lbStrict, true},
    {"typeset", lbNormal, false, true, true},
    {"pauses and escapes", lbCharacter, false, false, false, true, true},
    {"outline", lbCharacter, false, false, false, false, false, true},
};

// Tags whose state crosses the box's pages: a colour, a size, a style and a speed set early
// and changed late, outlines, rubies and escapes.
AnsiString longMessage() {
    AnsiString text = sjis("<clRed><+4><B><F>始まり、");
    for (int i = 0; i < 12; ++i) {
        text += sjis("長い文章が、いくつもの行に折り返されて、次のページへ続きます。");
        text += sjis("Words wrap at their spaces, don't they? ");
        if (i == 3)
            text += sjis("<-4><N><clBlue><S>");
        if (i == 6)
            text += sjis("<O2clGreen><R漢字|かんじ>と\\<tag\\>、<W2>");
        if (i == 8)
            text += sjis("<I><+10>大<-10><KEY>");
        text += sjis("#");
    }
    return text;
}

std::vector<NodeRow> rowsOf(TMsgNode* head) {
    std::vector<NodeRow> rows;
    for (TMsgNode* n = head; n; n = n->Next)
        rows.push_back({n->Kind, n->Value, n->X, n->Start, n->Length});
    return rows;
}

class GrowingLayoutTest : public EngineTest {
protected:
    void set(const Options& o) {
        engine.FLineBreak = o.lineBreak;
        engine.FRuby = o.ruby;
        engine.FJustify = o.justify;
        engine.FHangingPunctuation = o.hanging;
        engine.FPunctuationPause = o.pauses;
        engine.FEscapes = o.escapes;
        engine.FOutline = o.outline;
        engine.FBottom = 60; // a few lines a page
    }

    // Lays text in pieces of minHeight pixels of lines, a run's state put in between, and takes
    // the final nodes off the front as they come.
    std::vector<NodeRow> laidInPieces(const AnsiString& text, std::int32_t effect,
                                      long long minHeight) {
        const TFont start = *canvas()->Font;
        engine.FCharWait = engine.FDefaultWait;
        TMsgNode* front = engine.NewNode();
        std::vector<NodeRow> rows;
        {
            TGrowingLayout layout(engine, front, text, effect);
            TLayoutState laying = TLayoutState::Of(engine, *canvas());
            TLayoutState playing = laying;
            playing.font.Size = 30;
            playing.font.Style = fsItalic;
            playing.font.Color = clLime;
            playing.charWait = 12345;
            playing.outlineWidth = 3;
            while (!layout.whole()) {
                laying.PutInto(engine, *canvas());
                layout.layLines(minHeight);
                laying = TLayoutState::Of(engine, *canvas());
                playing.PutInto(engine, *canvas());
                for (TMsgNode* stop = layout.unfinished(); front != stop;) {
                    TMsgNode* played = front;
                    front = front->Next;
                    rows.push_back(
                        {played->Kind, played->Value, played->X, played->Start, played->Length});
                    played->Next = nullptr;
                    engine.FreeList(played);
                }
            }
        }
        for (const NodeRow& r : rowsOf(front))
            rows.push_back(r);
        engine.FreeList(front);
        canvas()->Font->Assign(start);
        engine.FCharWait = engine.FDefaultWait;
        return rows;
    }
};

TEST_F(GrowingLayoutTest, LaidInPiecesIsTheListLaidInOneGo) {
    const AnsiString text = longMessage();
    for (const Options& o : optionSets) {
        SCOPED_TRACE(o.name);
        set(o);
        for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
            SCOPED_TRACE(effect);
            const std::vector<NodeRow> whole = layout(text, effect);
            // A box's height, a line at a time, and more than the whole.
            for (const long long piece : {60LL, 0LL, 1LL << 40}) {
                SCOPED_TRACE(piece);
                EXPECT_EQ(laidInPieces(text, effect, piece), whole);
            }
        }
    }
}

TEST_F(GrowingLayoutTest, EmptyTextIsWholeAtOnce) {
    TMsgNode* head = engine.NewNode();
    {
        TGrowingLayout layout(engine, head, AnsiString(), EFF_CHAR_KEYWAIT);
        EXPECT_FALSE(layout.whole());
        layout.layLines(0);
        EXPECT_TRUE(layout.whole());
        EXPECT_EQ(layout.unfinished(), nullptr);
    }
    engine.FreeList(head);
}

// CheckTags refuses what the layout refuses, and nothing else: an escaped or unclosed '<' is
// no tag the layout reads.
TEST_F(GrowingLayoutTest, CheckTagsRefusesWhatTheLayoutRefuses) {
    struct Case {
        const char* text;
        bool escapes;
        bool refused;
    };
    const Case cases[] = {
        {"a<clRed>b<clBlack>", false, false}, {"a<clNoSuch>b", false, true},
        {"a\\<clNoSuch>b", true, false},      {"a\\<clNoSuch>b", false, true},
        {"a<clNoSuch", false, false},         {"<O2clNoSuch>", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine.FEscapes = c.escapes;
        const AnsiString text = sjis(c.text);
        bool laidRefused = false;
        const TFont start = *canvas()->Font;
        TMsgNode* head = engine.NewNode();
        try {
            std::int32_t height = 0;
            engine.BuildList(head, text, EFF_CHAR_KEYWAIT, height);
        } catch (const EConvertError&) {
            laidRefused = true;
        }
        // A layout that throws leaves its list to the caller, as a run's does.
        engine.FreeList(head);
        canvas()->Font->Assign(start);
        bool checkRefused = false;
        try {
            CheckTags(engine, text);
        } catch (const EConvertError&) {
            checkRefused = true;
        }
        EXPECT_EQ(laidRefused, c.refused);
        EXPECT_EQ(checkRefused, c.refused);
    }
}

} // namespace
