// The line-breaking rules applied to a message: its drawn text handed to the platform's rules,
// and their opportunities mapped back to positions in the message.
#include "engine/LineBreakRules.h"

#include "engine/MessageTokens.h"
#include "engine/Ruby.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Walks text's tokens as the layout meets them and hands each drawn piece to
// onPiece(start, gapFirst, plain): a character, a '#' as "\n", or a ruby's base as a whole;
// an escape as the character it shows, starting at its backslash; gapFirst is the first
// position after the piece before it.
template <class OnPiece>
void walkPieces(const AnsiString& text, TTextEncoding encoding, bool ruby, bool escapes,
                OnPiece&& onPiece) {
    const int length = text.Length();
    const std::string_view bytes = text.view();
    auto slice = [&](int pos, int count) {
        return bytes.substr(static_cast<std::size_t>(pos - 1),
                            static_cast<std::size_t>(std::min(count, length - pos + 1)));
    };
    TMessageTokenizer tokens(text, encoding, nullptr, escapes);
    int gapFirst = 1;
    for (int pos = 1; pos <= length;) {
        const TMessageToken token = tokens.At(pos);
        pos = token.End;
        if (token.Kind == TMessageToken::tkCharacter) {
            onPiece(token.Start, gapFirst, slice(token.Start, token.End - token.Start));
            gapFirst = token.End;
            continue;
        }
        if (token.Kind == TMessageToken::tkEscape) {
            onPiece(token.Start, gapFirst, slice(token.Mark, token.End - token.Mark));
            gapFirst = token.End;
            continue;
        }
        // A lead byte that the '<' or '#' ends: drawn as a character of its own.
        if (token.Mark > token.Start) {
            onPiece(token.Start, gapFirst, slice(token.Start, token.Mark - token.Start));
            gapFirst = token.Mark;
        }
        if (token.Kind == TMessageToken::tkHash) {
            onPiece(token.Mark, gapFirst, std::string_view("\n"));
            gapFirst = token.End;
            continue;
        }
        TRubySpan span;
        if (ruby && FindRuby(text, token.Mark, token.Close, encoding, span)) {
            onPiece(token.Mark, gapFirst, slice(span.baseStart, span.baseLength));
            gapFirst = token.End;
        }
    }
}

} // namespace

TLineBreakRules::TLineBreakRules(const AnsiString& text, TTextEncoding encoding, TLineBreak rules,
                                 bool ruby, bool escapes) {
    std::string plain;
    plain.reserve(static_cast<std::size_t>(text.Length()));
    walkPieces(text, encoding, ruby, escapes,
               [&](int, int, std::string_view piece) { plain.append(piece); });
    const std::vector<std::uint32_t> breaks = LineBreakOpportunities(plain, encoding, rules);

    // The breaks that fall between two pieces; one inside a piece (a ruby's base, or a stray
    // byte that the rules read together with the one behind it) is no place for a line to begin.
    std::size_t offset = 0;
    std::size_t k = 0;
    int before = 0;
    walkPieces(text, encoding, ruby, escapes, [&](int start, int gapFirst, std::string_view piece) {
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
