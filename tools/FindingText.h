#pragma once
// How the checker's findings quote the message and name its characters: one line of UTF-8 each.
#include "platform/AnsiString.h"
#include "platform/TextEncoding.h"

#include <string>
#include <string_view>

// The length bytes of text from pos (1-based) as UTF-8: at most 60 bytes of them, ending on a
// character boundary and then in "…".
std::string quote(const AnsiString& text, int pos, int length, TTextEncoding encoding);

// "'é' (U+00E9)", or "(U+2028)" for a character that does not show by itself between quotes.
std::string describe(char32_t c);

// The character that the bytes of one character of a message decode to: U+FFFD for bytes that
// are no character.
char32_t codePointOf(std::string_view character, TTextEncoding encoding);

// Why the bytes of one character (not empty) are drawn as U+FFFD: a control character, or bytes
// that are no character of the encoding.
std::string noCharacter(std::string_view character, TTextEncoding encoding);

// The bytes in two hexadecimal digits each, a space between: "82 A0".
std::string hexBytes(std::string_view bytes);
