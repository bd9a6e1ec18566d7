#pragma once
// The one reading of a message's bytes: characters, tags and '#', each with its place. The
// layout, the line-breaking rules, the checker and the backlog all read a message through this,
// so that they split it the same way, odd bytes included.
//
// What callers may rely on:
// - A token is a character, a tag or a '#'. A reader steps from a token to the one at its End;
//   from position 1 that visits the tokens that the layout meets.
// - A character is as long as CharLengthAt says at its Start, judged from the start of the text
//   for Shift-JIS: a lead byte at the end of the text makes a character that reaches past it.
// - A tag or a '#' is the character whose last byte is the '<' or '#' (at Mark). In Shift-JIS a
//   lead byte can stand right before one and is then taken with it: Start < Mark. In UTF-8
//   Start == Mark always, as no byte of a longer sequence is ASCII.
// - A tag closes at the first '>' from the second byte behind its '<' (a '>' right behind the
//   '<' is inside the tag). A tag with none is unclosed: it and the byte behind it vanish, and
//   its Close is that byte, Mark + 1.
// - Reading stays linear in the length of the text, however many '<' are unclosed.
// - With escapes on, a backslash that is a character of its own and is followed by '#', '<',
//   '>' or a backslash makes an escape: one token that shows the byte behind it (at Mark) as a
//   plain character, so that writers can type "C\# rocks" or "a \< b". A backslash before
//   anything else or at the end is a character like any other. A 0x5C that is the second byte
//   of a Shift-JIS character belongs to that character and escapes nothing. Inside a tag
//   nothing is escaped: it closes at its first '>'. With escapes off no token is an escape.
#include "platform/AnsiString.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The last tag-end search in one text: a search from a later position up to that end finds the
// same end, and once a search has found none, no later one can. This keeps a text full of
// unclosed '<' linear. It applies only to the text whose bytes text points at.
struct TTagEndMemo {
    const char* text = nullptr;
    std::int32_t length = 0;
    AnsiString closer;
    std::int32_t from = 0;
    std::int32_t end = 0; // 0: none found
};

// The 1-based position of the first closer that begins at 0-based index from or later, or from
// when there is none (or from lies at or past the last byte). A from below 0 searches the whole
// text and counts the position found from from. memo may be null.
std::int32_t FindCloser(const AnsiString& text, const AnsiString& closer, std::int32_t from,
                        TTagEndMemo* memo);

struct TMessageToken {
    enum TKind : unsigned char { tkCharacter, tkTag, tkHash, tkEscape };
    TKind Kind = tkCharacter;
    int Start = 1; // 1-based position of the first byte (an escape's backslash)
    int Mark = 1;  // the '<' or '#' of a tag or '#'; an escape's shown byte; Start for a character
    int Close = 0; // a tag's '>', or Mark + 1 when it is unclosed; 0 for the others
    int End = 2;   // where the next token begins

    // Bytes of the character that begins at Start as the encoding reads it: for a tag or '#',
    // up to and including its '<' or '#'; for an escape, the byte it shows.
    int CharLength() const {
        if (Kind == tkCharacter || Kind == tkEscape)
            return End - Mark;
        return Mark - Start + 1;
    }
    bool Closed() const { return Kind == tkTag && Close > Mark + 1; }
    // A tag's bytes between '<' and '>' (empty for an unclosed one), in the text.
    AnsiString Inside(const AnsiString& text) const {
        return text.SubString(Mark + 1, Close - Mark - 1);
    }
    // A tag from its '<' to its '>' (for an unclosed one, the '<' and the byte that vanishes).
    AnsiString Raw(const AnsiString& text) const { return text.SubString(Mark, Close - Mark + 1); }

    friend bool operator==(const TMessageToken&, const TMessageToken&) = default;
};

// Where a token stands for a reader of the message: the message's lines are the pieces between
// its '#', and a column counts characters from 1, a tag as many as its bytes hold, an escape
// two. A '#' ends its line.
struct TTokenPlace {
    int Line = 1;
    int Column = 1;
    friend bool operator==(const TTokenPlace&, const TTokenPlace&) = default;
};

struct TPlacedToken {
    TMessageToken Token;
    TTokenPlace Place;
    friend bool operator==(const TPlacedToken&, const TPlacedToken&) = default;
};

class TMessageTokenizer {
public:
    // Reads text, which must outlive this, in encoding, with escapes or without. memo: the
    // tag-end memo to search with (the engine's, during its layout); its own when null.
    TMessageTokenizer(const AnsiString& text, TTextEncoding encoding, TTagEndMemo* memo = nullptr,
                      bool escapes = false);
    TMessageTokenizer(const TMessageTokenizer&) = delete;
    TMessageTokenizer& operator=(const TMessageTokenizer&) = delete;

    const AnsiString& Text() const { return text_; }

    // The token that begins at pos (1 to Length). Positions are read as they come; a reader
    // may go back, as the layout does to lay a line again.
    TMessageToken At(int pos);

    // Every token from position 1 to the end, each with its place.
    std::vector<TPlacedToken> All();

private:
    const AnsiString& text_;
    TTextEncoding encoding_;
    bool escapes_;
    TTagEndMemo ownMemo_;
    TTagEndMemo* memo_;
};

// Calls onCharacter(pos, bytes) for each character of the bytes from 1-based from up to before
// end (at most Length + 1) in text, the last one clipped at end. Markup is not looked at: this
// is for a piece already known to be drawn text.
template <class OnCharacter>
void ForEachCharacter(const AnsiString& text, int from, int end, TTextEncoding encoding,
                      OnCharacter&& onCharacter) {
    for (int pos = from; pos < end;) {
        const int n = CharLengthAt(text, pos, encoding);
        const int size = n < end - pos ? n : end - pos;
        onCharacter(pos, text.view().substr(static_cast<std::size_t>(pos - 1),
                                            static_cast<std::size_t>(size)));
        pos += n;
    }
}

// Whether the byte at 1-based pos of text may follow a backslash in an escape.
inline bool IsEscapedByte(const AnsiString& text, int pos) {
    const char byte = text[pos];
    return byte == '#' || byte == '<' || byte == '>' || byte == '\\';
}

// The number of characters in the bytes of piece, read from its own first byte.
int CharacterCount(const AnsiString& piece, TTextEncoding encoding);
// The same of bytes not held in a string of their own. In place: the run counts every text node
// it plays, most of them one character.
inline int CharacterCount(std::string_view piece, TTextEncoding encoding) {
    // As CharLengthAt reads a text walked from its first byte: every step lands on a
    // character's start, where a Shift-JIS lead byte begins two bytes (the second may lie past
    // the end).
    int characters = 0;
    for (std::size_t i = 0; i < piece.size(); ++characters) {
        if (encoding == teUtf8)
            i += DecodeUtf8At(piece, i).length;
        else
            i += IsLeadByte(static_cast<unsigned char>(piece[i])) ? 2 : 1;
    }
    return characters;
}
// The characters of the pieces that bytes is cut into, each counted as CharacterCount counts
// it on its own: the pieces end at ends, offsets into bytes in ascending order (the text of
// nodes played one after another, told in one go).
inline long long CharacterCount(std::string_view bytes, std::span<const std::uint32_t> ends,
                                TTextEncoding encoding) {
    long long characters = 0;
    std::size_t from = 0;
    for (const std::uint32_t e : ends) {
        const std::size_t end = std::max<std::size_t>(from, std::min<std::size_t>(e, bytes.size()));
        characters += CharacterCount(bytes.substr(from, end - from), encoding);
        from = end;
    }
    return characters;
}
