// The run core on a clock the test gives it: the pace of timed waits after a stall, the same
// rule whether the core is woken by the system (the blocking Execute) or handed stretches of
// time (the frame-driven player); key waits answered through FKeyWaiting; the cursor read once.
#include "engine/RunCore.h"

#include "engine/MessageTokens.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using std::chrono::milliseconds;

// A bitmap that records, for every picture shown, the moment the node being played fell due.
class ClockedTarget final : public TDrawTarget {
public:
    ClockedTarget() {
        bitmap_.SetSize(200, 60);
        bitmap_.Canvas()->Font->Size = 11;
    }
    TCanvas* Canvas() override { return bitmap_.Canvas(); }
    int Width() override { return bitmap_.Width(); }
    int Height() override { return bitmap_.Height(); }
    const TRunCore* core = nullptr;
    std::vector<TRunMicros::rep> shown;

protected:
    void show(const TRect& r) override {
        if (!r.IsEmpty())
            shown.push_back(core->Clock());
    }

private:
    TBitmap bitmap_;
};

class QuietFace final : public TRunFace {
public:
    bool Reached(const TRunEvent& event) override {
        events.push_back(event.Kind);
        return true;
    }
    std::vector<TRunEvent::TKind> events;
};

// A box 60 high and width wide, and 60 ms between characters.
void setUpEngine(TMessageOut& engine, int width = 200) {
    engine.UseOwnLineHeights();
    engine.FRight = width;
    engine.FBottom = 60;
    engine.FDefaultWait = 60;
}

struct CoreRun {
    TMessageOut engine;
    ClockedTarget target;
    QuietFace face;
    AnsiString text;
    std::unique_ptr<TRunCore> core;

    CoreRun(const AnsiString& message, TRunTime time, std::int32_t effect = EFF_CHAR_KEYWAIT)
        : text(message) {
        setUpEngine(engine);
        TMsgNode* head = engine.BeginRun(target, text, effect);
        core =
            std::make_unique<TRunCore>(engine, target, false, TRunCore::TSetup{time, true}, face);
        target.core = core.get();
        core->Begin(head, text, TRunMicros(0));
    }
    ~CoreRun() {
        core.reset();
        engine.EndRun();
    }
    // The face that is woken: at every moment something falls due, except that the wake after
    // due moment holdAt comes holdMs late.
    void wakeThrough(long long holdAtUs, long long holdUs) {
        TRunMicros::rep t = 0;
        bool held = false;
        for (int i = 0; i < 100 && core->State() != TRunState::rsFinished; ++i) {
            core->WakeAt(TRunMicros(t));
            ASSERT_TRUE(core->Settle());
            t = core->NextDue();
            if (!held && t >= holdAtUs) {
                t += holdUs;
                held = true;
            }
        }
    }
    // The face that is handed time: holdAt + hold at once, then a millisecond at a time.
    void handThrough(long long holdAtUs, long long holdUs) {
        core->Advance(TRunMicros(holdAtUs + holdUs));
        ASSERT_TRUE(core->Settle());
        for (int i = 0; i < 2000 && core->State() != TRunState::rsFinished; ++i) {
            core->Advance(milliseconds(1));
            ASSERT_TRUE(core->Settle());
        }
    }
};

struct StallCase {
    const char* name;
    TRunTime time;
    long long holdUs;
    long long gapUs; // from the character before the pause to the one after it
};

// "A<W3>B" in the character effects at 60 ms a character: A falls due at 60 ms, and B after A's
// wait, the pause and B's own wait: 60 + 300 + 60 ms later. A stall that holds A leaves that gap
// whole: the woken core measures the
// pause from when it begins, the core that is handed time goes through it on the schedule.
TEST(RunCoreTest, AStallDoesNotShortenThePauseAfterIt) {
    const StallCase cases[] = {
        {"woken, no stall", TRunTime::rtWoken, 0, 420000},
        {"woken, late within the slack: the pace is kept", TRunTime::rtWoken, 10000, 410000},
        {"woken, held 100 ms", TRunTime::rtWoken, 100000, 420000},
        {"woken, held 200 ms", TRunTime::rtWoken, 200000, 420000},
        {"handed time, no stall", TRunTime::rtGiven, 0, 420000},
        {"handed 100 ms at once", TRunTime::rtGiven, 100000, 420000},
        {"handed 200 ms at once", TRunTime::rtGiven, 200000, 420000},
    };
    for (const StallCase& c : cases) {
        SCOPED_TRACE(c.name);
        CoreRun run("A<W3>B", c.time);
        if (c.time == TRunTime::rtWoken)
            run.wakeThrough(60000, c.holdUs);
        else
            run.handThrough(60000, c.holdUs);
        ASSERT_EQ(run.core->State(), TRunState::rsFinished);
        ASSERT_EQ(run.target.shown.size(), 2u);
        EXPECT_EQ(run.target.shown[1] - run.target.shown[0], c.gapUs);
    }
}

// Characters: while the core keeps up, each falls due one wait after the one before, whatever
// the waking costs; after a stall the woken core starts the pace again rather than hurrying.
TEST(RunCoreTest, CharactersKeepThePaceAndAreNotHurriedAfterAStall) {
    struct Case {
        const char* name;
        long long holdUs;
        std::vector<TRunMicros::rep> shownUs;
    };
    const Case cases[] = {
        {"on time", 0, {60000, 120000, 180000}},
        {"late within the slack", 5000, {65000, 120000, 180000}},
        {"held 300 ms", 300000, {360000, 420000, 480000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreRun run("ABC", TRunTime::rtWoken);
        run.wakeThrough(60000, c.holdUs);
        EXPECT_EQ(run.target.shown, c.shownUs);
    }
}

TEST(RunCoreTest, AKeyWaitEndsWhenFKeyWaitingIsCleared) {
    for (TRunTime time : {TRunTime::rtWoken, TRunTime::rtGiven}) {
        CoreRun run("A<KEY>B", time, EFF_KEYWAIT);
        ASSERT_TRUE(run.core->Settle());
        ASSERT_EQ(run.core->State(), TRunState::rsKeyWait);
        EXPECT_TRUE(run.engine.FKeyWaiting);
        EXPECT_FALSE(run.core->KeyWaitCursor().IsEmpty());
        run.engine.FKeyWaiting = false; // as a host's click handler does
        ASSERT_TRUE(run.core->Settle());
        EXPECT_EQ(run.core->State(), TRunState::rsFinished);
        EXPECT_EQ(run.core->Backlog().back(), "AB");
        EXPECT_EQ(run.face.events,
                  (std::vector<TRunEvent::TKind>{TRunEvent::reKeyWait, TRunEvent::reFinished}));
    }
}

// The cursor and its blink are read as the run begins: turning the cursor off mid-run neither
// hides the cursor of the key wait in progress nor stops its blinking.
TEST(RunCoreTest, TheCursorIsReadOnceAtTheStart) {
    TMessageOut engine;
    engine.FShowKeyWaitChar = true;
    engine.FBlinkTime = 100;
    ClockedTarget target;
    QuietFace face;
    const AnsiString text("A<KEY>B");
    TMsgNode* head = engine.BeginRun(target, text, EFF_KEYWAIT);
    TRunCore core(engine, target, false, {TRunTime::rtGiven, false}, face);
    target.core = &core;
    core.Begin(head, text, TRunMicros(0));
    ASSERT_TRUE(core.Settle());
    ASSERT_EQ(core.State(), TRunState::rsKeyWait);
    engine.FShowKeyWaitChar = false;
    engine.FBlinkTime = 0;
    const std::size_t before = target.shown.size();
    EXPECT_EQ(core.NextDue(), 100000) << "the blink's next phase";
    core.Advance(milliseconds(100));
    ASSERT_TRUE(core.Settle());
    core.Advance(milliseconds(100));
    ASSERT_TRUE(core.Settle());
    EXPECT_EQ(target.shown.size(), before + 2) << "hidden, then shown again";
    core.Abandon();
    engine.EndRun();
}

// A face that names the kinds it follows is told of those nodes alone, in the order played;
// the core counts every node it plays, and tells of a timed wait's beginning only while asked.
TEST(RunCoreTest, AFaceIsToldOfTheKindsItFollowsAndTheCoreCountsEveryNode) {
    class FollowingFace final : public TRunFace {
    public:
        bool Reached(const TRunEvent& event) override {
            if (event.Kind == TRunEvent::rePlayed)
                kinds.push_back(event.Node->Kind);
            else if (event.Kind == TRunEvent::reWaitBegins)
                ++waitBegins;
            return true;
        }
        std::vector<std::int32_t> kinds;
        int waitBegins = 0;
    };
    struct Played {
        std::vector<std::int32_t> kinds;
        int waitBegins = 0;
        long long counted = 0;
    };
    const AnsiString text("A<B>B<W1>C#<C=clRed>D");
    auto play = [&](std::uint32_t kinds, bool waitBegins) {
        TMessageOut engine;
        setUpEngine(engine);
        ClockedTarget target;
        FollowingFace face;
        TMsgNode* head = engine.BeginRun(target, text, EFF_CHAR_KEYWAIT);
        TRunCore core(engine, target, false,
                      {.time = TRunTime::rtGiven, .played = true, .playedKinds = kinds}, face);
        target.core = &core;
        core.ReportWaitBegins(waitBegins);
        core.Begin(head, text, TRunMicros(0));
        core.Advance(std::chrono::seconds(10));
        EXPECT_TRUE(core.Settle());
        EXPECT_EQ(core.State(), TRunState::rsFinished);
        Played played{face.kinds, face.waitBegins, core.Played()};
        engine.EndRun();
        return played;
    };
    const Played all = play(~std::uint32_t{0}, true);
    ASSERT_GT(all.kinds.size(), 8u);
    EXPECT_EQ(all.counted, static_cast<long long>(all.kinds.size()));
    EXPECT_GT(all.waitBegins, 0);
    const std::uint32_t textAndColour = 1u << NODE_TEXT | 1u << NODE_COLOR;
    for (const auto& [kinds, waitBegins] :
         {std::pair{textAndColour, true}, std::pair{std::uint32_t{0}, false}}) {
        SCOPED_TRACE(kinds);
        const Played some = play(kinds, waitBegins);
        std::vector<std::int32_t> followed;
        for (const std::int32_t kind : all.kinds)
            if (kinds >> kind & 1u)
                followed.push_back(kind);
        EXPECT_EQ(some.kinds, followed);
        EXPECT_EQ(some.counted, all.counted);
        EXPECT_EQ(some.waitBegins, waitBegins ? all.waitBegins : 0);
    }
}

// What a face is told, a text node at a time.
struct Told {
    TRunEvent::TKind kind;
    std::int32_t nodeKind = -1, start = 0, length = 0;
    long long characters = 0;
    friend bool operator==(const Told&, const Told&) = default;
};
class LoggingFace final : public TRunFace {
public:
    bool Reached(const TRunEvent& event) override {
        if (event.Kind != TRunEvent::rePlayed || event.Node->Kind != NODE_TEXT ||
            event.PieceEnds.empty()) {
            const TMsgNode* n = event.Node;
            told.push_back({event.Kind, n ? n->Kind : -1, n ? n->Start : 0, n ? n->Length : 0,
                            event.Characters});
            return true;
        }
        ++runs;
        longest = std::max(longest, event.PieceEnds.size());
        // Each node of the run as it would have been told on its own.
        long long characters = 0;
        std::uint32_t from = 0;
        for (const std::uint32_t end : event.PieceEnds) {
            const std::int32_t start = event.Node->Start + static_cast<std::int32_t>(from);
            const std::int32_t length = static_cast<std::int32_t>(end - from);
            const long long own = CharacterCount(text->SubView(start, length), teShiftJis);
            told.push_back({TRunEvent::rePlayed, NODE_TEXT, start, length, own});
            characters += own;
            from = end;
        }
        EXPECT_EQ(from, static_cast<std::uint32_t>(event.Node->Length));
        EXPECT_EQ(characters, event.Characters);
        return true;
    }
    const AnsiString* text = nullptr;
    std::vector<Told> told;
    int runs = 0;
    std::size_t longest = 0;
};

// Text held in runs is told as the nodes one by one would have told it: every node's place and
// characters, in the same order among the other events (each run before anything played after
// it), a run breaking where the next node does not follow on in the message and after 64 nodes;
// and text held is told when the face asks.
TEST(RunCoreTest, TextToldInRunsIsTheTextToldNodeByNode) {
    // A run longer than 64 characters, bytes that are no character, a mark, tags between
    // characters, a break and a key wait.
    const AnsiString text(std::string(70, 'a') + "<B>bc\x81\xFF<@m>d<W1>e#\x93\xFA\x96\x7B<KEY>fg");
    // What a face that keeps the text follows: not the waits between characters, which, told
    // of, would end every run.
    const std::uint32_t followed = 1u << NODE_TEXT | 1u << NODE_BOLD | 1u << NODE_MARK |
                                   1u << NODE_LINE | 1u << NODE_NEWLINE | 1u << NODE_KEYWAIT;
    auto play = [&](bool inRuns, bool askMidway) {
        TMessageOut engine;
        setUpEngine(engine, 2000);
        ClockedTarget target;
        LoggingFace face;
        face.text = &text;
        TMsgNode* head = engine.BeginRun(target, text, EFF_CHAR_KEYWAIT);
        TRunCore core(engine, target, false,
                      {.time = TRunTime::rtGiven,
                       .played = true,
                       .playedKinds = followed,
                       .textInRuns = inRuns},
                      face);
        target.core = &core;
        // Told of, each wait's beginning would end a run.
        core.ReportWaitBegins(false);
        core.Begin(head, text, TRunMicros(0));
        if (askMidway) {
            // Five characters typed: held, until asked for.
            core.Advance(std::chrono::milliseconds(250));
            EXPECT_TRUE(core.Settle());
            const std::size_t before = face.told.size();
            EXPECT_TRUE(core.TellHeldText());
            EXPECT_GT(face.told.size(), before);
            EXPECT_EQ(face.runs, 1);
        }
        for (int i = 0; i < 100 && core.State() != TRunState::rsFinished; ++i) {
            engine.FKeyWaiting = false;
            core.Advance(std::chrono::seconds(10));
            EXPECT_TRUE(core.Settle());
        }
        EXPECT_EQ(core.State(), TRunState::rsFinished);
        engine.EndRun();
        return face;
    };
    const LoggingFace byNode = play(false, false);
    ASSERT_EQ(byNode.runs, 0);
    for (const bool askMidway : {false, true}) {
        SCOPED_TRACE(askMidway);
        const LoggingFace inRuns = play(true, askMidway);
        EXPECT_EQ(inRuns.told, byNode.told);
        EXPECT_EQ(inRuns.longest, 64u);
        EXPECT_LT(inRuns.runs, 12);
    }
}

// The core's own backlog keeps its order and its pages whether or not the face asks for text in
// runs, also told of nothing but the text: the newlines and the pages it keeps come between the
// characters as they were played, and it is whole at every moment it can be read.
TEST(RunCoreTest, ItsOwnBacklogIsTheSameWhenTheFaceAsksForRuns) {
    // Lines enough for more than a page.
    const AnsiString text("ab#cd#ef#gh#ij#kl#mn");
    auto play = [&](bool inRuns) {
        TMessageOut engine;
        setUpEngine(engine);
        ClockedTarget target;
        QuietFace face;
        TMsgNode* head = engine.BeginRun(target, text, EFF_CHAR_KEYWAIT);
        TRunCore core(engine, target, false,
                      {.time = TRunTime::rtGiven,
                       .backlog = true,
                       .played = true,
                       .playedKinds = 1u << NODE_TEXT,
                       .textInRuns = inRuns},
                      face);
        target.core = &core;
        core.ReportWaitBegins(false);
        core.Begin(head, text, TRunMicros(0));
        std::vector<std::vector<std::string>> seen;
        for (int i = 0; i < 100 && core.State() != TRunState::rsFinished; ++i) {
            engine.FKeyWaiting = false;
            core.Advance(std::chrono::milliseconds(60));
            EXPECT_TRUE(core.Settle());
            seen.push_back(core.Backlog());
        }
        engine.EndRun();
        return seen;
    };
    const std::vector<std::vector<std::string>> byNode = play(false);
    ASSERT_FALSE(byNode.empty());
    ASSERT_GT(byNode.back().size(), 1u);
    EXPECT_EQ(byNode.back()[0].substr(0, 6), "ab\ncd\n");
    EXPECT_EQ(play(true), byNode);
}

} // namespace
