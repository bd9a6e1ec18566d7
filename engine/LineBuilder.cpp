// The line builder: tokens into lines, with the nodes of the effect.
#include "engine/LineBuilder.h"

#include "engine/Emphasis.h"
#include "engine/Justification.h"
#include "engine/Ruby.h"
#include "engine/TypesetClasses.h"
#include "engine/VerticalLayout.h"

#include <algorithm>

TLineBuilder::TLineBuilder(TMessageOut& engine, const AnsiString& text, std::int32_t effect,
                           int boxWidth, TListBuilder& list)
    : engine_(engine), text_(text),
      tokens_(text, engine.FEncoding, &engine.tagEndMemo_, engine.FEscapes),
      canvas_(*engine.canvas()), list_(list), textLength_(text.Length()), boxWidth_(boxWidth),
      perChar_(effect == EFF_CHAR_KEYWAIT || effect == EFF_CHAR_SCROLL),
      lineWaits_(effect == EFF_LINE_KEYWAIT || effect == EFF_LINE_SCROLL),
      runEnders_(engine.FEscapes ? "<#\\" : "<#"), hanging_(engine.FHangingPunctuation),
      punctuationSpacing_(engine.FPunctuationSpacing), latinSpacing_(engine.FLatinSpacing),
      justify_(engine.FJustify),
      typeset_(hanging_ || punctuationSpacing_ || latinSpacing_ || justify_),
      placeEach_(perChar_ || punctuationSpacing_ || latinSpacing_ || justify_),
      bookRuby_(engine.FRuby && engine.FBookRuby),
      digitsAcross_(engine.FVertical && engine.FDigitsAcross) {
    if (engine.FLineBreak != lbCharacter)
        rules_.emplace(text, engine.FEncoding, engine.FLineBreak, engine.FRuby, engine.FEscapes);
    if (engine.FPunctuationPause && perChar_)
        pauses_.emplace(engine.FShortPause, engine.FLongPause, engine.FEncoding);
}

int TLineBuilder::runWidth(int runStartAt, int length) {
    const std::string_view whole = text_.view();
    const auto from = static_cast<std::size_t>(runStartAt - 1);
    if (from >= whole.size())
        return canvas_.TextWidth(std::string_view(), 0, runMeasure_);
    if (runEnd_ < from || runEnd_ == 0) {
        runEnd_ = whole.find_first_of(runEnders_, from);
        if (runEnd_ == std::string_view::npos)
            runEnd_ = whole.size();
    }
    const auto wanted = static_cast<std::size_t>(std::max(length, 0));
    const std::string_view run = whole.substr(from, std::max(runEnd_ + 1 - from, wanted));
    return canvas_.TextWidth(run, wanted, runMeasure_);
}

int TLineBuilder::cellHeight() {
    if (cellHeight_ < 0)
        cellHeight_ = canvas_.CellHeight();
    return cellHeight_;
}

int TLineBuilder::fontEm() {
    if (canvas_.Font->Size != emSize_) {
        emSize_ = canvas_.Font->Size;
        em_ = std::max(0, -canvas_.Font->Height());
    }
    return em_;
}

TSpacedChar TLineBuilder::spacedChar(int pos, int length) {
    if (pos == spacedPos_)
        return spaced_;
    TSpacedChar c;
    const char32_t code = CodePointAt(text_, pos, length, engine_.FEncoding);
    c.code = code;
    c.cls = TypesetClassOf(code);
    // Asked again as the character the wrap test looked at is taken, in the same font: no tag
    // stands between them, and a line laid anew forgets it.
    spacedPos_ = pos;
    spaced_ = c;
    if (!punctuationSpacing_)
        return c;
    const int em = fontEm();
    if (IsMiddleDot(code)) {
        c.cls = tcMiddleDot;
        c.pad = std::max(0, em - punctuationWidth(code, pos, length));
    } else if (c.cls == tcOpening || HasBlankBehind(c.cls)) {
        c.blank = PunctuationBlank(punctuationWidth(code, pos, length), em);
    }
    spaced_ = c;
    return c;
}

int TLineBuilder::punctuationWidth(char32_t code, int pos, int length) {
    for (const auto& [known, width] : punctuationWidths_) {
        if (known == code)
            return width;
    }
    const int width = canvas_.TextWidth(text_.SubString(pos, length));
    punctuationWidths_.emplace_back(code, width);
    return width;
}

int TLineBuilder::spaceBefore(const TSpacedChar& c) {
    if (!(punctuationSpacing_ || latinSpacing_))
        return 0;
    if (!hasPrev_)
        return SpaceAtLineStart(c);
    return SpaceBetween(prev_, c, fontEm(), punctuationSpacing_, latinSpacing_);
}

const TBookRuby& TLineBuilder::bookRubyAt(const TRubySpan& span, int close, int x) {
    // The wrap test lays the ruby that the next step takes, in the same place and state.
    if (bookRubyCache_ && bookRubyCache_->close == close && bookRubyCache_->x == x &&
        bookRubyCache_->kanaBefore == kanaBefore_ && bookRubyCache_->forcedEnd == forcedEnd_)
        return bookRubyCache_->ruby;
    const int next = close + 1;
    bool kanaAfter = false;
    int kanaWidth = 0;
    if (next <= textLength_ && next != forcedEnd_) {
        const TMessageToken after = tokens_.At(next);
        if (after.Kind == TMessageToken::tkCharacter) {
            const int length = after.CharLength();
            kanaAfter = IsKana(CodePointAt(text_, after.Start, length, engine_.FEncoding));
            if (kanaAfter)
                kanaWidth = canvas_.TextWidth(text_.SubString(after.Start, length));
        }
    }
    TBookRuby ruby = LayBookRuby(canvas_, text_, span, engine_.FEncoding, kanaBefore_, kanaAfter);
    // The wrap test of the kana, as it will be made once the ruby is taken.
    if (kanaAfter && !(x + ruby.width + kanaWidth < boxWidth_))
        ruby = LayBookRuby(canvas_, text_, span, engine_.FEncoding, kanaBefore_, false);
    bookRubyCache_ = TBookRubyCache{close, x, kanaBefore_, forcedEnd_, std::move(ruby)};
    return bookRubyCache_->ruby;
}

void TLineBuilder::placeCharacter(int pos, int length, TMsgNode* node) {
    const TSpacedChar c = spacedChar(pos, length);
    lineWidth_ += spaceBefore(c);
    const bool hangs = hangNext_;
    hangNext_ = false;
    if (justify_ && !hangs && hasPrev_ && c.cls != tcSpace) {
        if (prev_.cls == tcSpace)
            spacePlaces_.push_back(node);
        if (!(prev_.cls == tcLatin && c.cls == tcLatin))
            charPlaces_.push_back(node);
    }
    prev_ = c;
    hasPrev_ = true;
}

TLineBuilder::TLine TLineBuilder::layLine() {
    TMsgNode* lineFirst = list_.current();
    for (;;) {
        pendingWidth_ = 0;
        hasPrev_ = false;
        kanaBefore_ = false;
        spacedPos_ = 0;
        bookRubyCache_.reset();
        punctuationWidths_.clear();
        cellHeight_ = -1;
        hangNext_ = false;
        hung_ = false;
        endsByBreak_ = false;
        bodyEnd_ = 0;
        spacePlaces_.clear();
        charPlaces_.clear();
        if (rules_)
            restart_ =
                TLineRestart{runStart_, list_.current(), *canvas_.Font, engine_.FCharWait, pauses_};
        if (!takeLine())
            break;
        RestartLine(engine_, canvas_, *restart_, pauses_);
        list_.setCurrent(restart_->content);
        runStart_ = restart_->start;
        runLength_ = 0;
        lineWidth_ = 0;
        lineHeight_ = 0;
    }
    forcedEnd_ = 0;

    lineHeight_ = std::max(lineHeight_, canvas_.CellHeight());
    if (placeEach_) {
        if (lineWaits_)
            list_.append(NODE_CHARWAIT, engine_.FCharWait, 0);
    } else {
        // A '#' is never drawn; the line knows it ended with one, as an escaped '#' that ends
        // the run is drawn.
        const int drawnLength = runLength_ - (endedWithHash_ ? 1 : 0);
        list_.append(NODE_TEXT, 0, lineWidth_, runStart_, drawnLength);
        lineWidth_ += runWidth(runStart_, drawnLength);
        pendingWidth_ = 0;
        lineHeight_ = std::max(lineHeight_, canvas_.CellHeight());
        if (lineWaits_)
            list_.append(NODE_CHARWAIT, engine_.FCharWait, 0);
    }

    TLine line{lineHeight_, lineWidth_ + pendingWidth_};
    if (justify_ && endsByBreak_) {
        const int slack = boxWidth_ - bodyEnd_;
        const std::vector<const TMsgNode*>& places =
            spacePlaces_.empty() ? charPlaces_ : spacePlaces_;
        if (slack > 0 && !places.empty()) {
            JustifyLine(lineFirst, list_.current(), places, slack);
            line.endX += slack;
        }
    }
    runStart_ += runLength_;
    runLength_ = 0;
    lineWidth_ = 0;
    lineHeight_ = 0;
    return line;
}

bool TLineBuilder::takeLine() {
    measuredRunWidth_ = -1;
    endedWithHash_ = false;
    for (;;) {
        // Take one character into the run; p is its last byte.
        const TMessageToken token = tokenAt(runStart_ + runLength_);
        if (token.Kind == TMessageToken::tkEscape)
            takeEscape(token);
        const int charLength = token.CharLength();
        runLength_ += charLength;
        const int p = runStart_ + runLength_ - 1;
        // A tag between a kana and a ruby leaves them neighbours; a ruby is no kana.
        if (bookRuby_ && token.Kind != TMessageToken::tkTag)
            kanaBefore_ =
                token.Kind == TMessageToken::tkCharacter &&
                IsKana(typeset_ ? spacedChar(token.Start, charLength).code
                                : CodePointAt(text_, token.Start, charLength, engine_.FEncoding));

        if (token.Kind == TMessageToken::tkHash) {
            endedWithHash_ = true;
            endsByBreak_ = false;
            if (engine_.FEnterKeyWait)
                list_.append(NODE_KEYWAIT, 0, lineWidth_ + pendingWidth_);
            return false;
        }
        // A ruby's or an emphasis's block is taken whole.
        const bool rubyTaken = token.Kind == TMessageToken::tkTag && takeTag(token, p);
        if (rubyTaken) {
            // A ruby's block is spaced as it is: nothing is added around it or inside it.
            hasPrev_ = false;
            bodyEnd_ = lineWidth_;
        }
        if (placeEach_ && !rubyTaken) {
            // Right after a tag no character was taken, and the text node covers nothing.
            const int taken = runLength_ == 0 ? 0 : charLength;
            if (perChar_)
                list_.append(NODE_CHARWAIT, engine_.FCharWait, 0);
            TMsgNode* node = list_.current();
            if (typeset_ && taken > 0 && token.Kind == TMessageToken::tkCharacter)
                placeCharacter(token.Start, charLength, node);
            list_.append(NODE_TEXT, 0, lineWidth_ + pendingWidth_, runStart_ + runLength_ - taken,
                         taken);
            pendingWidth_ =
                measuredRunWidth_ >= 0 ? measuredRunWidth_ : runWidth(runStart_, runLength_);
            if (taken > 0 && !hung_ && prev_.cls != tcSpace) {
                // A closing bracket, comma or stop that ends the line ends it with its glyph.
                const bool blankBehind = punctuationSpacing_ &&
                                         token.Kind == TMessageToken::tkCharacter &&
                                         HasBlankBehind(prev_.cls);
                bodyEnd_ = lineWidth_ + pendingWidth_ - (blankBehind ? prev_.blank : 0);
            }
            lineHeight_ = std::max(lineHeight_, cellHeight());
            if (pauses_ && taken > 0) {
                if (const int ms = pauses_->after(text_, runStart_ + runLength_ - taken, taken))
                    list_.append(NODE_CHARWAIT, ms, 0);
            }
        }
        if (runStart_ + runLength_ > textLength_)
            return false;

        const int next = runStart_ + runLength_;
        if (next == forcedEnd_) {
            endsByBreak_ = true;
            return false;
        }
        if (rules_ && TLineBreakRules::hangs(text_, next)) {
            measuredRunWidth_ = -1;
            continue;
        }
        // Wrap test: the run with the next character must stay strictly inside the box. A
        // ruby that comes next must fit whole.
        const TMessageToken nextToken = tokenAt(next);
        TRubySpan nextRuby;
        const bool rubyNext = engine_.FRuby && nextToken.Kind == TMessageToken::tkTag &&
                              nextToken.Mark == next &&
                              FindRuby(text_, next, nextToken.Close, engine_.FEncoding, nextRuby);
        // An emphasis that comes next must fit whole too.
        TEmphasisSpan nextEmphasis;
        const bool emphasisNext =
            !rubyNext && engine_.FEmphasis && nextToken.Kind == TMessageToken::tkTag &&
            nextToken.Mark == next && FindEmphasis(text_, next, nextToken.Close, nextEmphasis);
        // An escape's backslash is not drawn: the character it shows begins a run of its own.
        int widthWithNext = 0;
        if (emphasisNext)
            widthWithNext = runWidth(runStart_, runLength_) +
                            MeasureEmphasis(canvas_, text_, nextEmphasis, engine_.FEncoding).width;
        else if (rubyNext) {
            const int run = runWidth(runStart_, runLength_);
            widthWithNext =
                run + (bookRuby_ ? bookRubyAt(nextRuby, nextToken.Close, lineWidth_ + run).reach
                                 : MeasureRuby(canvas_, text_, nextRuby).width);
        } else if (nextToken.Kind == TMessageToken::tkEscape)
            widthWithNext = runWidth(runStart_, runLength_) +
                            canvas_.TextWidth(text_.SubString(nextToken.Mark, 1));
        else
            widthWithNext = runWidth(runStart_, runLength_ + nextToken.CharLength());
        const bool nextIsCharacter = typeset_ && nextToken.Kind == TMessageToken::tkCharacter;
        const TSpacedChar nextChar =
            nextIsCharacter ? spacedChar(next, nextToken.CharLength()) : TSpacedChar();
        const int space = nextIsCharacter ? spaceBefore(nextChar) : 0;
        // The blank behind a closing bracket, comma or stop may lie past the edge.
        const int blankPast = HasBlankBehind(nextChar.cls) ? nextChar.blank : 0;
        if (!(widthWithNext + space - blankPast < boxWidth_ - lineWidth_)) {
            // A comma or full stop hangs past the edge rather than begin the next line; one.
            if (hanging_ && !hung_ && nextIsCharacter && HangsAtLineEnd(nextChar.cls)) {
                hangNext_ = true;
                hung_ = true;
                measuredRunWidth_ = widthWithNext;
                continue;
            }
            endsByBreak_ = true;
            if (rules_ && forcedEnd_ == 0) {
                forcedEnd_ = rules_->lineEnd(restart_->start, next);
                return forcedEnd_ != next;
            }
            return false;
        }
        measuredRunWidth_ = widthWithNext;
    }
}

TMessageToken TLineBuilder::tokenAt(int pos) {
    const TMessageToken token = tokens_.At(pos);
    return digitsAcross_ ? WithDigitRun(text_, token, engine_.FEncoding) : token;
}

void TLineBuilder::takeEscape(const TMessageToken& token) {
    // The run so far ends before the backslash, as it would before a tag, and the character
    // shown begins the next one.
    if (!perChar_ && runLength_ > 0)
        list_.append(NODE_TEXT, 0, lineWidth_, runStart_, runLength_);
    lineWidth_ += runWidth(runStart_, runLength_);
    pendingWidth_ = 0;
    lineHeight_ = std::max(lineHeight_, canvas_.CellHeight());
    runStart_ = token.Mark;
    runLength_ = 0;
    measuredRunWidth_ = -1;
}

bool TLineBuilder::takeTag(const TMessageToken& token, int p) {
    const int close = token.Close;
    const AnsiString inside = token.Inside(text_);
    if (!placeEach_)
        list_.append(NODE_TEXT, 0, lineWidth_, runStart_, runLength_ - 1);
    lineWidth_ += runWidth(runStart_, runLength_ - 1);
    pendingWidth_ = 0;
    lineHeight_ = std::max(lineHeight_, canvas_.CellHeight());
    runStart_ = close + 1;
    runLength_ = 0;
    measuredRunWidth_ = -1;

    // Played at once with drawing off, so the measuring font and the speed follow the tag
    // before any later text is measured or any later wait is built.
    TMsgNode* tag = list_.current();
    engine_.ParseTag(inside, tag);
    // The tag may change the font.
    punctuationWidths_.clear();
    cellHeight_ = -1;
    if (tag->Kind == NODE_MARK) {
        tag->Start = p + 2;
        tag->Length = close - p - 2;
    }
    TRubySpan ruby;
    if (tag->Kind == NODE_RUBY && FindRuby(text_, p, close, engine_.FEncoding, ruby)) {
        // The base and its reading take the tag's place, with their own waits.
        if (bookRuby_) {
            const TBookRuby& book = bookRubyAt(ruby, close, lineWidth_);
            for (const TNodeFields& n :
                 BookRubyNodes(book, lineWidth_, perChar_, engine_.FCharWait))
                list_.append(n.Kind, n.Value, n.X, n.Start, n.Length);
            lineWidth_ += book.width;
            lineHeight_ = std::max(lineHeight_, book.height);
            kanaBefore_ = false;
            return true;
        }
        const TRubyBlock block = MeasureRuby(canvas_, text_, ruby);
        for (const TNodeFields& n : RubyNodes(canvas_, text_, ruby, block, lineWidth_, perChar_,
                                              engine_.FCharWait, engine_.FEncoding))
            list_.append(n.Kind, n.Value, n.X, n.Start, n.Length);
        lineWidth_ += block.width;
        lineHeight_ = std::max(lineHeight_, block.height);
        return true;
    }
    TEmphasisSpan emphasis;
    if (tag->Kind == NODE_EMPHASIS && FindEmphasis(text_, p, close, emphasis)) {
        // The base and its dots take the tag's place, with their own waits.
        const TEmphasisBlock block = MeasureEmphasis(canvas_, text_, emphasis, engine_.FEncoding);
        for (const TNodeFields& n : EmphasisNodes(canvas_, text_, emphasis, lineWidth_, perChar_,
                                                  engine_.FCharWait, engine_.FEncoding))
            list_.append(n.Kind, n.Value, n.X, n.Start, n.Length);
        lineWidth_ += block.width;
        lineHeight_ = std::max(lineHeight_, block.height);
        return true;
    }
    engine_.playNode(engine_.target_, tag, text_, false, false);
    tag->X = lineWidth_;
    list_.appendCurrent();
    return false;
}
