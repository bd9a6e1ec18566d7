// The line-breaking rules applied to a message: its drawn text handed to the platform's rules,
// and their opportunities mapped back to positions in the message.
#include "engine/LineBreakRules.h"

#include "engine/Ruby.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Walks text as the layout does, character by character, a tag from its '<' to its '>', and
// hands each drawn piece to onPiece(start, gapFirst, plain): a character, a '#' as "\n", or a
// ruby's base as a whole; gapFirst is the first position after the piece before it.
template <class OnPiece>
void walkPieces(const AnsiString& text, TTextEncoding encoding, bool ruby, OnPiece&& onPiece) {
    const int length = text.Length();
    const std::string_view bytes = text.view();
    auto slice = [&](int pos, int count) {
        return bytes.substr(static_cast<std::size_t>(pos - 1),
                            static_cast<std::size_t>(std::min(count, length - pos + 1)));
    };
    // The tag-end search of the layout: the first '>' from the second byte behind the '<', or
    // none, found once for all the tags before it.
    int nextClose = 0;
    bool noClose = false;
    auto tagEnd = [&](int open) {
        if (!noClose && nextClose < open + 2) {
            const std::size_t found = bytes.find('>', static_cast<std::size_t>(open + 1));
            noClose = found == std::string_view::npos;
            nextClose = noClose ? 0 : static_cast<int>(found) + 1;
        }
        return noClose ? open + 1 : nextClose;
    };

    int gapFirst = 1;
    for (int pos = 1; pos <= length;) {
        const int n = CharLengthAt(text, pos, encoding);
        const int p = pos + n - 1;
        const char last = text[p];
        if (last != '<' && last != '#') {
            onPiece(pos, gapFirst, slice(pos, n));
            pos += n;
            gapFirst = pos;
            continue;
        }
        // A lead byte that the '<' or '#' ends: drawn as a character of its own.
        if (p > pos) {
            onPiece(pos, gapFirst, slice(pos, p - pos));
            gapFirst = p;
        }
        if (last == '#') {
            onPiece(p, gapFirst, std::string_view("\n"));
            pos = p + 1;
            gapFirst = pos;
            continue;
        }
        const int close = tagEnd(p);
        TRubySpan span;
        if (ruby && FindRuby(text, p, close, encoding, span)) {
            onPiece(p, gapFirst, slice(span.baseStart, span.baseLength));
            gapFirst = close + 1;
        }
        pos = close + 1;
    }
}

} // namespace

TLineBreakRules::TLineBreakRules(const AnsiString& text, TTextEncoding encoding, TLineBreak rules,
                                 bool ruby) {
    std::string plain;
    plain.reserve(static_cast<std::size_t>(text.Length()));
    walkPieces(text, encoding, ruby,
               [&](int, int, std::string_view piece) { plain.append(piece); });
    const std::vector<std::uint32_t> breaks = LineBreakOpportunities(plain, encoding, rules);

    // The breaks that fall between two pieces; one inside a piece (a ruby's base, or a stray
    // byte that the rules read together with the one behind it) is no place for a line to begin.
    std::size_t offset = 0;
    std::size_t k = 0;
    int before = 0;
    walkPieces(text, encoding, ruby, [&](int start, int gapFirst, std::string_view piece) {
        while (k < breaks.size() && breaks[k] < offset)
            ++k;
        if (k < breaks.size() && breaks[k] == offset && before > 0)
            opportunities_.push_back({gapFirst, start, before});
        offset += piece.size();
        before = start;
    });
}

int TLineBreakRules::lineEnd(int lineStart, int q) const {
    const auto next =
        std::lower_bound(opportunities_.begin(), opportunities_.end(), q,
                         [](const Opportunity& o, int position) { return o.start < position; });
    if (next != opportunities_.end() && next->gapFirst <= q)
        return q;
    if (next == opportunities_.begin())
        return q;
    const Opportunity& last = *(next - 1);
    return last.before >= lineStart ? last.start : q;
}
