// The layout query: the player itself plays the message through to its end, on a picture of
// the box's size, and the lines, pages and characters of its text events are the answer. One
// walk for playing and for asking means the answer cannot drift from what is played.
#include "player/TextLayout.h"

#include "player/ErrorText.h"
#include "player/MessageGaps.h"

#include <cstdint>
#include <new>

namespace msgview {

namespace {

// Gathers the text events into pages and lines.
class Gatherer {
public:
    Gatherer(std::string_view message, const Rect& box, bool vertical)
        : message_(message), box_(box), vertical_(vertical) {}

    void take(const Event& e) {
        switch (e.type) {
        case Event::Type::PageBegun:
            endLine();
            layout_.pages.emplace_back();
            break;
        case Event::Type::LineBegun: {
            const long long next = nextByte_;
            endLine();
            LayoutLine line;
            line.firstCharacter = line.endCharacter = e.index;
            line.firstByte = line.endByte = next;
            line.where = moved(e.where);
            line.height = vertical_ ? e.where.width : e.where.height;
            if (layout_.pages.empty())
                layout_.pages.emplace_back();
            layout_.pages.back().lines.push_back(line);
            open_ = true;
            empty_ = true;
            break;
        }
        case Event::Type::Character: {
            if (!open_)
                break;
            LayoutLine& line = layout_.pages.back().lines.back();
            if (empty_)
                line.firstByte = e.byte;
            empty_ = false;
            line.endCharacter = e.index + 1;
            line.endByte = e.byte + e.bytes;
            nextByte_ = line.endByte;
            // Vertical, a line's length runs down the box.
            if (vertical_ ? e.where.y + e.where.height > box_.height
                          : e.where.x + e.where.width > box_.width)
                line.tooWide = true;
            break;
        }
        case Event::Type::Finished:
            // A run that ran out of memory ends early, and says so.
            ranOut_ = !e.name.empty();
            break;
        default:
            break;
        }
    }

    // Whether the run ended early for lack of memory: what was gathered is not the answer.
    bool ranOut() const { return ranOut_; }

    TextLayout finish(Effect effect) {
        endLine();
        if (!layout_.pages.empty() && !layout_.pages.back().lines.empty())
            layout_.pages.back().lines.back().end = LineEnd::End;
        for (LayoutPage& page : layout_.pages) {
            for (const LayoutLine& line : page.lines)
                page.height += line.height;
            layout_.totalHeight += page.height;
        }
        if (effect == Effect::None) {
            const long long rest = FirstShownByte(message_, nextByte_);
            if (rest >= 0)
                layout_.droppedByte = rest;
        }
        layout_.fits = layout_.pages.size() <= 1 && layout_.droppedByte < 0;
        for (const LayoutPage& page : layout_.pages) {
            layout_.fits = layout_.fits && page.height <= (vertical_ ? box_.width : box_.height);
            for (const LayoutLine& line : page.lines)
                layout_.fits = layout_.fits && !line.tooWide;
        }
        return std::move(layout_);
    }

private:
    // The query plays in a box at the picture's corner; the host's box is elsewhere.
    Rect moved(Rect r) const { return {r.x + box_.x, r.y + box_.y, r.width, r.height}; }

    // The line in progress ends: by a '#' when one stands between its last character and the
    // next one's place.
    void endLine() {
        if (!open_)
            return;
        LayoutLine& line = layout_.pages.back().lines.back();
        const long long hash = FirstBreakByte(message_, nextByte_);
        line.end = hash >= 0 ? LineEnd::Break : LineEnd::Wrap;
        if (hash >= 0)
            nextByte_ = hash + 1;
        open_ = false;
    }

    std::string_view message_;
    Rect box_;
    bool vertical_;
    TextLayout layout_;
    bool open_ = false;
    bool empty_ = true;
    bool ranOut_ = false;
    long long nextByte_ = 0; // the first byte not yet given to a line or its '#'
};

// layOut but for lack of memory, which it throws as std::bad_alloc.
bool gather(std::string_view message, const Options& options, const Rect& box, TextLayout& layout,
            std::string* error) {
    if (box.width <= 0 || box.height <= 0 || box.width > (1 << 14) || box.height > (1 << 14)) {
        if (error)
            *error = "the text box must be between 1 and 16384 pixels wide and high";
        return false;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(box.width) *
                                      static_cast<std::size_t>(box.height));
    Player player;
    player.setTarget({reinterpret_cast<std::uint8_t*>(pixels.data()), box.width, box.height,
                      box.width * 4, PixelFormat::Rgb32});
    player.setTextBox({0, 0, box.width, box.height});
    Options o = options;
    o.textEvents = true;
    player.setOptions(o);
    Gatherer gatherer(message, box, options.vertical);
    player.onEvent([&](const Event& e) { gatherer.take(e); });
    if (!player.start(message, error))
        return false;
    player.skipToEnd();
    if (gatherer.ranOut()) {
        tellOutOfMemory(error);
        return false;
    }
    layout = gatherer.finish(options.effect);
    return true;
}

} // namespace

bool layOut(std::string_view message, const Options& options, const Rect& box, TextLayout& layout,
            std::string* error) {
    layout = {};
    try {
        if (gather(message, options, box, layout, error))
            return true;
    } catch (const std::bad_alloc&) {
        tellOutOfMemory(error);
    }
    layout = {};
    return false;
}

} // namespace msgview
