// The frame-driven player: the engine's run, with each wait kept as state and carried out by the
// host's time instead of the event loop.
//
// Two clocks, in microseconds since start: now_ is the host's (the sum of everything advance
// was given), and playback's own clock is the time the node being played falls due. While the
// text keeps up, a wait's deadline follows from the deadline before it, so nothing that is drawn
// or computed between waits makes the pace drift; whatever holds the message (a key wait, a
// skip) starts the schedule again from the host's now.
#include "player/Player.h"

#include "engine/MsgView3.h"
#include "platform/FontFiles.h"
#include "platform/HostBitmap.h"
#include "platform/ShiftJisCodec.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "player/ChangedRects.h"
#include "player/ClockMath.h"
#include "player/HandlerCalls.h"
#include "player/SetupCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace msgview {

namespace {

Rect toRect(const TRect& r) {
    return {r.Left, r.Top, r.Width(), r.Height()};
}

// The reason a message cannot be played, as UTF-8. The conversion error quotes the tag as the
// message holds it, so in a UTF-8 message the quoted bytes are UTF-8 while the rest of the text
// is the platform's Shift-JIS.
std::string errorText(const std::exception& ex, bool utf8) {
    const std::string m = ex.what();
    const std::string empty = ConvertErrorMessage(AnsiString()).str();
    const std::string tail = empty.substr(1);
    if (utf8 && dynamic_cast<const EConvertError*>(&ex) && m.size() >= empty.size() &&
        m.front() == '\'' && m.compare(m.size() - tail.size(), tail.size(), tail) == 0) {
        // Built by appending: GCC 12 at -O3 warns wrongly about a chain of '+' here.
        std::string text(1, '\'');
        text.append(ValidUtf8(std::string_view(m).substr(1, m.size() - empty.size())));
        text.append(AnsiToUtf8(AnsiString(tail)));
        return text;
    }
    return AnsiToUtf8(AnsiString(m));
}

TColor toTColor(Color c) {
    return static_cast<TColor>(c.r | (c.g << 8) | (c.b << 16));
}

TLineBreak lineBreakRules(LineBreak b) {
    switch (b) {
    case LineBreak::Strict:
        return lbStrict;
    case LineBreak::Normal:
        return lbNormal;
    case LineBreak::Loose:
        return lbLoose;
    case LineBreak::Character:
        break;
    }
    return lbCharacter;
}

// The host's picture as the engine's drawing target; what is shown is remembered as changed.
class HostTarget final : public TDrawTarget {
public:
    HostTarget(const PixelBuffer& buffer)
        : bitmap_(buffer.pixels, buffer.width, buffer.height, buffer.stride,
                  buffer.format == PixelFormat::Argb32Premultiplied) {}
    TCanvas* Canvas() override { return bitmap_.Canvas(); }
    int Width() override { return bitmap_.Width(); }
    int Height() override { return bitmap_.Height(); }
    bool HasAlpha() override { return bitmap_.Premultiplied(); }
    ChangedRects changed;
    // A page clear changes the picture without showing it, as the image control's driver wants;
    // a host that uploads only what changed must learn of it at once.
    void takePending() { Refresh(TRect{}); }

protected:
    void show(const TRect& r) override { changed.add(r.Intersected(Whole())); }

private:
    THostBitmap bitmap_;
};

} // namespace

struct Player::Impl {
    TMessageOut engine;
    PixelBuffer buffer;
    Rect box;
    std::unique_ptr<HostTarget> target;
    AnsiString text;
    TMsgNode* node = nullptr; // the next node to play; the list from here on is ours
    Micros::rep now = 0;
    Micros::rep clock = 0;
    Micros::rep waitDeadline = 0;
    // The key wait in progress: a copy of its node (played nodes are freed), when it began,
    // whether its cursor is drawn, and its cursor's place.
    TMsgNode keyNode{};
    Micros::rep keyWaitStart = 0;
    // Whether the auto mode answers the key wait in progress, and when. A flag of its own: the
    // host's time may saturate at any value, the largest included.
    bool autoArmed = false;
    Micros::rep autoDeadline = 0;
    bool cursorShown = false;
    TRect cursorRect;
    long long charactersSinceKeyWait = 0;

    HandlerCalls handlerCalls;

    Impl() { engine.UseOwnLineHeights(); }
    ~Impl() { dropRun(); }

    // Gives back the list and the run's resources; the pixels stay as they are.
    void dropRun() {
        engine.FreeList(node);
        node = nullptr;
        engine.EndRun();
    }

    // The bytes of node's stretch of the message as UTF-8, for the backlog and for marks.
    std::string utf8Of(const TMsgNode& n) const {
        const AnsiString s = text.SubString(n.Start, n.Length);
        return engine.FEncoding == teUtf8 ? ValidUtf8(s.view()) : ShiftJisToUtf8(s.view());
    }
    // The characters in node's stretch of the message.
    long long charactersIn(const TMsgNode& n) const {
        const AnsiString s = text.SubString(n.Start, n.Length);
        long long characters = 0;
        for (int i = 1; i <= s.Length(); i += CharLengthAt(s, i, engine.FEncoding))
            ++characters;
        return characters;
    }
};

Player::Player() : impl_(std::make_unique<Impl>()) {}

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
    options_ = options;
}

void Player::setAutoMode(bool on) {
    Impl& p = *impl_;
    autoMode_ = on;
    if (state_ != State::KeyWait)
        return;
    const Micros::rep delay = saturatingAdd(
        autoFixed_.count(), saturatingTimes(autoPerCharacter_.count(), p.charactersSinceKeyWait));
    p.autoDeadline = saturatingAdd(p.keyWaitStart, delay);
    // A delay too long for the clock is one that never ends.
    p.autoArmed = on && p.autoDeadline != Forever;
}

void Player::setAutoDelay(std::chrono::milliseconds fixed, std::chrono::milliseconds perCharacter) {
    autoFixed_ = clampedDelay(fixed);
    autoPerCharacter_ = clampedDelay(perCharacter);
}

void Player::setSpeed(double factor) {
    if (!std::isnan(factor))
        speed_ = factor;
}

void Player::setHurry(bool held) {
    hurry_ = held;
}

Rect Player::keyWaitCursor() const {
    if (state_ != State::KeyWait)
        return {};
    return toRect(impl_->cursorRect);
}

std::vector<Rect> Player::takeChangedRects() {
    std::vector<Rect> out;
    if (!impl_->target)
        return out;
    impl_->target->takePending();
    for (const TRect& r : impl_->target->changed.take())
        out.push_back(toRect(r));
    return out;
}

bool Player::notify(Event::Type type, std::string name, Rect where) {
    Impl& p = *impl_;
    if (!onEvent_)
        return true;
    // A copy runs, so that the handler may replace itself or destroy the player.
    const std::function<void(const Event&)> handler = onEvent_;
    const Event event{type, std::move(name), where, Micros(p.clock)};
    if (!p.handlerCalls.dispatch([&] { handler(event); }))
        return false;
    for (const HandlerCalls::Call& call : p.handlerCalls.take()) {
        switch (call.kind) {
        case HandlerCalls::Kind::Press:
            answerKeyWait();
            break;
        case HandlerCalls::Kind::Skip:
            beginSkip();
            break;
        case HandlerCalls::Kind::Advance:
            p.now = saturatingAdd(p.now, call.elapsed.count());
            break;
        }
    }
    return true;
}

bool Player::start(std::string_view message, std::string* error) {
    Impl& p = *impl_;
    p.dropRun();
    p.handlerCalls.drop();
    state_ = State::Idle;
    skipping_ = false;
    backlog_.clear();
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    std::string problem = targetProblem(p.buffer);
    if (problem.empty())
        problem = boxProblem(p.box, p.buffer.width, p.buffer.height);
    if (problem.empty())
        problem = optionsProblem(options_);
    if (!problem.empty())
        return fail(problem);

    TMessageOut& e = p.engine;
    const bool utf8 = options_.encoding == Encoding::Utf8;
    e.FEncoding = utf8 ? teUtf8 : teShiftJis;
    e.FMarks = true;
    e.FLeft = p.box.x;
    e.FTop = p.box.y;
    // In 64 bits, then held to the int range: a box may lie anywhere.
    auto edge = [](long long v) {
        return static_cast<std::int32_t>(std::clamp<long long>(
            v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    };
    e.FRight = edge(static_cast<long long>(p.box.x) + p.box.width);
    e.FBottom = edge(static_cast<long long>(p.box.y) + p.box.height);
    e.FEnterKeyWait = options_.lineBreakKeyWait;
    e.FLastKeyWait = options_.lastKeyWait;
    e.FShowKeyWaitChar = options_.cursor;
    e.FKeyWaitChar =
        utf8 ? AnsiString(options_.cursorText) : AnsiString(Utf8ToShiftJis(options_.cursorText));
    e.FBlinkTime = options_.blinkMs;
    e.FShadow = options_.shadow;
    e.FShadowColor = toTColor(options_.shadowColor);
    e.FFastWait = options_.fastMs;
    e.FNormalWait = options_.normalMs;
    e.FSlowWait = options_.slowMs;
    e.FDefaultWait = options_.startMs;
    e.FLineBreak = lineBreakRules(options_.lineBreak);
    e.FRuby = options_.ruby;
    e.FOutline = options_.outline;
    e.FOutlineColor = toTColor(options_.outlineColor);
    e.FOutlineWidth = std::clamp(options_.outlineWidth, 0, 4);
    e.FPunctuationPause = options_.punctuationPause;
    e.FShortPause = options_.shortPauseMs;
    e.FLongPause = options_.longPauseMs;
    e.FWaitEnabled = true;
    e.FKeyWaiting = false;

    p.target = std::make_unique<HostTarget>(p.buffer);
    TCanvas* canvas = p.target->Canvas();
    canvas->Encoding = e.FEncoding;
    canvas->Antialias = options_.antialias;
    try {
        const Font& f = options_.font;
        canvas->Font->Name = f.file.empty() ? Utf8ToAnsi(f.family) : AddFontFile(f.file);
        canvas->Font->Size = f.size;
        TFontStyles style;
        if (f.bold)
            style << fsBold;
        if (f.italic)
            style << fsItalic;
        canvas->Font->Style = style;
        canvas->Font->Color = toTColor(f.color);
        p.text = AnsiString(std::string(message));
        p.node = e.BeginRun(*p.target, p.text, static_cast<std::int32_t>(options_.effect));
    } catch (const std::exception& ex) {
        return fail(errorText(ex, utf8));
    }
    if (!p.node)
        return fail("a message is already being laid out");

    p.now = p.clock = 0;
    p.charactersSinceKeyWait = 0;
    e.FCharWait = e.FDefaultWait;
    e.FLineTop = 0;
    backlog_.emplace_back();
    state_ = State::Playing;
    return true;
}

void Player::advance(Micros elapsed) {
    Impl& p = *impl_;
    const Micros::rep more = std::max<Micros::rep>(elapsed.count(), 0);
    if (p.handlerCalls.inHandler()) {
        p.handlerCalls.queue({HandlerCalls::Kind::Advance, Micros(more)});
        return;
    }
    if (state_ == State::Idle || state_ == State::Finished)
        return;
    p.now = saturatingAdd(p.now, more);
    settle();
}

bool Player::settle() {
    Impl& p = *impl_;
    for (;;) {
        if (state_ == State::Playing) {
            if (!run())
                return false;
        } else if (state_ == State::TimedWait && p.waitDeadline <= p.now) {
            p.clock = p.waitDeadline;
            state_ = State::Playing;
        } else if (state_ == State::KeyWait && p.autoArmed && p.autoDeadline <= p.now) {
            p.clock = p.autoDeadline;
            endKeyWait();
        } else {
            break;
        }
    }
    if (state_ == State::KeyWait && options_.cursor && p.engine.FBlinkTime > 0) {
        // The first phase shows the cursor, the next hides it, and so on.
        const Micros::rep phase = Micros(std::chrono::milliseconds(p.engine.FBlinkTime)).count();
        const bool shown = ((p.now - p.keyWaitStart) / phase) % 2 == 0;
        if (shown != p.cursorShown) {
            p.cursorShown = shown;
            p.engine.ShowKeyWaitCursor(&p.keyNode, shown);
        }
    }
    return true;
}

void Player::press() {
    if (impl_->handlerCalls.inHandler()) {
        impl_->handlerCalls.queue({HandlerCalls::Kind::Press, {}});
        return;
    }
    if (state_ != State::KeyWait)
        return;
    answerKeyWait();
    settle();
}

void Player::answerKeyWait() {
    if (state_ != State::KeyWait)
        return;
    impl_->clock = impl_->now;
    hurry_ = false;
    endKeyWait();
}

void Player::skip() {
    if (impl_->handlerCalls.inHandler()) {
        impl_->handlerCalls.queue({HandlerCalls::Kind::Skip, {}});
        return;
    }
    if (state_ != State::Playing && state_ != State::TimedWait)
        return;
    beginSkip();
    settle();
}

void Player::beginSkip() {
    if (state_ != State::Playing && state_ != State::TimedWait)
        return;
    skipping_ = true;
    impl_->clock = impl_->now;
    state_ = State::Playing;
}

bool Player::run() {
    Impl& p = *impl_;
    TMessageOut& e = p.engine;
    while (state_ == State::Playing) {
        if (!p.node->Next)
            return finish();
        TMsgNode* node = p.node;
        p.node = node->Next;
        node->Next = nullptr;
        const TMsgNode played = *node;
        const TPlayRequest request = e.PlayStep(node, p.text);
        e.FreeList(node);

        // No node that has an event asks for a wait, so when a handler starts another message,
        // the walk goes on with that message's first node.
        bool alive = true;
        switch (played.Kind) {
        case NODE_TEXT:
            backlog_.back() += p.utf8Of(played);
            p.charactersSinceKeyWait += p.charactersIn(played);
            break;
        case NODE_NEWLINE:
            if (e.RunHasPlanes())
                backlog_.emplace_back();
            else
                backlog_.back() += '\n';
            break;
        case NODE_SCROLL:
            backlog_.emplace_back();
            alive = notify(Event::Type::Scrolled, {}, p.box);
            break;
        case NODE_CLEAR:
            backlog_.emplace_back();
            alive = notify(Event::Type::PageCleared);
            break;
        case NODE_MARK:
            alive = notify(Event::Type::Mark, p.utf8Of(played));
            break;
        default:
            break;
        }
        if (!alive)
            return false;

        if (request.Kind == TPlayRequest::prKeyWait) {
            p.keyNode = played;
            if (!beginKeyWait())
                return false;
        } else if (request.Kind == TPlayRequest::prTimedWait) {
            // Read once as the wait begins: a hurry or a skip that comes later does not
            // shorten a wait already running.
            if (hurry_ || skipping_ || speed_ <= 0 || request.Ms <= 0)
                continue;
            const double micros = request.Ms * 1000.0 / speed_;
            const Micros::rep length =
                micros >= static_cast<double>(Forever) ? Forever : static_cast<Micros::rep>(micros);
            p.waitDeadline = saturatingAdd(p.clock, length);
            if (p.waitDeadline <= p.now)
                p.clock = p.waitDeadline;
            else
                state_ = State::TimedWait;
        }
    }
    return true;
}

bool Player::beginKeyWait() {
    Impl& p = *impl_;
    skipping_ = false;
    state_ = State::KeyWait;
    p.keyWaitStart = p.clock;
    p.cursorRect = p.engine.KeyWaitCursorRect(&p.keyNode);
    p.cursorShown = options_.cursor;
    if (p.cursorShown)
        p.engine.ShowKeyWaitCursor(&p.keyNode, true);
    setAutoMode(autoMode_);
    return notify(Event::Type::KeyWait, {}, toRect(p.cursorRect));
}

void Player::endKeyWait() {
    Impl& p = *impl_;
    p.engine.FKeyWaiting = false;
    // Erased whether or not it was shown, as the blocking run does.
    p.engine.ShowKeyWaitCursor(&p.keyNode, false);
    p.cursorShown = false;
    p.autoArmed = false;
    p.charactersSinceKeyWait = 0;
    state_ = State::Playing;
}

bool Player::finish() {
    Impl& p = *impl_;
    p.engine.FreeList(p.node);
    p.node = nullptr;
    p.engine.EndRun();
    state_ = State::Finished;
    return notify(Event::Type::Finished);
}

} // namespace msgview
