// The message's tokens, read the way the layout has always met them.
#include "engine/MessageTokens.h"

#include "platform/Utf8.h"

#include <string>

// Cuts a message's bytes into tokens and finds where each tag closes. At reads the one token at a
// position and asks FindCloser for a tag's end; All steps from each token's End to the next and
// keeps a running line and column. FindCloser remembers its last result in a memo, which calls
// share as long as it points at the same text bytes.
std::int32_t FindCloser(const AnsiString& text, const AnsiString& closer, std::int32_t from,
                        TTagEndMemo* memo) {
    if (closer.IsEmpty() || from >= text.Length())
        return from;
    if (from < 0) {
        // Nothing is skipped; the position found is still counted from the from-position.
        const int k = text.Pos(closer);
        return k == 0 ? from : from + k;
    }

    // The memo answers only for the same bytes, length and closer. Its from of 0 means nothing
    // usable is stored, and its end, being 1-based, still lies at or behind any 0-based from below
    // it.
    const bool memoActive = memo != nullptr && memo->text == text.data();
    const bool memoApplies = memoActive && memo->length == text.Length() &&
                             memo->closer == closer && memo->from != 0 && from >= memo->from &&
                             (memo->end == 0 || from < memo->end);
    if (memoApplies)
        return memo->end == 0 ? from : memo->end;

    const std::size_t found = text.str().find(closer.str(), static_cast<std::size_t>(from));
    const std::int32_t end = found == std::string::npos ? 0 : static_cast<std::int32_t>(found) + 1;
    if (memoActive) {
        memo->closer = closer;
        memo->from = from;
        memo->end = end;
    }
    return end == 0 ? from : end;
}

TMessageTokenizer::TMessageTokenizer(const AnsiString& text, TTextEncoding encoding,
                                     TTagEndMemo* memo, bool escapes)
    : text_(text), encoding_(encoding), escapes_(escapes), memo_(memo) {
    // memo_ then points into this very object, so a member-wise copy would go on using the first
    // object's memo.
    if (memo_ == nullptr) {
        ownMemo_.text = text_.data();
        ownMemo_.length = text_.Length();
        memo_ = &ownMemo_;
    }
}

TMessageToken TMessageTokenizer::At(int pos) {
    TMessageToken token;
    token.Start = pos;
    // Judged by its last byte, a Shift-JIS lead byte directly before '<' at position 1 gives last
    // 2, so the tag has Start 1 and Mark 2.
    const int last = pos + CharLengthAt(text_, pos, encoding_) - 1;
    const char byte = text_[last];
    // A backslash that is a character of its own; CharLengthAt has already told a Shift-JIS
    // trail byte 0x5C from it.
    if (escapes_ && byte == '\\' && last == pos && pos < text_.Length() &&
        IsEscapedByte(text_, pos + 1)) {
        token.Kind = TMessageToken::tkEscape;
        token.Mark = pos + 1;
        token.End = pos + 2;
        return token;
    }
    if (byte != '<' && byte != '#') {
        token.Kind = TMessageToken::tkCharacter;
        token.Mark = pos;
        token.End = last + 1;
        return token;
    }
    token.Mark = last;
    if (byte == '#') {
        token.Kind = TMessageToken::tkHash;
        token.End = last + 1;
        return token;
    }
    token.Kind = TMessageToken::tkTag;
    // From the second byte behind the '<': as 0-based index, last + 1.
    token.Close = FindCloser(text_, AnsiString(">"), last + 1, memo_);
    // In "a<bc" the search from 3 finds nothing and returns 3, so End is 4 and reading resumes at
    // "c".
    token.End = token.Close + 1;
    return token;
}

std::vector<TPlacedToken> TMessageTokenizer::All() {
    std::vector<TPlacedToken> tokens;
    TTokenPlace place;
    for (int pos = 1; pos <= text_.Length();) {
        const TMessageToken token = At(pos);
        // Stored before place advances, so a '#' counts as the last column of the line it ends.
        tokens.push_back({token, place});
        if (token.Kind == TMessageToken::tkHash) {
            ++place.Line;
            place.Column = 1;
        } else if (token.Kind == TMessageToken::tkTag) {
            place.Column +=
                CharacterCount(text_.SubString(token.Start, token.End - token.Start), encoding_);
        } else if (token.Kind == TMessageToken::tkEscape) {
            place.Column += 2;
        } else {
            ++place.Column;
        }
        pos = token.End;
    }
    return tokens;
}

int CharacterCount(const AnsiString& piece, TTextEncoding encoding) {
    // Passing piece itself would select this same overload and recurse without end.
    return CharacterCount(piece.view(), encoding);
}

