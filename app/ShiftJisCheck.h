#pragma once
// Which characters of a text Shift-JIS cannot hold. Qt-free, so that the test program's memo
// and msgrender's message files are judged by one rule: a character is held when the
// platform's conversion gives it a Shift-JIS form, and is otherwise drawn as '?'.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct UnheldCharacter {
    int line;   // 1-based; lines end at '\n'
    int column; // 1-based, in characters of the line
    char32_t codePoint;
};

// Decodes the UTF-8 sequence at bytes[at] into codePoint and moves at past it. Returns false,
// leaving both as they were, for anything that is not well-formed UTF-8: an overlong form, a
// surrogate, a value above U+10FFFF, a continuation byte out of place, a sequence cut off.
bool DecodeUtf8At(std::string_view bytes, std::size_t& at, char32_t& codePoint);

// Every character of utf8 that has no Shift-JIS form, in order. A byte that is not well-formed
// UTF-8 counts as one character, U+FFFD, which has none.
std::vector<UnheldCharacter> FindUnheldCharacters(std::string_view utf8);

// "U+00E9", "U+1F600": how a character is named where it cannot be shown.
std::string CodePointName(char32_t codePoint);
