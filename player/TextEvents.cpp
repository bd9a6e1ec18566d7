/*
 * Turns the nodes of a playing message into page, line and character events with their places on
 * the picture. begin resets the state for a run, follow is then given the nodes in playing order,
 * and finished reports a line still waiting at the end. A line or page is only noted when its node
 * comes and reported later, so its event stands ahead of its first character's. The running count
 * shown_ gives each event its index.
 */
#include "player/TextEvents.h"

#include "engine/VerticalLayout.h"
#include "platform/ShiftJisCodec.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <climits>

namespace msgview {

namespace {

// A place in 64 bits held to the int range, as playback holds the places it draws at.
int place(long long v) {
    // Half the int range, so that the sum of two such places still fits an int.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

Rect rectOf(const TRect& r) {
    return {r.Left, r.Top, r.Width(), r.Height()};
}

char32_t codePointOf(std::string_view bytes, TTextEncoding encoding) {
    if (encoding == teUtf8)
        return DecodeUtf8At(bytes, 0).codePoint;
    char16_t unit[4] = {};
    // A Shift-JIS character has at most two bytes, so no more are offered to the decoder. Bytes it
    // cannot decode become U+FFFD.
    return DecodeShiftJis(bytes.substr(0, std::min<std::size_t>(bytes.size(), 2)), unit) > 0
               ? unit[0]
               : U'\uFFFD';
}

// A byte of -1 marks an event that belongs to no character of the text.
Event event(Event::Type type, long long index, Rect where, char32_t codePoint = 0,
            long long byte = -1, int bytes = 0) {
    Event e{type, {}, where, {}};
    e.index = index;
    e.codePoint = codePoint;
    e.byte = byte;
    e.bytes = bytes;
    return e;
}

} // namespace

void TextEvents::begin(const Rect& box, bool places) {
    box_ = box;
    places_ = places;
    shown_ = 0;
    linePending_ = false;
    // Set from the start, so that the first line of a run also reports its page.
    pagePending_ = true;
    lineHeight_ = 0;
    markIndex_ = 0;
    markPlace_ = {};
}

void TextEvents::follow(const TMsgNode& node, long long characters, const AnsiString& text,
                        const TMessageOut& engine, TCanvas& canvas, std::vector<Event>& out) {
    switch (node.Kind) {
    case NODE_LINE:
        // A line still pending here had no text or mark; it is reported before the new one takes
        // its place.
        if (linePending_)
            lineBegun(engine, out);
        linePending_ = true;
        lineHeight_ = node.Value;
        break;
    case NODE_CLEAR:
        pagePending_ = true;
        break;
    case NODE_TEXT:
        // A text node may cover nothing, as after a tag; it must not begin the line.
        if (node.Length <= 0)
            break;
        if (linePending_)
            lineBegun(engine, out);
        // With places, the characters are counted one by one as they are measured; without, the
        // caller's count is added.
        if (places_)
            placeCharacters(node, text, engine, canvas, out);
        else
            shown_ += characters;
        break;
    case NODE_MARK:
        if (linePending_)
            lineBegun(engine, out);
        // The index of the next character to come; the mark's place has no width and the line's
        // current height.
        markIndex_ = shown_;
        markPlace_ =
            rectOf(PlaceOnPage(engine, node.X, engine.FLineTop, 0, engine.CurrentLineHeight()));
        break;
    default:
        break;
    }
}

void TextEvents::finished(const TMessageOut& engine, std::vector<Event>& out) {
    if (linePending_)
        lineBegun(engine, out);
}

void TextEvents::lineBegun(const TMessageOut& engine, std::vector<Event>& out) {
    linePending_ = false;
    // Without places the line is still settled, but no event goes out.
    if (!places_)
        return;
    // The page goes first, and both events carry the index of the first character to follow.
    if (pagePending_)
        out.push_back(event(Event::Type::PageBegun, shown_, box_));
    pagePending_ = false;
    // Vertical, a line is its column, the box's height long.
    const Rect line =
        engine.FVertical
            ? Rect{PlaceOnPage(engine, 0, engine.FLineTop, 0, lineHeight_).Left, box_.y,
                   lineHeight_, box_.height}
            : Rect{box_.x, place(static_cast<long long>(engine.FTop) + engine.FLineTop), box_.width,
                   lineHeight_};
    out.push_back(event(Event::Type::LineBegun, shown_, line));
}

void TextEvents::placeCharacters(const TMsgNode& node, const AnsiString& text,
                                 const TMessageOut& engine, TCanvas& canvas,
                                 std::vector<Event>& out) {
    const AnsiString s = text.SubString(node.Start, node.Length);
    // As playback places the run: its cell stands on the line's foot.
    const int cell = canvas.TextHeight(s);
    const int lineHeight = engine.CurrentLineHeight();
    // A cell of 20 in a line of 30 starts 10 down. A line height of 0 leaves it at the top.
    const int foot = lineHeight != 0 ? lineHeight - cell : 0;
    const long long across = static_cast<long long>(engine.FLineTop) + foot;
    TRunMeasure measure;
    int before = 0;
    for (int i = 1; i <= s.Length();) {
        const int length = CharLengthAt(s, i, engine.FEncoding);
        const std::size_t end = static_cast<std::size_t>(i - 1 + length);
        // Measures the run from its start up to this character's end, and the difference from the
        // last width is the character's own. Widths of 10 and then 21 put the second character at
        // 10, 11 wide, so rounding does not add up along the run.
        const int after = canvas.TextWidth(s.view(), end, measure);
        // The byte offset is 0-based in the whole message: for a node starting at 5, the character
        // at i = 3 is byte 6.
        out.push_back(
            event(Event::Type::Character, shown_,
                  rectOf(PlaceOnPage(engine, static_cast<long long>(node.X) + before, across,
                                     after - before, cell)),
                  codePointOf(s.view().substr(static_cast<std::size_t>(i - 1)), engine.FEncoding),
                  static_cast<long long>(node.Start) - 1 + (i - 1), length));
        ++shown_;
        before = after;
        i += length;
    }
}

} // namespace msgview
