#pragma once
// UTF-8 as the message text of the frame-driven player holds it.
//
// A character is a well-formed sequence, or a bad sequence: the longest start of a sequence that
// could still have become well-formed (at least one byte). Each bad sequence is one character
// and is drawn as one U+FFFD, so nothing is dropped and nothing past the end is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Utf8Char {
    char32_t codePoint; // U+FFFD for a bad sequence
    std::size_t length; // bytes, 1 to 4; 0 only at the end of the text
    bool valid;
};

// The character that begins at byte index of s.
Utf8Char DecodeUtf8At(std::string_view s, std::size_t index);

// Appends the UTF-16 form of s to out, one U+FFFD for each bad sequence; returns the number of
// code units written. out needs room for s.size() units: no byte yields more than one unit.
std::size_t DecodeUtf8(std::string_view s, char16_t* out);

// s with each bad sequence replaced by U+FFFD: always well-formed UTF-8.
std::string ValidUtf8(std::string_view s);
