// A run whose list is laid out a box at a time as it plays (TPagedList) draws what a run of the
// list laid in one go draws: the same pictures at every page cleared or line scrolled and at
// the end, and the same events, in every effect, with tags whose state crosses the pages (the
// font, the speed, the outline) and the shadow. The layout's tag state and the run's are kept
// apart, so neither can leak into the other at a page's end. Laying ahead while a key wait is
// held, as a frame that finds it unanswered does, changes none of it.
#include "EngineSupport.h"

#include "engine/PagedList.h"
#include "engine/RunCore.h"
#include "platform/Bitmap.h"

#include <memory>

namespace {

class BitmapTarget final : public TDrawTarget {
public:
    BitmapTarget() {
        bitmap_.SetSize(220, 70);
        bitmap_.Canvas()->Font->Size = 11;
    }
    TCanvas* Canvas() override { return bitmap_.Canvas(); }
    int Width() override { return bitmap_.Width(); }
    int Height() override { return bitmap_.Height(); }
    TPixelImage picture() { return bitmap_.Image().copy(); }

protected:
    void show(const TRect&) override {}

private:
    TBitmap bitmap_;
};

// The pictures at every page cleared, line scrolled and at the end, and every event's kind.
struct Seen {
    std::vector<TPixelImage> pictures;
    std::vector<TRunEvent::TKind> events;
};

class RecordingFace final : public TRunFace {
public:
    explicit RecordingFace(BitmapTarget& target) : target_(target) {}
    bool Reached(const TRunEvent& event) override {
        seen.events.push_back(event.Kind);
        if (event.Kind == TRunEvent::reCleared || event.Kind == TRunEvent::reScrolled ||
            event.Kind == TRunEvent::reFinished || event.Kind == TRunEvent::reKeyWait)
            seen.pictures.push_back(target_.picture());
        return true;
    }
    Seen seen;

private:
    BitmapTarget& target_;
};

// What both kinds of run set alike: their own line heights, the box and the outline.
void setUpBox(TMessageOut& engine) {
    engine.UseOwnLineHeights();
    engine.FRight = 220;
    engine.FBottom = 70;
    engine.FOutline = true;
    engine.FOutlineWidth = 0;
}

Seen play(const AnsiString& text, std::int32_t effect, bool paged) {
    TMessageOut engine;
    setUpBox(engine);
    engine.FShadow = true;
    engine.FShadowColor = clGray;
    engine.FUseWait = false; // every node plays at once: no key wait to answer
    BitmapTarget target;
    RecordingFace face(target);
    TMsgNode* head = engine.BeginRun(target, text, effect, !paged);
    std::unique_ptr<TPagedList> list;
    if (paged)
        list = std::make_unique<TPagedList>(engine, *target.Canvas(), head, text, effect);
    {
        TRunCore core(engine, target, engine.RunHasPlanes(), {TRunTime::rtGiven, true}, face);
        core.Begin(head, text, TRunMicros(0), list.get());
        EXPECT_TRUE(core.Settle());
        EXPECT_EQ(core.State(), TRunState::rsFinished);
    }
    engine.EndRun();
    return face.seen;
}

// Paragraphs that wrap over several pages, the outline and the font turned on in the one at
// outlineAt and off again, with a large character and a faster speed, in the one at plainAt.
AnsiString pagesOfText(int paragraphs, int outlineAt, int plainAt) {
    AnsiString text = sjis("<clRed><+6><B>始まりの大きな赤い太字、");
    for (int i = 0; i < paragraphs; ++i) {
        text += sjis("長い文章が行に折り返されて次のページへ続きます。Words wrap on. ");
        if (i == outlineAt)
            text += sjis("<O2clBlue><-6><N><I>");
        if (i == plainAt)
            text += sjis("<O0><clGreen><+12>大<-12><F>");
        text += sjis("#");
    }
    return text;
}

TEST(PagedRunTest, DrawsWhatTheListLaidInOneGoDraws) {
    const AnsiString text = pagesOfText(6, 1, 3);
    for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
        SCOPED_TRACE(effect);
        const Seen whole = play(text, effect, false);
        const Seen paged = play(text, effect, true);
        EXPECT_EQ(paged.events, whole.events);
        ASSERT_EQ(paged.pictures.size(), whole.pictures.size());
        // More than one page, or the test would show nothing.
        if (effect != EFF_NONE) {
            EXPECT_GT(whole.pictures.size(), 3u);
        }
        for (std::size_t i = 0; i < whole.pictures.size(); ++i)
            EXPECT_TRUE(paged.pictures[i] == whole.pictures[i]) << "picture " << i;
    }
}

// The paged list, counting the pieces laid ahead.
class CountingSource final : public TListSource {
public:
    explicit CountingSource(TPagedList& list) : list_(list) {}
    const TMsgNode* Unfinished() const override { return list_.Unfinished(); }
    bool LayMore() override { return list_.LayMore(); }
    bool LayAhead() override {
        ++laidAhead;
        return list_.LayAhead();
    }
    int laidAhead = 0;

private:
    TPagedList& list_;
};

// How a run's list is laid, and how its key waits are answered.
enum class KeyWaits {
    Whole,     // the list laid in one go
    AtOnce,    // laid as it plays; each key wait answered in the frame it began in
    AfterIdle, // laid as it plays; each answered after a frame that found it unanswered
};

struct Played {
    Seen seen;
    int laidAhead = 0;
};

Played playWithKeyWaits(const AnsiString& text, std::int32_t effect, bool lineKeyWaits,
                        KeyWaits how) {
    TMessageOut engine;
    setUpBox(engine);
    engine.FShowKeyWaitChar = true;
    engine.FEnterKeyWait = lineKeyWaits;
    engine.FLastKeyWait = true;
    BitmapTarget target;
    RecordingFace face(target);
    const bool paged = how != KeyWaits::Whole;
    TMsgNode* head = engine.BeginRun(target, text, effect, !paged);
    std::unique_ptr<TPagedList> list;
    std::unique_ptr<CountingSource> source;
    if (paged) {
        list = std::make_unique<TPagedList>(engine, *target.Canvas(), head, text, effect);
        source = std::make_unique<CountingSource>(*list);
    }
    {
        TRunCore core(engine, target, engine.RunHasPlanes(), {TRunTime::rtGiven, true}, face);
        core.Begin(head, text, TRunMicros(0), source.get());
        // Every frame long enough for whatever is due, up to the next key wait.
        const TRunMicros frame = std::chrono::hours(1);
        for (int frames = 0; frames < 10000; ++frames) {
            core.Advance(frame);
            EXPECT_TRUE(core.Settle());
            if (core.State() == TRunState::rsFinished)
                break;
            if (core.State() != TRunState::rsKeyWait)
                continue;
            if (how == KeyWaits::AfterIdle) {
                // The reader still reads: a frame with no time in it, so that the cursor's
                // blink stays where it is.
                EXPECT_TRUE(core.Settle());
                EXPECT_EQ(core.State(), TRunState::rsKeyWait);
            }
            core.Press();
        }
        EXPECT_EQ(core.State(), TRunState::rsFinished);
    }
    engine.EndRun();
    return {face.seen, source ? source->laidAhead : 0};
}

TEST(PagedRunTest, LayingAheadInAKeyWaitDrawsWhatTheListLaidInOneGoDraws) {
    const AnsiString text = pagesOfText(8, 2, 5);
    for (const std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_KEYWAIT, EFF_CHAR_SCROLL}) {
        for (const bool lineKeyWaits : {false, true}) {
            SCOPED_TRACE(testing::Message() << "effect " << effect << ", a key wait at every "
                                            << (lineKeyWaits ? "line" : "page"));
            const Played whole = playWithKeyWaits(text, effect, lineKeyWaits, KeyWaits::Whole);
            const Played atOnce = playWithKeyWaits(text, effect, lineKeyWaits, KeyWaits::AtOnce);
            const Played idle = playWithKeyWaits(text, effect, lineKeyWaits, KeyWaits::AfterIdle);
            // Laid ahead as the run begins, its first page, and then only in a frame that found
            // a wait unanswered; a scroll's one key wait at a page's end is the last, after the
            // whole list has been laid.
            EXPECT_EQ(atOnce.laidAhead, 1);
            if (effect != EFF_CHAR_SCROLL || lineKeyWaits) {
                EXPECT_GT(idle.laidAhead, 1);
            }
            EXPECT_GT(whole.seen.pictures.size(), 4u);
            for (const Played* paged : {&atOnce, &idle}) {
                EXPECT_EQ(paged->seen.events, whole.seen.events);
                ASSERT_EQ(paged->seen.pictures.size(), whole.seen.pictures.size());
                for (std::size_t i = 0; i < whole.seen.pictures.size(); ++i)
                    EXPECT_TRUE(paged->seen.pictures[i] == whole.seen.pictures[i])
                        << "picture " << i;
            }
        }
    }
}

} // namespace
