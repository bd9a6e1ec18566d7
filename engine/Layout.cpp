// Layout: the message text becomes the display list, lines wrapped to the box's width and
// grouped into pages of the box's height, with the waits, key waits, page clears and scroll
// steps of the effect.
#include "engine/MsgView3.h"

#include "engine/LineBreakRules.h"
#include "engine/LineRestart.h"
#include "engine/MessageTokens.h"
#include "engine/PunctuationPauses.h"
#include "engine/Ruby.h"
#include "platform/SysUtils.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// The end of the list under construction: the current node is always the last, empty one.
class ListBuilder {
public:
    ListBuilder(TMessageOut& engine, TMsgNode* current) : engine_(engine), current_(current) {}

    TMsgNode* current() const { return current_; }
    void setCurrent(TMsgNode* node) { current_ = node; }

    // Fills in the current node, links a fresh one behind it and makes that current.
    void append(std::int32_t kind, std::int32_t value, std::int32_t x, std::int32_t start = 0,
                std::int32_t length = 0) {
        current_->Kind = kind;
        current_->Value = value;
        current_->X = x;
        current_->Start = start;
        current_->Length = length;
        appendCurrent();
    }
    // Keeps what the current node holds and links a fresh one behind it.
    void appendCurrent() {
        TMsgNode* fresh = engine_.NewNode();
        current_->Next = fresh;
        current_ = fresh;
    }

private:
    TMessageOut& engine_;
    TMsgNode* current_;
};

// Clears the tag-end memo when the pass ends, however it ends.
struct TagEndMemoScope {
    explicit TagEndMemoScope(const char*& text, const char* active) : text(text) { text = active; }
    ~TagEndMemoScope() { text = nullptr; }
    const char*& text;
};

} // namespace

TMsgNode* TMessageOut::BuildList(TMsgNode* head, AnsiString text, std::int32_t effect,
                                 std::int32_t& height) {
    // Any effect outside 0 to 5 is laid out as EFF_KEYWAIT.
    if (effect < EFF_NONE || effect > EFF_CHAR_SCROLL)
        effect = EFF_KEYWAIT;
    const bool perChar = effect == EFF_CHAR_KEYWAIT || effect == EFF_CHAR_SCROLL;
    const bool lineWaits = effect == EFF_LINE_KEYWAIT || effect == EFF_LINE_SCROLL;
    const bool scrolls = effect == EFF_LINE_SCROLL || effect == EFF_CHAR_SCROLL;

    TagEndMemoScope memo(tagEndMemo_.text, text.data());
    tagEndMemo_.length = text.Length();
    tagEndMemo_.from = 0;
    tagEndMemo_.end = 0;

    TMessageTokenizer tokens(text, FEncoding, &tagEndMemo_);
    TCanvas* canvas = this->canvas();
    const int textLength = text.Length();
    // The run is measured in place, as the bytes of the text from its start on, and only as
    // far as it has grown since the last measurement: runMeasure follows it from one
    // character to the next and starts again with every new run. The canvas may measure
    // ahead as far as the next '<' or '#', where the run ends at the latest (and the font with
    // it), so that a font's first use measures the characters of the run together.
    TRunMeasure runMeasure;
    const std::string_view whole = text.view();
    std::size_t runEnd = 0; // the index of the next '<' or '#' at or after the last run's start
    auto runWidth = [&](int runStartAt, int length) {
        const auto from = static_cast<std::size_t>(runStartAt - 1);
        if (from >= whole.size())
            return canvas->TextWidth(std::string_view(), 0, runMeasure);
        if (runEnd < from || runEnd == 0) {
            runEnd = whole.find_first_of("<#", from);
            if (runEnd == std::string_view::npos)
                runEnd = whole.size();
        }
        const auto wanted = static_cast<std::size_t>(std::max(length, 0));
        const std::string_view run = whole.substr(from, std::max(runEnd + 1 - from, wanted));
        return canvas->TextWidth(run, wanted, runMeasure);
    };

    TMsgNode* lineNode = head;
    TMsgNode* separator = NewNode();
    head->Next = separator;
    separator->Next = NewNode();
    ListBuilder list(*this, separator->Next);

    // In 64 bits, since the host may set any values: an empty or inverted box is 0 wide or
    // high, which no character fits.
    const int boxWidth =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{FRight} - FLeft, 0, INT32_MAX));
    const int boxHeight =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{FBottom} - FTop, 0, INT32_MAX));
    int runStart = 1;
    int runLength = 0;
    int lineWidth = 0;    // the runs of this line that a tag has closed
    int pendingWidth = 0; // per-character effects: the current run so far
    int lineHeight = 0;
    int pageHeight = 0;
    int prevLineEndX = 0;
    bool newlineDue = false;

    // Options of the layout; with all of them off none of this takes part.
    std::optional<TLineBreakRules> rules;
    if (FLineBreak != lbCharacter)
        rules.emplace(text, FEncoding, FLineBreak, FRuby);
    std::optional<TPunctuationPauses> pauses;
    if (FPunctuationPause && perChar)
        pauses.emplace(FShortPause, FLongPause, FEncoding);
    std::optional<TLineRestart> restart;
    int forcedEnd = 0; // where a line laid again ends, the rules having moved its break back

    while (runStart <= textLength) {
        pendingWidth = 0;
        if (rules)
            restart = TLineRestart{runStart, list.current(), *canvas->Font, FCharWait, pauses};
        bool layAgain = false;
        // The width the wrap test measured for the run with its next character: once that
        // character is taken, the run is that very text in that very font, so the character
        // effects need not measure it again. A tag in between ends the run and this with it.
        int measuredRunWidth = -1;
        for (;;) {
            bool rubyTaken = false;
            // Take one character into the run; p is its last byte.
            const TMessageToken token = tokens.At(runStart + runLength);
            const int charLength = token.CharLength();
            runLength += charLength;
            const int p = runStart + runLength - 1;

            if (token.Kind == TMessageToken::tkHash) {
                if (FEnterKeyWait)
                    list.append(NODE_KEYWAIT, 0, lineWidth + pendingWidth);
                break;
            }
            if (token.Kind == TMessageToken::tkTag) {
                const int close = token.Close;
                const AnsiString inside = token.Inside(text);
                if (!perChar)
                    list.append(NODE_TEXT, 0, lineWidth, runStart, runLength - 1);
                lineWidth += runWidth(runStart, runLength - 1);
                pendingWidth = 0;
                lineHeight = std::max(lineHeight, canvas->CellHeight());
                runStart = close + 1;
                runLength = 0;
                measuredRunWidth = -1;

                // Played at once with drawing off, so the measuring font and the speed follow
                // the tag before any later text is measured or any later wait is built.
                TMsgNode* tag = list.current();
                ParseTag(inside, tag);
                if (tag->Kind == NODE_MARK) {
                    tag->Start = p + 2;
                    tag->Length = close - p - 2;
                }
                TRubySpan ruby;
                rubyTaken = tag->Kind == NODE_RUBY && FindRuby(text, p, close, FEncoding, ruby);
                if (rubyTaken) {
                    // The base and its reading take the tag's place, with their own waits.
                    const TRubyBlock block = MeasureRuby(*canvas, text, ruby);
                    for (const TNodeFields& n : RubyNodes(*canvas, text, ruby, block, lineWidth,
                                                          perChar, FCharWait, FEncoding))
                        list.append(n.Kind, n.Value, n.X, n.Start, n.Length);
                    lineWidth += block.width;
                    lineHeight = std::max(lineHeight, block.height);
                } else {
                    playNode(target_, tag, text, false, false);
                    tag->X = lineWidth;
                    list.appendCurrent();
                }
            }
            if (perChar && !rubyTaken) {
                // Right after a tag no character was taken, and the text node covers nothing.
                const int taken = runLength == 0 ? 0 : charLength;
                list.append(NODE_CHARWAIT, FCharWait, 0);
                list.append(NODE_TEXT, 0, lineWidth + pendingWidth, runStart + runLength - taken,
                            taken);
                pendingWidth =
                    measuredRunWidth >= 0 ? measuredRunWidth : runWidth(runStart, runLength);
                lineHeight = std::max(lineHeight, canvas->CellHeight());
                if (pauses && taken > 0) {
                    if (const int ms = pauses->after(text, runStart + runLength - taken, taken))
                        list.append(NODE_CHARWAIT, ms, 0);
                }
            }
            if (runStart + runLength > textLength)
                break;

            const int next = runStart + runLength;
            if (next == forcedEnd)
                break;
            if (rules && TLineBreakRules::hangs(text, next)) {
                measuredRunWidth = -1;
                continue;
            }
            // Wrap test: the run with the next character must stay strictly inside the box. A
            // ruby that comes next must fit whole.
            const TMessageToken nextToken = tokens.At(next);
            TRubySpan nextRuby;
            const bool rubyNext = FRuby && nextToken.Kind == TMessageToken::tkTag &&
                                  nextToken.Mark == next &&
                                  FindRuby(text, next, nextToken.Close, FEncoding, nextRuby);
            const int nextLength = nextToken.CharLength();
            const int widthWithNext = rubyNext ? runWidth(runStart, runLength) +
                                                     MeasureRuby(*canvas, text, nextRuby).width
                                               : runWidth(runStart, runLength + nextLength);
            if (!(widthWithNext < boxWidth - lineWidth)) {
                if (rules && forcedEnd == 0) {
                    forcedEnd = rules->lineEnd(restart->start, next);
                    layAgain = forcedEnd != next;
                }
                break;
            }
            measuredRunWidth = widthWithNext;
        }
        if (layAgain) {
            RestartLine(*this, *canvas, *restart, pauses);
            list.setCurrent(restart->content);
            runStart = restart->start;
            runLength = 0;
            lineWidth = 0;
            lineHeight = 0;
            continue;
        }
        forcedEnd = 0;

        // End of the line.
        lineHeight = std::max(lineHeight, canvas->CellHeight());
        if (!perChar) {
            // A '#' is never drawn. An empty run has no last byte: the byte before it may be a
            // '#' skipped with an unclosed '<', which is no part of the run.
            const bool endsWithHash = runLength > 0 && text[runStart + runLength - 1] == '#';
            const int drawnLength = runLength - (endsWithHash ? 1 : 0);
            list.append(NODE_TEXT, 0, lineWidth, runStart, drawnLength);
            lineWidth += runWidth(runStart, drawnLength);
            pendingWidth = 0;
            lineHeight = std::max(lineHeight, canvas->CellHeight());
            if (lineWaits)
                list.append(NODE_CHARWAIT, FCharWait, 0);
        }

        lineNode->Kind = NODE_LINE;
        lineNode->Value = lineHeight;
        TMsgNode* nextLineNode = list.current();
        list.appendCurrent();

        // Fit test: a line that exactly fills the box still fits.
        if (pageHeight + lineHeight > boxHeight) {
            newlineDue = false;
            if (effect == EFF_NONE) {
                FreeList(separator->Next);
                separator->Next = nullptr;
                list.setCurrent(separator);
                break;
            }
            if (scrolls) {
                separator->Kind = NODE_SCROLL;
                separator->Value = lineHeight;
            } else {
                separator->Kind = NODE_KEYWAIT;
                separator->X = prevLineEndX;
                TMsgNode* clear = NewNode();
                clear->Kind = NODE_CLEAR;
                clear->Next = separator->Next;
                separator->Next = clear;
                pageHeight = 0;
            }
        }

        if (newlineDue)
            separator->Kind = NODE_NEWLINE;
        newlineDue = true;
        lineNode = nextLineNode;
        separator = list.current();
        list.appendCurrent();
        runStart += runLength;
        runLength = 0;
        prevLineEndX = lineWidth + pendingWidth;
        lineWidth = 0;
        pageHeight += lineHeight;
        lineHeight = 0;
    }

    if (FLastKeyWait)
        list.append(NODE_KEYWAIT, 0, prevLineEndX);
    height = pageHeight;
    return list.current();
}
