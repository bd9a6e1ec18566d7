// A run whose list is laid out a box at a time as it plays (TPagedList) draws what a run of the
// list laid in one go draws: the same pictures at every page cleared or line scrolled and at
// the end, and the same events, in every effect, with tags whose state crosses the pages (the
// font, the speed, the outline) and the shadow. The layout's tag state and the run's are kept
// apart, so neither can leak into the other at a page's end.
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
            event.Kind == TRunEvent::reFinished)
            seen.pictures.push_back(target_.picture());
        return true;
    }
    Seen seen;

private:
    BitmapTarget& target_;
};

Seen play(const AnsiString& text, std::int32_t effect, bool paged) {
    TMessageOut engine;
    engine.UseOwnLineHeights();
    engine.FRight = 220;
    engine.FBottom = 70;
    engine.FOutline = true;
    engine.FOutlineWidth = 0;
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

TEST(PagedRunTest, DrawsWhatTheListLaidInOneGoDraws) {
    AnsiString text = sjis("<clRed><+6><B>始まりの大きな赤い太字、");
    for (int i = 0; i < 6; ++i) {
        text += sjis("長い文章が行に折り返されて次のページへ続きます。Words wrap on. ");
        if (i == 1)
            text += sjis("<O2clBlue><-6><N><I>");
        if (i == 3)
            text += sjis("<O0><clGreen><+12>大<-12><F>");
        text += sjis("#");
    }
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

} // namespace
