#pragma once
// The run core: one object that carries a run of a TMessageOut from its first node to its end,
// the same for every face. It walks the display list, keeps the timed waits on the one pace
// rule (WaitPace.h), holds key waits and blinks their cursor, hurries, skips and answers key
// waits by itself in the auto mode, reports events and keeps the backlog, all on a clock its
// face gives it. It reads no clock and enters no event loop: a face decides where time and
// input come from and nothing else (the blocking Execute in desktop/BlockingPlayback.cpp, the
// frame-driven player in player/Player.cpp).
//
// What the run plays is read once, at Begin: the engine's fields as they stand then (the cursor,
// its blink, the speeds), so a host that changes them mid-run changes the next run.
//
// The engine's own controls stay the engine's: FKeyWaiting (a key wait in progress; a host that
// clears it answers the wait) and FWaitEnabled (false while the button is held: a timed wait that
// begins then passes at once; one already running is not shortened).
#include "engine/MsgView3.h"
#include "engine/RunClock.h"
#include "engine/WaitPace.h"
#include "platform/Rect.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a run tells its face as playback reaches it.
struct TRunEvent {
    enum TKind {
        reWaitBegins, // a timed wait begins; the hold (FWaitEnabled) is read after this returns
        reKeyWait,    // a key wait begins; Where: its cursor's rectangle
        reCleared,    // the box went back to the background for a new page
        reScrolled,   // the text moved up by one line
        reMark,       // "<@name>"; Name: the name as UTF-8
        reFinished,   // the list has been played to its end
        // Only when the setup asks: Node has just been played (drawn, its font or line set),
        // before anything else it brings (its key wait, its mark) is reported. Text the run
        // holds (TSetup::textInRuns) is reported later, before anything played after it.
        rePlayed,
    };
    TKind Kind;
    TRect Where{};
    // Valid while the event is being reported: a view, so that the events of every node cost
    // no string.
    std::string_view Name{};
    const TMsgNode* Node = nullptr;
    // rePlayed of a text node: the characters it showed, counted once for every listener.
    long long Characters = 0;
    // rePlayed of text held in a run: Node stands for text nodes that followed each other in
    // the message, its Start and Length covering them all, its other fields 0; these are where
    // each of them ended, as byte offsets from Node's Start, in order. Empty otherwise.
    std::span<const std::uint32_t> PieceEnds{};
};

// A face, as the core sees it.
class TRunFace {
public:
    virtual ~TRunFace() = default;
    // Called as the run reaches event, from inside Settle. Returns false to stop the run where
    // it stands: Settle then returns false at once and touches nothing (the face may have been
    // destroyed, or the application be quitting). The face may call the core's Press, Skip,
    // Advance and WakeAt from here; they only change state, which the walk then follows.
    virtual bool Reached(const TRunEvent& event) = 0;
    // In a run that is followed without drawing (TSetup::draw false), called with every node
    // once it has been played: the canvas's font then is the one the node leaves in force.
    virtual void Followed(const TMsgNode& /*node*/) {}
};

// A list laid out while it plays (GrowingLayout.h): the core has more of it laid before it
// plays a node that the layout may still change, and lays ahead as the run begins and while the
// reader holds a key wait, so that the frames that type the text after them need lay nothing.
class TListSource {
public:
    virtual ~TListSource() = default;
    // The first node that is not final yet; null once the whole list is laid. It moves only
    // in LayMore and LayAhead, so the run reads it again only after them.
    virtual const TMsgNode* Unfinished() const = 0;
    // Lays the least that moves Unfinished on (a line), as the run has reached it. False when
    // it could not: the run then ends before Unfinished, and the source is not asked again.
    virtual bool LayMore() = 0;
    // Lays a page's depth more, in a moment the run has nothing else to do. False as LayMore;
    // Unfinished then stays where the failed piece began, where the run ends.
    virtual bool LayAhead() { return LayMore(); }
};

enum class TRunState {
    rsPlaying,   // more is due at once
    rsTimedWait, // in a pause or between characters
    rsKeyWait,   // until the key wait is answered
    rsFinished,  // the list has been played to its end
};

// Where the core's time comes from.
enum class TRunTime {
    // The face hands over stretches of time, which the run goes through: what falls due inside
    // one happens at the moment it falls due (the frame-driven player).
    rtGiven,
    // The face wakes the core at moments of its clock: what fell due before then happens at the
    // moment it wakes (the blocking Execute, woken by the system).
    rtWoken,
};

class TRunCore {
public:
    struct TSetup {
        TRunTime time = TRunTime::rtWoken;
        bool backlog = false; // keep the backlog
        // False: the run is followed, not shown (the message checker). The nodes change the
        // font, the line heights and the position as playing them does, nothing is drawn, no
        // node asks for a wait and the face's Followed sees each node; the events are the
        // same.
        bool draw = true;
        bool played = false; // report the nodes played (rePlayed)
        // With played: the kinds of node reported, a bit each (1 << kind). Every node played is
        // counted (Played) whether it is reported or not.
        std::uint32_t playedKinds = ~std::uint32_t{0};
        // With text nodes reported: the text nodes played one after another, each beginning
        // where the one before ended in the message, are held and reported as one (see
        // PieceEnds), before the run reports anything else and when the face asks
        // (TellHeldText); a face that reads of text only its place in the message and its
        // characters then hears from the core once a run of text instead of once a character.
        // Not with backlog, which is kept a node at a time.
        bool textInRuns = false;
    };

    // A run on target, whose canvas the engine measures and draws on; with planes, the scroll
    // planes of the engine's run. The engine, the target and the face must outlive the core.
    TRunCore(TMessageOut& engine, TDrawTarget& target, bool planes, TSetup setup, TRunFace& face);
    ~TRunCore();
    TRunCore(const TRunCore&) = delete;
    TRunCore& operator=(const TRunCore&) = delete;

    // Takes the list from head (laid out by BeginRun), which the core plays and frees node by
    // node, and starts it at now: the speed, the line top and the outline as a run starts, and
    // the pace started again. Nothing is drawn before the next Settle. The text must outlive the
    // core. With a source, the list from head grows as the run reaches its end (the source must
    // outlive the run's walk).
    void Begin(TMsgNode* head, const AnsiString& text, TRunMicros now,
               TListSource* source = nullptr);
    // For a node played on its own: the run is the wait that node asks for, begun at now.
    void BeginWait(const TPlayRequest& request, const TMsgNode& node, TRunMicros now);

    // Time. rtGiven: elapsed more time (negative counts as 0) that the run goes through at the
    // next Settle. rtWoken: the clock reads now (never earlier than before). Neither plays.
    void Advance(TRunMicros elapsed) {
        now_ = SaturatingAdd(now_, std::max<TRunMicros::rep>(elapsed.count(), 0));
    }
    void WakeAt(TRunMicros now);
    // Carries out everything due by now: nodes, the end of timed waits, answered key waits, the
    // auto mode and the cursor's blink. Returns false when the face stopped the run.
    bool Settle();
    // When something next falls due on the clock: now while playing, a wait's deadline, the
    // next blink or the auto mode's answer; RunForever when only a press can move the run.
    TRunMicros::rep NextDue() const;

    // Input, whatever the state; none of them plays (the next Settle does).
    // Answers a key wait and ends the hold, as a click does; nothing in any other state.
    void Press();
    // Everything up to the next key wait (or the end) at once; nothing in a key wait.
    void Skip();
    // The auto mode answers a key wait fixed + perCharacter × the characters shown since the
    // last one after it began. Turning it on or off counts for the key wait in progress; a new
    // delay counts from the next key wait, or from the next SetAuto.
    void SetAuto(bool on);
    void SetAutoDelay(TRunMicros fixed, TRunMicros perCharacter);
    // Waits that begin from now on last their length divided by factor; 0 or less: no time.
    void SetSpeed(double factor) { speed_ = factor; }
    // The run stops where it stands (a quitting application): a key wait's cursor is erased.
    void Abandon();

    // Where a run rests between two calls of its face: enough, with the nodes played before,
    // to carry on from there in another run of the same list (a saved game).
    struct TRest {
        TRunState state = TRunState::rsFinished;
        TRunMicros::rep now = 0;
        TRunMicros::rep clock = 0;
        TRunMicros::rep waitDeadline = 0; // rsTimedWait: when it ends
        TRunMicros::rep keyWaitStart = 0; // rsKeyWait: when it began, for the blink and auto
        long long charactersSinceKeyWait = 0;
    };
    // The text held is reported first.
    TRest Rest() {
        TellHeldText();
        return {state_, now_, clock_, waitDeadline_, keyWaitStart_, charactersSinceKeyWait_};
    }
    // Takes rest's times, the run having been played to the same node and into the same kind
    // of wait: the wait ends when it did, the pace runs on from it, the cursor blinks in its
    // phase and the auto mode counts from the key wait's beginning.
    void Resume(const TRest& rest);

    TRunState State() const { return state_; }
    // The nodes played since Begin; while rePlayed is reported, the node reported included
    // (and, for text held, those played after it).
    long long Played() const { return playedNodes_; }
    // Reports the text held (TSetup::textInRuns) now, for a face about to read what it was told
    // of it; returns what the face's Reached did. What the run holds when it goes or begins
    // again (its text may have gone) is not reported; Resume reports it first.
    bool TellHeldText() { return heldCount_ == 0 || tellHeld(); }
    // Whether a timed wait's beginning is reported (reWaitBegins): as the core is made, it is.
    // A face that only sometimes reads the hold asks for it only then.
    void ReportWaitBegins(bool on) { reportWaitBegins_ = on; }
    // The moment the node being played fell due, on the face's clock.
    TRunMicros::rep Clock() const { return clock_; }
    // During a key wait, where its cursor stands, shown or not; empty otherwise.
    TRect KeyWaitCursor() const { return state_ == TRunState::rsKeyWait ? cursorRect_ : TRect{}; }
    // What has been shown, one entry a page (one a line with the scroll planes), tags removed,
    // '\n' between lines, UTF-8; kept only when the setup asks.
    const std::vector<std::string>& Backlog() const { return backlog_; }

private:
    bool walk();
    void layAhead();
    bool record(const TMsgNode& played);
    // Tells the face of event, after the text held.
    bool tell(const TRunEvent& event) { return TellHeldText() && face_.Reached(event); }
    // text, just played, is held: with the text held before it when it follows on from it.
    bool hold(const TMsgNode& text) {
        if (heldCount_ != 0 && (text.Start != heldEnd_ || heldCount_ == HeldMost) && !tellHeld())
            return false;
        if (heldCount_ == 0)
            heldStart_ = text.Start;
        heldEnd_ = text.Start + text.Length;
        heldEnds_[heldCount_++] = static_cast<std::uint32_t>(heldEnd_ - heldStart_);
        return true;
    }
    bool tellHeld();
    void newBacklogEntry();
    bool beginTimedWait(std::int32_t ms);
    bool beginKeyWait(const TMsgNode& node);
    void endKeyWait();
    void armAuto();
    void blink();
    bool finish();
    // A played node is kept until a batch of them goes back to the pool together.
    void keepPlayed(TMsgNode* node);
    void givePlayedBack();
    // The moment something that fell due at due happened: then, when the run goes through its
    // time; when it was woken otherwise.
    TRunMicros::rep happened(TRunMicros::rep due) const;
    std::string utf8Of(const TMsgNode& node) const;
    long long charactersIn(const TMsgNode& node) const;
    // Whether a node of kind is reported as played (rePlayed).
    bool reports(std::int32_t kind) const {
        return static_cast<std::uint32_t>(kind) >= 32 ? setup_.played
                                                      : (reportedKinds_ >> kind & 1u) != 0;
    }
    // Whether record has anything to do for a node of kind: the waits between characters, as
    // most nodes a message plays, mostly have not.
    bool recorded(std::int32_t kind) const {
        return static_cast<std::uint32_t>(kind) >= 32 || (recordedKinds_ >> kind & 1u) != 0;
    }

    TMessageOut& engine_;
    TDrawTarget& target_;
    const bool planes_;
    const TSetup setup_;
    TRunFace& face_;
    // Of the kinds below 32, a bit each: those reported as played, and those record keeps
    // something of.
    const std::uint32_t reportedKinds_;
    const std::uint32_t recordedKinds_;
    const bool holdsText_;

    // The text held: from heldStart_ up to heldEnd_ (1-based), in heldCount_ nodes, where each
    // ended as an offset from heldStart_. Reported once a run's worth at the most, so what is
    // held never grows with the message.
    static constexpr int HeldMost = 64;
    std::int32_t heldStart_ = 0;
    std::int32_t heldEnd_ = 0;
    int heldCount_ = 0;
    std::uint32_t heldEnds_[HeldMost]{};

    TMsgNode* node_ = nullptr; // the next node to play; the list from here on is ours
    // Played nodes not given back yet, in the order played.
    TMsgNode* played_ = nullptr;
    TMsgNode** playedEnd_ = &played_;
    int playedCount_ = 0;
    long long playedNodes_ = 0;
    bool reportWaitBegins_ = true;
    const AnsiString* text_ = nullptr;
    TListSource* source_ = nullptr;
    const TMsgNode* unfinished_ = nullptr; // the source's Unfinished, as last read
    TRunState state_ = TRunState::rsFinished;
    TRunMicros::rep now_ = 0;   // the face's clock
    TRunMicros::rep clock_ = 0; // the moment the node being played fell due
    TRunMicros::rep waitDeadline_ = 0;
    bool skipping_ = false;
    double speed_ = 1.0;

    // Read once at Begin.
    bool cursor_ = false;
    TRunMicros::rep blinkUs_ = 0;

    // The key wait in progress: a copy of its node (played nodes are freed), when it began,
    // whether its cursor is drawn, and where it stands.
    TMsgNode keyNode_{};
    TRunMicros::rep keyWaitStart_ = 0;
    bool cursorShown_ = false;
    TRect cursorRect_;
    long long charactersSinceKeyWait_ = 0;
    // The key wait in progress has been through a Settle that found it unanswered (an idle
    // frame follows), and whether the list has been laid ahead in it.
    bool keyWaitSettled_ = false;
    bool keyWaitLaidAhead_ = false;
    // Whether the auto mode answers the key wait in progress, and when: a flag of its own, since
    // the clock may saturate at any value, the largest included.
    bool autoOn_ = false;
    TRunMicros autoFixed_{1'500'000};
    TRunMicros autoPerCharacter_{0};
    bool autoArmed_ = false;
    TRunMicros::rep autoDeadline_ = 0;

    std::vector<std::string> backlog_;
};
