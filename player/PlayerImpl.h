#pragma once
// The player's state behind its interface: the engine, the host's target, the run core it
// drives as the core's face, and what follows the run for the host (text events, history).
// Shared by the files that make up the player (Player.cpp, SavedPosition.cpp).
#include "player/Player.h"

#include "engine/MessageTokens.h"
#include "engine/MsgView3.h"
#include "engine/PagedList.h"
#include "engine/RunClock.h"
#include "engine/RunCore.h"
#include "platform/TextEncoding.h"
#include "player/Backlog.h"
#include "player/ErrorText.h"
#include "player/HandlerCalls.h"
#include "player/History.h"
#include "player/HostTarget.h"
#include "player/StraightAlpha.h"
#include "player/TextEvents.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace msgview {

using Micros = std::chrono::microseconds;

inline Rect toRect(const TRect& r) {
    return {r.Left, r.Top, r.Width(), r.Height()};
}

// The host's own handler ran out of memory: that exception is the host's and reaches the caller
// as it was thrown, while the player's own lack of memory is told the way each call tells a
// failure.
struct HandlerOutOfMemory {
    std::exception_ptr thrown;
};

struct Player::Impl : TRunFace {
    Player& player;
    TMessageOut engine;
    PixelBuffer buffer;
    Rect box;
    std::unique_ptr<StraightMirror> mirror; // for a straight-alpha target only
    std::unique_ptr<HostTarget> target;
    AnsiString text;
    // The font the message starts in, for fontInUse.
    TFont startFont;
    std::unique_ptr<TRunCore> core;
    // The layout of the run's list as it plays; none for a list laid in one go.
    std::unique_ptr<TPagedList> paged;
    // Runs dropped by a start from inside an event handler: their walk is still on the stack,
    // so they are freed once it has returned.
    std::vector<std::unique_ptr<TRunCore>> retired;
    // Set when start failed or nothing was started: the state is Idle.
    bool idle = true;
    // The run ran out of memory part way through a call that plays on: it is over, as if it
    // had finished (Player::advance); reported once the host has been told it finished.
    bool ranOut = false;
    bool ranOutReported = false;
    // setOptions ran out of memory: the options are not what the host set, so starts fail
    // until it is called again.
    bool optionsLost = false;
    // skipToEnd is under way: every key wait is answered and every stretch skipped until the
    // run ends.
    bool toEnd = false;
    // While a saved position is replayed (SavedPosition.cpp): the node whose wait the run rests
    // in. The host sees no event of the replay, every wait before then passes and every key
    // wait is answered.
    long long replayTo = -1;
    HandlerCalls handlerCalls;
    TextEvents textEvents;
    History history;
    Backlog backlog;

    explicit Impl(Player& owner) : player(owner) { engine.UseOwnLineHeights(); }
    ~Impl() override {
        // Goes with the player: nothing of it is made into strings for no one, and nothing is
        // kept for a walk on the stack, which its handler's destroying the player has stopped.
        history.clear();
        abandonRun();
    }

    // Gives back the list and the run's resources; the pixels stay as they are.
    void dropRun() {
        catchUp();
        if (handlerCalls.inHandler()) {
            if (core)
                retired.push_back(std::move(core));
        } else {
            retired.clear();
            core.reset();
        }
        // A retired run's walk asks its list for nothing more once its face has stopped it.
        paged.reset();
        backlog.clear();
        // The history outlives the run, its places in the text do not.
        history.makeStrings(text);
        engine.EndRun();
        ranOut = ranOutReported = false;
    }

    // dropRun for a start or a resume that ran out of memory, needing none itself: the state is
    // Idle. What the history has not made into strings yet stays, as places in the text, which
    // stays too until a start has made them. A run whose walk is on the stack (a start from a
    // handler) stays until the next start, stopped by idle.
    void abandonRun() noexcept {
        idle = true;
        toEnd = false;
        replayTo = -1;
        ranOut = ranOutReported = false;
        handlerCalls.drop();
        if (!handlerCalls.inHandler()) {
            retired.clear();
            core.reset();
        }
        paged.reset();
        backlog.clear();
        engine.EndRun();
    }

    // A call that plays on (advance, press, skip, skipToEnd), with the host's handlers that it
    // runs: lack of memory on the way ends the run as if it had finished. The host's own
    // exceptions pass, as do those of a handler that destroyed the player, which is not touched
    // again then.
    template <class Play> void playOn(Play&& play) {
        bool destroyed = false;
        {
            const HandlerCalls::Watch watch(handlerCalls, destroyed);
            try {
                std::forward<Play>(play)();
            } catch (const HandlerOutOfMemory& host) {
                std::rethrow_exception(host.thrown);
            } catch (const std::bad_alloc&) {
                if (destroyed)
                    return;
                ranOutOfMemory();
            }
        }
        if (!destroyed && ranOut && !ranOutReported && !handlerCalls.inHandler())
            reportRanOut();
    }

    // The run stops where it stands; it is told finished once no handler runs.
    void ranOutOfMemory() noexcept {
        ranOut = true;
        toEnd = false;
        handlerCalls.drop();
    }

    // The end of a run that ran out of memory, as a run that finishes ends: its resources go and
    // the host has a Finished event that says why. What the step cut short drew may not have
    // been shown: the whole target is, which needs no memory (ChangedRects). An event that runs
    // out of memory itself is not sent.
    void reportRanOut() {
        ranOutReported = true;
        engine.EndRun();
        if (target)
            target->Refresh(target->Whole());
        try {
            notify(Event::Type::Finished, OutOfMemoryText);
        } catch (const HandlerOutOfMemory& host) {
            std::rethrow_exception(host.thrown);
        } catch (const std::bad_alloc&) {
        }
    }

    bool Reached(const TRunEvent& event) override {
        // A run that ran out of memory, or one that a start which ran out of memory could not
        // let go of, plays nothing more; the text it showed and held is still kept.
        if ((ranOut || idle) && event.Kind != TRunEvent::rePlayed)
            return false;
        // A wait's beginning is reported only while a saved position is replayed. The hold is
        // read once this returns: only the wait saved in is kept.
        if (event.Kind == TRunEvent::reWaitBegins) {
            if (replayTo >= 0)
                engine.FWaitEnabled = core->Played() == replayTo;
            return true;
        }
        const TRunCore* const run = core.get();
        // A run that a handler replaced by starting another is not touched again, nor one that
        // ran out of memory in a call from the handler.
        return reported(event) && core.get() == run && !ranOut && !idle;
    }

    // Whether the history, the text events or the backlog do anything with a node of kind.
    static constexpr bool followed(std::int32_t kind) {
        return History::follows(kind) || TextEvents::follows(kind) || Backlog::follows(kind);
    }
    // The kinds of node followed, as the run core is told which to report as played: waits,
    // speeds and styles, most of what a message plays between its characters, are only counted.
    static constexpr std::uint32_t followedKinds() {
        std::uint32_t kinds = 0;
        for (std::int32_t kind = 0; kind < 32; ++kind)
            if (followed(kind))
                kinds |= std::uint32_t{1} << kind;
        return kinds;
    }

    // The events Reached leaves: what the host is told, and the nodes followed.
    bool reported(const TRunEvent& event) {
        switch (event.Kind) {
        case TRunEvent::reWaitBegins:
            break;
        case TRunEvent::reKeyWait:
            if (replayTo >= 0 && core->Played() < replayTo)
                engine.FKeyWaiting = false;
            return notify(Event::Type::KeyWait, {}, toRect(event.Where));
        case TRunEvent::reCleared:
            return notify(Event::Type::PageCleared);
        case TRunEvent::reScrolled:
            return notify(Event::Type::Scrolled, {}, box);
        case TRunEvent::reMark: {
            Event mark{Event::Type::Mark, std::string(event.Name), textEvents.markPlace(), {}};
            mark.index = textEvents.markIndex();
            return notify(std::move(mark));
        }
        case TRunEvent::reFinished: {
            std::vector<Event> seen;
            textEvents.finished(engine, seen);
            engine.EndRun();
            // A list whose layout ran out of memory ends where it could not be laid.
            return notifyAll(seen) &&
                   notify(Event::Type::Finished,
                          paged && paged->RanOutOfMemory() ? OutOfMemoryText : "");
        }
        case TRunEvent::rePlayed:
            return playedNode(event);
        }
        return true;
    }

    // A played node, or a run of text the core held, to the history, the text events (reported
    // at once) and the backlog. Returns false as notify does.
    bool playedNode(const TRunEvent& event) {
        const TMsgNode& node = *event.Node;
        if (node.Kind != NODE_TEXT)
            return follow(node, 0, false);
        // Nothing shown: nothing to follow.
        if (node.Length <= 0)
            return true;
        const std::string_view bytes = text.SubView(node.Start, node.Length);
        if (event.PieceEnds.size() <= 1)
            return follow(node, event.Characters, ConvertsCleanly(bytes, engine.FEncoding));
        // Nodes that each convert cleanly are one piece in the history and the backlog, as
        // they would have joined them one after another.
        if (EachConvertsCleanly(bytes, event.PieceEnds, engine.FEncoding))
            return follow(node, event.Characters, true);
        std::uint32_t from = 0;
        for (const std::uint32_t end : event.PieceEnds) {
            TMsgNode piece = node;
            piece.Start = node.Start + static_cast<std::int32_t>(from);
            piece.Length = static_cast<std::int32_t>(end - from);
            from = end;
            if (piece.Length <= 0)
                continue;
            const std::string_view own = text.SubView(piece.Start, piece.Length);
            if (!follow(piece, CharacterCount(own, engine.FEncoding),
                        ConvertsCleanly(own, engine.FEncoding)))
                return false;
        }
        return true;
    }

    // node to each of the history, the text events and the backlog that follows its kind; for
    // text, characters shown and whether its bytes convert cleanly.
    bool follow(const TMsgNode& node, long long characters, bool clean) {
        if (History::follows(node.Kind))
            history.played(node, clean, text);
        if (TextEvents::follows(node.Kind)) {
            std::vector<Event> seen;
            textEvents.played(node, characters, text, engine, *target->Canvas(), seen);
            if (!seen.empty() && !notifyAll(seen))
                return false;
        }
        // After the node's events, as the run kept it: their handlers see the backlog before
        // the node.
        if (Backlog::follows(node.Kind))
            backlog.played(node, clean);
        return true;
    }

    // The text the run holds is told now, before what it was told of is read.
    void catchUp() {
        if (core)
            core->TellHeldText();
    }

    // One step of skipToEnd: a key wait answered as the host's own press would (the hurry
    // aside), anything else skipped to the next key wait or the end.
    void skipOn() {
        if (core->State() == TRunState::rsKeyWait)
            engine.FKeyWaiting = false;
        else
            core->Skip();
    }

    // A straight-alpha host sees at once what a premultiplied one does: a cleared page too.
    void writeBack() {
        if (mirror && target)
            target->takePending();
    }

    // Runs the host's handler, then the calls it made. Returns false when it destroyed the
    // player.
    bool notify(Event::Type type, std::string name = {}, Rect where = {}) {
        return notify(Event{type, std::move(name), where, {}});
    }

    // Stops at the first event whose handler destroyed the player or started another message.
    bool notifyAll(std::vector<Event>& events) {
        const TRunCore* const run = core.get();
        for (Event& e : events)
            if (!notify(std::move(e)) || core.get() != run || ranOut)
                return false;
        return true;
    }

    bool notify(Event event) {
        if (!player.onEvent_ || replayTo >= 0)
            return true;
        writeBack();
        // A copy runs, so that the handler may replace itself or destroy the player.
        const std::function<void(const Event&)> handler = player.onEvent_;
        event.time = Micros(core->Clock());
        try {
            if (!handlerCalls.dispatch([&] { handler(event); }))
                return false;
        } catch (const std::bad_alloc&) {
            // The handler's own: the player's calls from inside it tell theirs another way.
            throw HandlerOutOfMemory{std::current_exception()};
        }
        // A start from the handler has dropped the calls before it, and this run.
        for (const HandlerCalls::Call& call : handlerCalls.take()) {
            switch (call.kind) {
            case HandlerCalls::Kind::Press:
                core->Press();
                break;
            case HandlerCalls::Kind::Skip:
                core->Skip();
                break;
            case HandlerCalls::Kind::SkipToEnd:
                toEnd = true;
                skipOn();
                break;
            case HandlerCalls::Kind::Advance:
                core->Advance(call.elapsed);
                break;
            }
        }
        return true;
    }
};

} // namespace msgview
