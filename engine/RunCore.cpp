// The run core: the walk over the display list and everything a run does between its nodes.
#include "engine/RunCore.h"

#include "engine/MessageTokens.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <utility>

TRunCore::TRunCore(TMessageOut& engine, TDrawTarget& target, bool planes, TSetup setup,
                   TRunFace& face)
    : engine_(engine), target_(target), planes_(planes), setup_(setup), face_(face),
      reportedKinds_(setup.played ? setup.playedKinds : 0),
      recordedKinds_(reportedKinds_ | 1u << NODE_TEXT | 1u << NODE_NEWLINE | 1u << NODE_SCROLL |
                     1u << NODE_CLEAR | 1u << NODE_MARK),
      // The core's own backlog is kept a node at a time, in the order played.
      holdsText_(setup.textInRuns && !setup.backlog && (reportedKinds_ >> NODE_TEXT & 1u) != 0) {}

TRunCore::~TRunCore() {
    givePlayedBack();
    engine_.FreeList(node_);
}

void TRunCore::keepPlayed(TMsgNode* node) {
    *playedEnd_ = node;
    playedEnd_ = &node->Next;
    // Enough to make one count serve many nodes, few enough to keep no memory to speak of.
    if (++playedCount_ == 64)
        givePlayedBack();
}

void TRunCore::givePlayedBack() {
    engine_.FreeList(played_);
    played_ = nullptr;
    playedEnd_ = &played_;
    playedCount_ = 0;
}

void TRunCore::Begin(TMsgNode* head, const AnsiString& text, TRunMicros now, TListSource* source) {
    heldCount_ = 0;
    givePlayedBack();
    engine_.FreeList(node_);
    node_ = head;
    text_ = &text;
    playedNodes_ = 0;
    source_ = source;
    unfinished_ = source ? source->Unfinished() : nullptr;
    now_ = clock_ = std::max<TRunMicros::rep>(now.count(), 0);
    state_ = TRunState::rsPlaying;
    skipping_ = false;
    charactersSinceKeyWait_ = 0;
    cursor_ = engine_.FShowKeyWaitChar;
    blinkUs_ = TRunMicros(std::chrono::milliseconds(std::max(engine_.FBlinkTime, 0))).count();
    engine_.FCharWait = engine_.FDefaultWait;
    engine_.FLineTop = 0;
    engine_.resetOutline();
    engine_.pace_.Restart();
    backlog_.clear();
    if (setup_.backlog)
        backlog_.emplace_back();
    // The first page is laid now, as each page after it is laid at the key wait before it: no
    // frame that types lays a page.
    layAhead();
}

void TRunCore::BeginWait(const TPlayRequest& request, const TMsgNode& node, TRunMicros now) {
    heldCount_ = 0;
    givePlayedBack();
    engine_.FreeList(node_);
    node_ = nullptr;
    playedNodes_ = 0;
    source_ = nullptr;
    now_ = clock_ = std::max<TRunMicros::rep>(now.count(), 0);
    cursor_ = engine_.FShowKeyWaitChar;
    blinkUs_ = TRunMicros(std::chrono::milliseconds(std::max(engine_.FBlinkTime, 0))).count();
    state_ = TRunState::rsPlaying;
    if (request.Kind == TPlayRequest::prKeyWait)
        beginKeyWait(node);
    else if (request.Kind == TPlayRequest::prTimedWait)
        beginTimedWait(request.Ms);
}

void TRunCore::Resume(const TRest& rest) {
    // The text played up to here is told before its characters are counted as rest has them.
    TellHeldText();
    now_ = rest.now;
    clock_ = rest.clock;
    charactersSinceKeyWait_ = rest.charactersSinceKeyWait;
    if (state_ == TRunState::rsTimedWait) {
        waitDeadline_ = rest.waitDeadline;
        engine_.pace_.Resume(TRunMicros(waitDeadline_));
    } else if (state_ == TRunState::rsKeyWait) {
        keyWaitStart_ = rest.keyWaitStart;
        armAuto();
        blink();
    }
}

void TRunCore::WakeAt(TRunMicros now) {
    now_ = std::max(now_, now.count());
    if (setup_.time == TRunTime::rtWoken && state_ != TRunState::rsFinished)
        clock_ = now_;
}

TRunMicros::rep TRunCore::happened(TRunMicros::rep due) const {
    return setup_.time == TRunTime::rtGiven ? due : now_;
}

bool TRunCore::Settle() {
    for (;;) {
        if (state_ == TRunState::rsPlaying) {
            if (!walk())
                return false;
        } else if (state_ == TRunState::rsTimedWait && waitDeadline_ <= now_) {
            clock_ = happened(waitDeadline_);
            state_ = TRunState::rsPlaying;
        } else if (state_ == TRunState::rsKeyWait && !engine_.FKeyWaiting) {
            clock_ = now_;
            endKeyWait();
        } else if (state_ == TRunState::rsKeyWait && autoArmed_ && autoDeadline_ <= now_) {
            clock_ = happened(autoDeadline_);
            engine_.FKeyWaiting = false;
            endKeyWait();
        } else {
            break;
        }
    }
    if (state_ == TRunState::rsKeyWait) {
        // The frame that began the wait has drawn enough; a later one has nothing to do until
        // the reader answers.
        if (keyWaitSettled_ && !keyWaitLaidAhead_) {
            keyWaitLaidAhead_ = true;
            layAhead();
        }
        keyWaitSettled_ = true;
        // Only a key wait has a cursor to blink.
        blink();
    }
    return true;
}

void TRunCore::layAhead() {
    if (!source_)
        return;
    const TMsgNode* const unfinished = unfinished_;
    if (!unfinished)
        return;
    // A key wait before the unlaid part holds the run again before it gets there: the next
    // one is time enough.
    for (const TMsgNode* n = node_; n && n != unfinished; n = n->Next)
        if (n->Kind == NODE_KEYWAIT)
            return;
    // Should it fail, Unfinished stays where the failed piece began, and the walk ends the run
    // there.
    source_->LayAhead();
    unfinished_ = source_->Unfinished();
}

TRunMicros::rep TRunCore::NextDue() const {
    switch (state_) {
    case TRunState::rsPlaying:
        return now_;
    case TRunState::rsTimedWait:
        return waitDeadline_;
    case TRunState::rsKeyWait: {
        TRunMicros::rep due = autoArmed_ ? autoDeadline_ : RunForever;
        if (cursor_ && blinkUs_ > 0) {
            const TRunMicros::rep phases = (now_ - keyWaitStart_) / blinkUs_ + 1;
            due = std::min(due, SaturatingAdd(keyWaitStart_, SaturatingTimes(blinkUs_, phases)));
        }
        return due;
    }
    case TRunState::rsFinished:
        break;
    }
    return RunForever;
}

bool TRunCore::walk() {
    while (state_ == TRunState::rsPlaying) {
        // Most nodes lie before the unlaid part, or nothing is left to lay.
        while (node_ == unfinished_ && source_ && node_) {
            if (!source_->LayMore()) {
                source_ = nullptr;
                return finish();
            }
            unfinished_ = source_->Unfinished();
        }
        // The last node is never played.
        if (!node_ || !node_->Next)
            return finish();
        TMsgNode* node = node_;
        // Copied before the link is cut: a copy that reads what was just written waits for the
        // write to land.
        TMsgNode played = *node;
        played.Next = nullptr;
        node_ = node->Next;
        node->Next = nullptr;
        // Out of the list and not yet kept as played, the node is in neither: it goes back here
        // should playing it run out of memory (a scroll does), or its block would never go.
        struct Unkept {
            TMessageOut& engine;
            TMsgNode* node;
            ~Unkept() {
                if (node)
                    engine.FreeList(node);
            }
        } unkept{engine_, node};
        const TPlayRequest request = engine_.playNode(&target_, node, *text_, setup_.draw, planes_);
        unkept.node = nullptr;
        keepPlayed(node);
        ++playedNodes_;
        if (!setup_.draw)
            face_.Followed(played);

        // No node that has an event asks for a wait, so when a face starts another run from
        // its event, this one is not touched again.
        if (played.Kind == NODE_TEXT && holdsText_) {
            if (!hold(played))
                return false;
        } else if (recorded(played.Kind) && !record(played)) {
            return false;
        }
        if (request.Kind == TPlayRequest::prKeyWait) {
            if (!beginKeyWait(played))
                return false;
        } else if (request.Kind == TPlayRequest::prTimedWait) {
            if (!beginTimedWait(request.Ms))
                return false;
        }
    }
    return true;
}

bool TRunCore::record(const TMsgNode& played) {
    const long long characters = played.Kind == NODE_TEXT ? charactersIn(played) : 0;
    if (reports(played.Kind) && !tell({TRunEvent::rePlayed, {}, {}, &played, characters}))
        return false;
    switch (played.Kind) {
    case NODE_TEXT:
        if (setup_.backlog)
            backlog_.back() += utf8Of(played);
        charactersSinceKeyWait_ += characters;
        return true;
    case NODE_NEWLINE:
        if (setup_.backlog) {
            if (planes_)
                newBacklogEntry();
            else
                backlog_.back() += '\n';
        }
        return true;
    case NODE_SCROLL:
        if (setup_.backlog)
            newBacklogEntry();
        return tell({TRunEvent::reScrolled});
    case NODE_CLEAR:
        if (setup_.backlog)
            newBacklogEntry();
        return tell({TRunEvent::reCleared});
    case NODE_MARK:
        return tell({TRunEvent::reMark, {}, utf8Of(played)});
    default:
        return true;
    }
}

void TRunCore::newBacklogEntry() {
    // The entry before is complete: it keeps no room to grow, which a long message would pay
    // for in every entry.
    backlog_.back().shrink_to_fit();
    backlog_.emplace_back();
}

bool TRunCore::beginTimedWait(std::int32_t ms) {
    if (reportWaitBegins_ && !tell({TRunEvent::reWaitBegins}))
        return false;
    // The hold is read once, as the wait begins: a press during the wait does not shorten it.
    // Once the hold is let go, the pace starts again.
    if (!engine_.FWaitEnabled || skipping_ || !(speed_ > 0)) {
        engine_.pace_.Restart();
        return true;
    }
    if (ms <= 0)
        return true;
    const double micros = ms * 1000.0 / speed_;
    const TRunMicros length(micros >= static_cast<double>(RunForever)
                                ? RunForever
                                : static_cast<TRunMicros::rep>(micros));
    waitDeadline_ = engine_.pace_.Next(TRunMicros(clock_), length).count();
    if (waitDeadline_ <= now_)
        clock_ = happened(waitDeadline_);
    else
        state_ = TRunState::rsTimedWait;
    return true;
}

bool TRunCore::beginKeyWait(const TMsgNode& node) {
    // The auto mode's delay counts the characters held.
    if (!TellHeldText())
        return false;
    skipping_ = false;
    state_ = TRunState::rsKeyWait;
    keyWaitSettled_ = false;
    keyWaitLaidAhead_ = false;
    keyNode_ = node;
    keyWaitStart_ = clock_;
    cursorRect_ = engine_.cursorRect(*target_.Canvas(), &keyNode_);
    cursorShown_ = cursor_;
    if (cursorShown_)
        engine_.showCursor(target_, &keyNode_, true);
    armAuto();
    return face_.Reached({TRunEvent::reKeyWait, cursorRect_});
}

void TRunCore::endKeyWait() {
    // Erased whether or not it was shown.
    engine_.showCursor(target_, &keyNode_, false);
    cursorShown_ = false;
    autoArmed_ = false;
    charactersSinceKeyWait_ = 0;
    // The message was held for as long as the reader took to answer.
    engine_.pace_.Restart();
    state_ = TRunState::rsPlaying;
}

void TRunCore::blink() {
    if (state_ != TRunState::rsKeyWait || !cursor_ || blinkUs_ <= 0)
        return;
    // The first phase shows the cursor, the next hides it, and so on.
    const bool shown = ((now_ - keyWaitStart_) / blinkUs_) % 2 == 0;
    if (shown != cursorShown_) {
        cursorShown_ = shown;
        engine_.showCursor(target_, &keyNode_, shown);
    }
}

void TRunCore::Press() {
    if (state_ != TRunState::rsKeyWait)
        return;
    engine_.FKeyWaiting = false;
    engine_.FWaitEnabled = true;
}

void TRunCore::Skip() {
    if (state_ != TRunState::rsPlaying && state_ != TRunState::rsTimedWait)
        return;
    skipping_ = true;
    clock_ = now_;
    state_ = TRunState::rsPlaying;
}

void TRunCore::SetAuto(bool on) {
    autoOn_ = on;
    if (state_ == TRunState::rsKeyWait)
        armAuto();
}

void TRunCore::SetAutoDelay(TRunMicros fixed, TRunMicros perCharacter) {
    autoFixed_ = fixed;
    autoPerCharacter_ = perCharacter;
}

void TRunCore::armAuto() {
    const TRunMicros::rep delay = SaturatingAdd(
        autoFixed_.count(), SaturatingTimes(autoPerCharacter_.count(), charactersSinceKeyWait_));
    autoDeadline_ = SaturatingAdd(keyWaitStart_, delay);
    // A delay too long for the clock is one that never ends.
    autoArmed_ = autoOn_ && autoDeadline_ != RunForever;
}

void TRunCore::Abandon() {
    if (state_ == TRunState::rsKeyWait)
        engine_.showCursor(target_, &keyNode_, false);
    givePlayedBack();
    engine_.FreeList(node_);
    node_ = nullptr;
    source_ = nullptr;
    state_ = TRunState::rsFinished;
}

bool TRunCore::finish() {
    givePlayedBack();
    engine_.FreeList(node_);
    node_ = nullptr;
    source_ = nullptr;
    state_ = TRunState::rsFinished;
    return tell({TRunEvent::reFinished});
}

bool TRunCore::tellHeld() {
    const int count = std::exchange(heldCount_, 0);
    const TMsgNode run{NODE_TEXT, 0, 0, heldStart_, heldEnd_ - heldStart_, nullptr};
    const std::string_view bytes = text_->SubView(run.Start, run.Length);
    const std::span<const std::uint32_t> ends(heldEnds_, static_cast<std::size_t>(count));
    const long long characters = CharacterCount(bytes, ends, engine_.FEncoding);
    charactersSinceKeyWait_ += characters;
    return face_.Reached({TRunEvent::rePlayed, {}, {}, &run, characters, ends});
}

std::string TRunCore::utf8Of(const TMsgNode& node) const {
    return TextToUtf8(text_->SubView(node.Start, node.Length), engine_.FEncoding);
}

long long TRunCore::charactersIn(const TMsgNode& node) const {
    return CharacterCount(text_->SubView(node.Start, node.Length), engine_.FEncoding);
}
