// Ruby as books set it: jukugo readings, overhang onto kana, the base spread 1:2:1.
#include "engine/BookRuby.h"

#include "engine/MsgView3.h"
#include "engine/TypesetClasses.h"

#include <algorithm>
#include <optional>

// True for hiragana, katakana, their iteration marks, the small phonetic extensions and halfwidth
// katakana. The middle dot U+30FB and the long vowel marks U+30FC and U+FF70 fall between the
// ranges and do not count.
bool IsKana(char32_t c) {
    return (c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E ||
           (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FD || c == 0x30FE ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF6F) ||
           (c >= 0xFF71 && c <= 0xFF9D);
}

namespace {

struct Piece {
    int start, length;
};

// Calls each(piece) for every character of the length bytes from start.
template <class Each>
void forEachCharacter(const AnsiString& text, int start, int length, TTextEncoding encoding,
                      Each&& each) {
    const int end = start + length;
    for (int i = start; i < end;) {
        // A character that would run past the end is cut to the bytes left, so no piece leaves the
        // span.
        const int n = std::min(CharLengthAt(text, i, encoding), end - i);
        each(Piece{i, n});
        i += n;
    }
}

// Accepts the one-byte bar as well as the fullwidth one.
bool isSeparator(const AnsiString& text, const Piece& c, TTextEncoding encoding) {
    return (c.length == 1 && text[c.start] == '|') ||
           CodePointAt(text, c.start, c.length, encoding) == U'\uFF5C';
}

// A base character and where the base's text puts its edges.
struct BaseCharacter {
    Piece piece;
    // Pixels from the left edge of the base.
    int left, right;
};

// Where each part of a jukugo reading stands over its own character: centred on it, moved
// no further than it must to stay over the base and clear of the parts beside it, its middle
// still over its own character. None where that cannot be.
std::optional<std::vector<int>> eachOverItsOwn(const std::vector<BaseCharacter>& chars,
                                               const std::vector<int>& widths) {
    const std::size_t n = chars.size();
    std::vector<int> xs(n);
    int end = 0;
    // The first pass goes left to right and pushes a part right, off the base's left edge or the
    // part before it. Characters at 0-20 and 20-40 with parts 10 and 26 wide give 5 and 17.
    for (std::size_t i = 0; i < n; ++i) {
        const int centred = chars[i].left + (chars[i].right - chars[i].left - widths[i]) / 2;
        xs[i] = std::max(centred, end);
        end = xs[i] + widths[i];
    }
    // The second pass comes back from the base's right edge and pushes parts left. In the same
    // example the second part would end at 43, so it moves to 14, and the first then moves from 5
    // to 4 to stay clear of it.
    int start = chars.empty() ? 0 : chars.back().right;
    for (std::size_t i = n; i-- > 0;) {
        xs[i] = std::min(xs[i], start - widths[i]);
        start = xs[i];
    }
    // The first part ends up below 0 only when the parts together are wider than the base.
    if (n == 0 || xs[0] < 0)
        return std::nullopt;
    for (std::size_t i = 0; i < n; ++i) {
        // Doubling keeps the comparison exact when a width is odd.
        const int middle2 = 2 * xs[i] + widths[i]; // twice the part's middle
        if (middle2 < 2 * chars[i].left || middle2 > 2 * chars[i].right)
            return std::nullopt;
    }
    return xs;
}

} // namespace

// Splits the reading at its separators only if that gives one part for each base character. Over
// two characters "AB|C" gives parts of 2 and 1 bytes; over three it stays one reading of 4 bytes,
// bar included. A base of a single character is not searched for separators.
std::vector<TRubyReading> RubyReadings(const AnsiString& text, const TRubySpan& span,
                                       TTextEncoding encoding) {
    std::size_t baseCount = 0;
    forEachCharacter(text, span.baseStart, span.baseLength, encoding,
                     [&](const Piece&) { ++baseCount; });
    std::vector<TRubyReading> parts{{span.readingStart, 0}};
    if (baseCount >= 2) {
        forEachCharacter(text, span.readingStart, span.readingLength, encoding,
                         [&](const Piece& c) {
                             if (isSeparator(text, c, encoding))
                                 parts.push_back({c.start + c.length, 0});
                             else
                                 parts.back().length += c.length;
                         });
    }
    if (baseCount < 2 || parts.size() != baseCount)
        parts.assign(1, {span.readingStart, span.readingLength});
    return parts;
}

// Measures base and reading, then tries to set each part over its own character; if that fails,
// the parts are joined over the whole base. Positions count from the base's left edge, so a
// reading that hangs over the kana before it has a negative x.
TBookRuby LayBookRuby(TCanvas& canvas, const AnsiString& text, const TRubySpan& span,
                      TTextEncoding encoding, bool kanaBefore, bool kanaAfter) {
    TBookRuby ruby;
    const std::vector<TRubyReading> parts = RubyReadings(text, span, encoding);
    // Each character where the base's text before it ends, as in a run; its right edge where the
    // base's text up to it ends.
    std::vector<BaseCharacter> chars;
    forEachCharacter(text, span.baseStart, span.baseLength, encoding, [&](const Piece& c) {
        const int left = chars.empty() ? 0 : chars.back().right;
        chars.push_back({c, left,
                         canvas.TextWidth(
                             text.SubString(span.baseStart, c.start + c.length - span.baseStart))});
    });
    const int baseWidth = chars.empty() ? 0 : chars.back().right;
    int readingHeight = 0;
    int rubyEm = 0;
    std::vector<int> partWidths;
    partWidths.reserve(parts.size());
    {
        // The readings are measured while small is alive; the base is measured outside this block,
        // before and after it.
        TRubyFont small(canvas.Font);
        for (const TRubyReading& r : parts)
            partWidths.push_back(canvas.TextWidth(text.SubString(r.start, r.length)));
        readingHeight = canvas.TextHeight(text.SubString(span.readingStart, span.readingLength));
        // A Height of zero or more gives 0 here, and with it no overhang onto kana.
        rubyEm = std::max(0, -canvas.Font->Height());
    }
    ruby.height =
        canvas.TextHeight(text.SubString(span.baseStart, span.baseLength)) + readingHeight;

    ruby.base.reserve(chars.size());
    ruby.readings.reserve(parts.size());
    if (parts.size() > 1) {
        if (const std::optional<std::vector<int>> xs = eachOverItsOwn(chars, partWidths)) {
            ruby.width = ruby.reach = baseWidth;
            for (std::size_t i = 0; i < chars.size(); ++i) {
                ruby.base.push_back({chars[i].left, chars[i].piece.start, chars[i].piece.length});
                ruby.readings.push_back(
                    {(*xs)[i], parts[i].start, parts[i].length, static_cast<int>(i)});
            }
            return ruby;
        }
    }

    // One reading over the whole base: the parts joined, as wide as they are side by side.
    int readingWidth = 0;
    for (const int w : partWidths)
        readingWidth += w;
    const int excess = std::max(0, readingWidth - baseWidth);
    const int half = rubyEm / 2;
    const int beforeRoom = kanaBefore ? half : 0;
    const int afterRoom = kanaAfter ? half : 0;
    // The excess is shared between both sides first, then the front takes what the back could not.
    // With an excess of 8, room for 5 before and none after, before is 4, after is 0, and before
    // becomes 5, leaving a slack of 3.
    int before = std::min(beforeRoom, excess / 2);
    const int after = std::min(afterRoom, excess - before);
    before = std::min(beforeRoom, excess - after);
    const int slack = excess - before - after;

    const int count = static_cast<int>(chars.size());
    // Tells BookRubyNodes that the characters have moved apart and can't be drawn as one run.
    ruby.spread = slack > 0 && count > 0;
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Half a share goes before the first character and a whole one between neighbours. A slack
        // of 10 over two characters shifts them by 2 and 7, leaving 3 at the end. Working from the
        // total each time keeps rounding from adding up.
        const int share = count > 0 ? slack * (2 * i + 1) / (2 * count) : 0;
        ruby.base.push_back({chars[k].left + share, chars[k].piece.start, chars[k].piece.length});
    }
    ruby.width = baseWidth + slack;
    int x = readingWidth <= baseWidth ? (baseWidth - readingWidth) / 2 : -before;
    // A reading that hangs over the kana after it ends beyond width. A base of 40, a reading of 60
    // and 5 of overhang on each side give a width of 50 and a reach of 55.
    ruby.reach = std::max(ruby.width, x + readingWidth);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Joined parts all name the last base character, so they appear once the whole base is
        // out.
        ruby.readings.push_back({x, parts[i].start, parts[i].length, count - 1});
        x += partWidths[i];
    }
    return ruby;
}

// Turns a layout into nodes in playing order, with x as the place of the base's left edge. Each
// reading follows the base character whose index it carries.
std::vector<TNodeFields> BookRubyNodes(const TBookRuby& ruby, int x, bool perChar, int charWait) {
    std::vector<TNodeFields> nodes;
    auto readingsWith = [&](int index) {
        for (const TBookRuby::Reading& r : ruby.readings) {
            if (r.after == index)
                nodes.push_back({NODE_RUBY, 0, x + r.x, r.start, r.length});
        }
    };
    const int count = static_cast<int>(ruby.base.size());
    // Without waits or spreading the base goes out as one text node, from the first character's
    // start to the last one's end, and the readings follow in index order.
    if (!perChar && !ruby.spread && count > 0) {
        const TBookRuby::Base& last = ruby.base.back();
        nodes.push_back({NODE_TEXT, 0, x + ruby.base.front().x, ruby.base.front().start,
                         last.start + last.length - ruby.base.front().start});
        for (int i = 0; i < count; ++i)
            readingsWith(i);
        return nodes;
    }
    for (int i = 0; i < count; ++i) {
        const TBookRuby::Base& b = ruby.base[static_cast<std::size_t>(i)];
        // The wait comes before the character, so its reading appears with it and has no wait of
        // its own.
        if (perChar)
            nodes.push_back({NODE_CHARWAIT, charWait, 0, 0, 0});
        nodes.push_back({NODE_TEXT, 0, x + b.x, b.start, b.length});
        readingsWith(i);
    }
    return nodes;
}
