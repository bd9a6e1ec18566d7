// The frame-driven face of the run core: the core given the host's time, which it goes through
// (RunCore.h), with the host's calls from inside its event handler queued until it returns.
// The clock is microseconds since start: the sum of everything advance was given.
#include "player/Player.h"
#include "player/PlayerImpl.h"

#include "engine/MsgView3.h"
#include "engine/PagedList.h"
#include "engine/RunClock.h"
#include "engine/RunCore.h"
#include "platform/FontFiles.h"
#include "platform/FontResolver.h"
#include "platform/ShiftJisCodec.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "player/ErrorText.h"
#include "player/HandlerCalls.h"
#include "player/History.h"
#include "player/HostTarget.h"
#include "player/RunSettingsOf.h"
#include "player/SetupCheck.h"
#include "player/StraightAlpha.h"
#include "player/TagPlace.h"
#include "player/TagTime.h"
#include "player/TextEvents.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace msgview {

Player::Player() : impl_(std::make_unique<Impl>(*this)) {}

Player::~Player() {
    impl_->handlerCalls.playerDestroyed();
}

void Player::setTarget(const PixelBuffer& target) {
    impl_->buffer = target;
}

void Player::setTextBox(const Rect& box) {
    impl_->box = box;
}

void Player::setOptions(const Options& options) {
    // Copied whole before it replaces what was set, so that running out of memory on the way
    // leaves no mixture of the two: the next start then fails instead.
    try {
        Options copy = options;
        options_ = std::move(copy);
        impl_->optionsLost = false;
    } catch (const std::bad_alloc&) {
        impl_->optionsLost = true;
    }
}

void Player::setAutoMode(bool on) {
    autoMode_ = on;
    if (impl_->core)
        impl_->core->SetAuto(autoMode_);
}

void Player::setAutoDelay(std::chrono::milliseconds fixed, std::chrono::milliseconds perCharacter) {
    autoFixed_ = ClampedDelay(fixed);
    autoPerCharacter_ = ClampedDelay(perCharacter);
    if (impl_->core)
        impl_->core->SetAutoDelay(autoFixed_, autoPerCharacter_);
}

void Player::setSpeed(double factor) {
    if (std::isnan(factor))
        return;
    speed_ = factor;
    if (impl_->core)
        impl_->core->SetSpeed(speed_);
}

void Player::setHurry(bool held) {
    impl_->engine.FWaitEnabled = !held;
}

State Player::state() const {
    if (impl_->idle || !impl_->core)
        return State::Idle;
    if (impl_->ranOut)
        return State::Finished;
    switch (impl_->core->State()) {
    case TRunState::rsPlaying:
        return State::Playing;
    case TRunState::rsTimedWait:
        return State::TimedWait;
    case TRunState::rsKeyWait:
        return State::KeyWait;
    case TRunState::rsFinished:
        break;
    }
    return State::Finished;
}

std::string Player::fontInUse() const {
    // Asked of the fonts only when the host wants to know, so that starting costs nothing more.
    try {
        return state() == State::Idle ? std::string() : ResolveFace(impl_->startFont).family;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

long long Player::charactersShown() const {
    impl_->catchUp();
    return state() == State::Idle ? 0 : impl_->textEvents.shown();
}

const std::vector<std::string>& Player::backlog() const {
    static const std::vector<std::string> none;
    impl_->catchUp();
    return impl_->core ? impl_->backlog.entries(impl_->text) : none;
}

const std::vector<HistoryEntry>& Player::history() const {
    impl_->catchUp();
    return impl_->history.entries(impl_->text);
}

void Player::clearHistory() {
    // What was shown before goes with the rest.
    impl_->catchUp();
    impl_->history.clear();
}

Rect Player::keyWaitCursor() const {
    return impl_->core && !impl_->ranOut ? toRect(impl_->core->KeyWaitCursor()) : Rect{};
}

std::vector<Rect> Player::takeChangedRects() {
    std::vector<Rect> out;
    takeChangedRects(out);
    return out;
}

void Player::takeChangedRects(std::vector<Rect>& out) {
    if (!impl_->target) {
        out.clear();
        return;
    }
    HostTarget& target = *impl_->target;
    target.takePending();
    const std::vector<TRect>& rects = target.changed.rects();
    // Sized rather than emptied and filled again: a host's vector mostly holds as many
    // rectangles as the frame before. One that cannot grow gets none this time: they stay for
    // the next call.
    try {
        out.resize(rects.size());
    } catch (const std::bad_alloc&) {
        out.clear();
        return;
    }
    std::transform(rects.begin(), rects.end(), out.begin(), toRect);
    target.changed.clear();
}

bool Player::start(std::string_view message, std::string* error) {
    return startFrom(message, nullptr, error);
}

bool Player::startFrom(std::string_view message, std::string* taken, std::string* error) {
    try {
        return beginRun(message, taken, error);
    } catch (const std::bad_alloc&) {
        impl_->abandonRun();
        tellOutOfMemory(error);
        return false;
    }
}

bool Player::beginRun(std::string_view message, std::string* taken, std::string* error) {
    Impl& p = *impl_;
    p.dropRun();
    p.handlerCalls.drop();
    p.idle = true;
    p.toEnd = false;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (p.optionsLost)
        throw std::bad_alloc();
    std::string problem = targetProblem(p.buffer);
    if (problem.empty())
        problem = boxProblem(p.box, p.buffer.width, p.buffer.height);
    if (problem.empty())
        problem = optionsProblem(options_);
    if (!problem.empty())
        return fail(problem);

    // Every option is read here, once, into the run's settings: the engine's fields and the
    // canvas hold them for the whole run.
    TMessageOut& e = p.engine;
    const bool utf8 = options_.encoding == Encoding::Utf8;
    e.FWaitEnabled = true;
    e.FKeyWaiting = false;

    // The target's pixels are read now, as the engine's snapshot of them is taken now. Both are
    // made before either replaces its own, so that running out of memory between them leaves
    // no target drawing through a mirror that has gone.
    {
        std::unique_ptr<StraightMirror> mirror;
        std::unique_ptr<HostTarget> target;
        if (p.buffer.format == PixelFormat::Argb32) {
            mirror = std::make_unique<StraightMirror>(p.buffer);
            target = std::make_unique<HostTarget>(mirror->working(), mirror.get());
        } else {
            target = std::make_unique<HostTarget>(p.buffer, nullptr);
        }
        p.target = std::move(target);
        p.mirror = std::move(mirror);
    }
    TMsgNode* head = nullptr;
    bool paged = false;
    std::optional<TRunSettings> settings;
    try {
        settings = runSettingsOf(options_, p.box);
    } catch (const std::bad_alloc&) {
        // Not the font file's fault, whatever was being read.
        throw;
    } catch (const std::exception& ex) {
        // Only the font file can fail here; the platform's text of it has lost the path.
        return fail(fontFileError(options_.font.file, ex));
    }
    try {
        ApplyRunSettings(*settings, e);
        ApplyRunFont(*settings, *p.target->Canvas());
        p.startFont = *p.target->Canvas()->Font;
        // Copied inside the try: a message too long for the memory left fails as a start.
        p.text = taken ? AnsiString(std::move(*taken)) : AnsiString(message);
        // Laid a box at a time as it plays, but the cut of EFF_NONE, which is one box at most
        // and leaves out the tags behind it. Whatever the layout would refuse is refused here,
        // before anything is drawn, as a layout in one go refuses it.
        paged = settings->Effect != EFF_NONE;
        if (paged)
            CheckTags(e, p.text);
        head = e.BeginRun(*p.target, p.text, settings->Effect, !paged);
        if (head && paged) {
            try {
                TPagedList::TOnLaid dropWaits;
                if (!options_.tagWaits)
                    dropWaits = [&e](TMsgNode* from, const TMsgNode* end) {
                        DropTagWaits(e, from, end);
                    };
                p.paged = std::make_unique<TPagedList>(e, *p.target->Canvas(), head, p.text,
                                                       settings->Effect, std::move(dropWaits));
            } catch (...) {
                // As a run whose layout fails: nothing of it is left.
                e.FreeList(head);
                e.EndRun();
                throw;
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const EConvertError& ex) {
        // Said where it stands: the layout's own text names the colour and nothing else.
        if (const std::optional<BadTag> bad = FirstColourlessTag(e, p.text))
            return fail(BadTagText(*bad));
        return fail(errorText(ex, utf8));
    } catch (const std::exception& ex) {
        return fail(errorText(ex, utf8));
    }
    if (!head)
        return fail("a message is already being laid out");
    {
        // The list is the run core's once it begins; until then it goes back here if memory runs
        // out.
        struct ListGuard {
            TMessageOut& engine;
            TMsgNode* head;
            ~ListGuard() { engine.FreeList(head); }
        } list{e, head};
        if (!options_.tagWaits && !paged)
            DropTagWaits(e, head);

        p.core = std::make_unique<TRunCore>(e, *p.target, e.RunHasPlanes(),
                                            TRunCore::TSetup{.time = TRunTime::rtGiven,
                                                             .draw = true,
                                                             .played = true,
                                                             .playedKinds = Impl::followedKinds(),
                                                             // Text told in runs, unless each
                                                             // character is an event.
                                                             .textInRuns = !options_.textEvents},
                                            p);
        p.core->ReportWaitBegins(false);
        p.textEvents.begin(p.box, options_.textEvents);
        p.core->SetAutoDelay(autoFixed_, autoPerCharacter_);
        p.core->SetAuto(autoMode_);
        p.core->SetSpeed(speed_);
        // The player keeps the backlog, as places in its text, rather than the run as strings.
        p.backlog.begin(e.FEncoding, e.RunHasPlanes());
        p.replayTo = -1;
        list.head = nullptr;
        p.core->Begin(head, p.text, Micros(0), p.paged.get());
    }
    // Last, so that a start that runs out of memory leaves no entry, and counts no message.
    std::string speaker = speaker_;
    p.history.begin(started_, std::move(speaker), options_.historyLines, e.FEncoding);
    ++started_;
    p.idle = false;
    return true;
}

void Player::advance(Micros elapsed) {
    Impl& p = *impl_;
    const Micros more(std::max<Micros::rep>(elapsed.count(), 0));
    if (p.handlerCalls.inHandler()) {
        p.playOn([&] { p.handlerCalls.queue({HandlerCalls::Kind::Advance, more}); });
        return;
    }
    const State s = state();
    if (s == State::Idle || s == State::Finished)
        return;
    p.playOn([&] {
        p.core->Advance(more);
        settle();
    });
}

bool Player::settle() {
    Impl& p = *impl_;
    bool destroyed = false;
    const HandlerCalls::Watch watch(p.handlerCalls, destroyed);
    while (p.core) {
        TRunCore* const run = p.core.get();
        if (run->Settle()) {
            if (p.toEnd && run->State() != TRunState::rsFinished) {
                p.skipOn();
                continue;
            }
            p.toEnd = false;
            p.writeBack();
            return true;
        }
        if (destroyed)
            return false;
        // A handler started another message: it plays on from its first node.
        if (p.core.get() == run) {
            p.writeBack();
            return true;
        }
        p.retired.clear();
    }
    return true;
}

void Player::press() {
    Impl& p = *impl_;
    if (p.handlerCalls.inHandler()) {
        p.playOn([&] { p.handlerCalls.queue({HandlerCalls::Kind::Press, {}}); });
        return;
    }
    if (state() != State::KeyWait)
        return;
    p.playOn([&] {
        p.core->Press();
        settle();
    });
}

void Player::skip() {
    Impl& p = *impl_;
    if (p.handlerCalls.inHandler()) {
        p.playOn([&] { p.handlerCalls.queue({HandlerCalls::Kind::Skip, {}}); });
        return;
    }
    const State s = state();
    if (s != State::Playing && s != State::TimedWait)
        return;
    p.playOn([&] {
        p.core->Skip();
        settle();
    });
}

void Player::skipToEnd() {
    Impl& p = *impl_;
    if (p.handlerCalls.inHandler()) {
        p.playOn([&] { p.handlerCalls.queue({HandlerCalls::Kind::SkipToEnd, {}}); });
        return;
    }
    const State s = state();
    if (s == State::Idle || s == State::Finished)
        return;
    p.playOn([&] {
        p.toEnd = true;
        p.skipOn();
        settle();
    });
}

} // namespace msgview
