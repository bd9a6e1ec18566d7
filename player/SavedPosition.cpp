// Saving and resuming: a run is deterministic, so the position is the count of steps played
// and the times of the wait it rests in. Resuming plays the same message again, every wait
// passing and every key wait answered and nothing reported, up to that step, whose wait it then
// takes over with the saved times. The picture is the one those steps drew.
#include "player/PlayerImpl.h"

#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace msgview {

namespace {

// FNV-1a, 64 bits: stable across builds and machines, which a saved game needs.
class Digest {
public:
    void add(std::string_view bytes) {
        for (const char c : bytes) {
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 0x100000001b3ull;
        }
    }
    void add(long long v) { add(std::to_string(v) + ';'); }
    void add(double v) { add(static_cast<long long>(v * 1e6)); }
    void add(const Color& c) {
        add(static_cast<long long>(c.r));
        add(static_cast<long long>(c.g));
        add(static_cast<long long>(c.b));
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::uint64_t messageDigest(std::string_view message) {
    Digest d;
    d.add(message);
    return d.value();
}

// An option added after positions were first saved enters the digest only when it is set, under
// its own number, so that a position a game saved before the option existed still resumes.
void addWhenSet(Digest& d, long long number, long long value) {
    if (value == 0)
        return;
    d.add(number);
    d.add(value);
}

// Every option that changes the layout, the drawing or the time, and the box. A field added to
// Options belongs here too: in the list below, through addWhenSet with the next free number.
// Not historyLines: it changes what the history keeps, not what is played.
std::uint64_t settingsDigest(const Options& o, const Rect& box) {
    Digest d;
    for (const long long v : {static_cast<long long>(o.effect),
                              static_cast<long long>(o.encoding),
                              static_cast<long long>(o.font.size),
                              static_cast<long long>(o.font.bold),
                              static_cast<long long>(o.font.italic),
                              static_cast<long long>(o.shadow),
                              static_cast<long long>(o.lineBreakKeyWait),
                              static_cast<long long>(o.lastKeyWait),
                              static_cast<long long>(o.cursor),
                              static_cast<long long>(o.blinkMs),
                              static_cast<long long>(o.fastMs),
                              static_cast<long long>(o.normalMs),
                              static_cast<long long>(o.slowMs),
                              static_cast<long long>(o.startMs),
                              static_cast<long long>(o.antialias),
                              static_cast<long long>(o.lineBreak),
                              static_cast<long long>(o.ruby),
                              static_cast<long long>(o.outline),
                              static_cast<long long>(o.outlineWidth),
                              static_cast<long long>(o.punctuationPause),
                              static_cast<long long>(o.shortPauseMs),
                              static_cast<long long>(o.longPauseMs),
                              static_cast<long long>(o.tagWaits),
                              static_cast<long long>(o.escapes),
                              static_cast<long long>(o.textEvents),
                              static_cast<long long>(o.hangingPunctuation),
                              static_cast<long long>(o.punctuationSpacing),
                              static_cast<long long>(o.latinSpacing),
                              static_cast<long long>(o.justify),
                              static_cast<long long>(box.x),
                              static_cast<long long>(box.y),
                              static_cast<long long>(box.width),
                              static_cast<long long>(box.height)})
        d.add(v);
    d.add(o.font.family + '\0' + o.font.file + '\0' + o.cursorText + '\0');
    d.add(o.font.color);
    d.add(o.shadowColor);
    d.add(o.outlineColor);
    addWhenSet(d, 1, o.bookRuby);
    addWhenSet(d, 2, o.vertical);
    addWhenSet(d, 3, o.digitsAcross);
    addWhenSet(d, 4, o.emphasis);
    return d.value();
}

// The target's pixels as they were, put back on demand, and when an exception leaves first.
class KeptPixels {
public:
    explicit KeptPixels(const PixelBuffer& target)
        : target_(target), rowBytes_(static_cast<std::size_t>(target.width) * 4),
          pixels_(rowBytes_ * static_cast<std::size_t>(target.height)),
          exceptions_(std::uncaught_exceptions()) {
        for (int y = 0; y < target_.height; ++y)
            std::memcpy(pixels_.data() + rowBytes_ * static_cast<std::size_t>(y), row(y),
                        rowBytes_);
    }
    ~KeptPixels() {
        if (std::uncaught_exceptions() > exceptions_)
            restore();
    }
    KeptPixels(const KeptPixels&) = delete;
    KeptPixels& operator=(const KeptPixels&) = delete;

    void restore() const {
        for (int y = 0; y < target_.height; ++y)
            std::memcpy(row(y), pixels_.data() + rowBytes_ * static_cast<std::size_t>(y),
                        rowBytes_);
    }

private:
    std::uint8_t* row(int y) const {
        return target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.stride;
    }

    const PixelBuffer& target_;
    const std::size_t rowBytes_;
    std::vector<std::uint8_t> pixels_;
    const int exceptions_;
};

TRunState runStateOf(std::int32_t state) {
    switch (static_cast<State>(state)) {
    case State::TimedWait:
        return TRunState::rsTimedWait;
    case State::KeyWait:
        return TRunState::rsKeyWait;
    default:
        return TRunState::rsFinished;
    }
}

} // namespace

SavedPosition Player::save() const {
    const Impl& p = *impl_;
    const State s = state();
    // A run that ran out of memory rests nowhere its message reaches.
    if (p.handlerCalls.inHandler() || s == State::Idle || s == State::Playing || p.ranOut)
        return {};
    const TRunCore::TRest rest = p.core->Rest();
    SavedPosition position;
    position.version = SavedPosition::CurrentVersion;
    position.message = messageDigest(p.text.view());
    try {
        position.settings = settingsDigest(options_, p.box);
    } catch (const std::bad_alloc&) {
        return {};
    }
    position.nodes = p.core->Played();
    position.state = static_cast<std::int32_t>(s);
    position.now = rest.now;
    position.clock = rest.clock;
    // Only the wait it rests in has times; the others' stay 0, so equal rests compare equal.
    position.waitDeadline = s == State::TimedWait ? rest.waitDeadline : 0;
    position.keyWaitStart = s == State::KeyWait ? rest.keyWaitStart : 0;
    position.charactersSinceKeyWait = rest.charactersSinceKeyWait;
    return position;
}

bool Player::resume(std::string_view message, const SavedPosition& position, std::string* error) {
    return resumeFrom(message, nullptr, position, error);
}

bool Player::resumeFrom(std::string_view message, std::string* taken, const SavedPosition& position,
                        std::string* error) {
    try {
        return resumeRun(message, taken, position, error);
    } catch (const std::bad_alloc&) {
        impl_->abandonRun();
        tellOutOfMemory(error);
        return false;
    }
}

bool Player::resumeRun(std::string_view message, std::string* taken, const SavedPosition& position,
                       std::string* error) {
    Impl& p = *impl_;
    auto fail = [&](const char* why) {
        if (p.core)
            p.dropRun();
        p.idle = true;
        if (error)
            *error = why;
        return false;
    };
    // Options that ran out of memory as they were set are not the ones the position was saved
    // with.
    if (p.optionsLost)
        throw std::bad_alloc();
    if (position.version != SavedPosition::CurrentVersion)
        return fail("the saved position is of another version of the player");
    if (position.message != messageDigest(message))
        return fail("the saved position is of another message");
    if (position.settings != settingsDigest(options_, p.box))
        return fail("the saved position is of other options or another text box");
    const State wanted = static_cast<State>(position.state);
    if (wanted != State::TimedWait && wanted != State::KeyWait && wanted != State::Finished)
        return fail("the saved position rests in no wait");
    if (p.handlerCalls.inHandler())
        return fail("a position cannot be resumed from inside an event handler");
    if (!startFrom(message, taken, error))
        return false;
    // The way there draws; a position that turns out to lie nowhere, or a way there that runs
    // out of memory, leaves the target as it was.
    const KeptPixels kept(p.buffer);

    // A finished position is reached through every step, none of whose waits is kept.
    p.replayTo = wanted == State::Finished ? std::numeric_limits<long long>::max() : position.nodes;
    // Whatever the host set, the way there is neither paced nor answered by itself.
    p.core->SetAuto(false);
    p.core->SetSpeed(1.0);
    // The run rests only in the kept wait, or at the end.
    p.core->ReportWaitBegins(true);
    p.core->Settle();
    p.core->ReportWaitBegins(false);
    p.replayTo = -1;
    p.engine.FWaitEnabled = true;
    if (p.core->Played() != position.nodes || p.core->State() != runStateOf(position.state)) {
        // A list cut short for lack of memory may not reach where the position lies.
        if (p.paged && p.paged->RanOutOfMemory())
            throw std::bad_alloc();
        kept.restore();
        return fail("the saved position lies nowhere in this message");
    }
    p.core->Resume({runStateOf(position.state), position.now, position.clock, position.waitDeadline,
                    position.keyWaitStart, position.charactersSinceKeyWait});
    p.core->SetAuto(autoMode_);
    p.core->SetSpeed(speed_);
    p.writeBack();
    return true;
}

} // namespace msgview
