#pragma once
// What a player's event handler does to its player while it runs in the middle of playback.
//
// The calls that would play on (press, skip, skipToEnd, advance) are queued here and carried out by
// the player once the handler has returned, so that answering every event from its handler never
// nests one run inside another. And a player that its handler destroys says so here, so that
// the code that called the handler returns without touching it.
#include <chrono>
#include <exception>
#include <utility>
#include <vector>

namespace msgview {

class HandlerCalls {
public:
    enum class Kind { Press, Skip, SkipToEnd, Advance };
    struct Call {
        Kind kind;
        std::chrono::microseconds elapsed; // Advance: at least 0
    };

    // Whether a handler is running, so that a call is to be queued rather than carried out.
    bool inHandler() const { return inHandler_; }
    void queue(Call call) { queued_.push_back(call); }
    // The calls queued, in the order they were made; none remain queued.
    std::vector<Call> take() {
        std::vector<Call> calls;
        calls.swap(queued_);
        return calls;
    }
    void drop() { queued_.clear(); }

    // Runs handler(). Returns false when the player was destroyed inside it: this object is
    // then gone too, and the caller must return at once. An exception from the handler passes
    // through and drops the calls it queued.
    template <class Handler> bool dispatch(Handler&& handler) {
        bool destroyed = false;
        {
            const Scope scope(*this, destroyed);
            std::forward<Handler>(handler)();
        }
        return !destroyed;
    }

    // For the player's destructor: a handler running now has destroyed it.
    void playerDestroyed() {
        if (destroyed_)
            *destroyed_ = true;
    }

    // Held by code that plays on and so may run handlers: destroyed is set when one of them
    // destroys the player, and then this object is gone. A flag on the stack rather than a
    // shared one costs a frame no atomic counting.
    class Watch {
    public:
// The flag's address stays behind only when a handler destroyed the player, and with it the
// object that holds the address; GCC cannot tell, where a watch is nested in another.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        Watch(HandlerCalls& calls, bool& destroyed)
            : calls_(calls), destroyed_(destroyed), outer_(calls.destroyed_) {
            calls.destroyed_ = &destroyed;
        }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        ~Watch() {
            if (destroyed_) {
                if (outer_)
                    *outer_ = true;
                return;
            }
            calls_.destroyed_ = outer_;
        }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        HandlerCalls& calls_;
        bool& destroyed_;
        bool* const outer_;
    };

private:
    // A handler running: calls are queued, its destroying the player is watched for, and an
    // exception from it drops what it queued.
    class Scope {
    public:
        Scope(HandlerCalls& calls, bool& destroyed)
            : watch_(calls, destroyed), calls_(calls), destroyed_(destroyed),
              outerInHandler_(calls.inHandler_), exceptions_(std::uncaught_exceptions()) {
            calls.inHandler_ = true;
        }
        ~Scope() {
            // calls_ is gone then; the watch tells a dispatch around this one.
            if (destroyed_)
                return;
            calls_.inHandler_ = outerInHandler_;
            if (std::uncaught_exceptions() > exceptions_)
                calls_.drop();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const Watch watch_;
        HandlerCalls& calls_;
        bool& destroyed_;
        const bool outerInHandler_;
        const int exceptions_;
    };

    bool inHandler_ = false;
    bool* destroyed_ = nullptr;
    std::vector<Call> queued_;
};

} // namespace msgview
