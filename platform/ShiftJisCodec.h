#pragma once
// The Shift-JIS (CP932) conversions every text edge of the platform goes through.
//
// Internal to the platform layer. The iconv converters are opened once per thread and kept,
// since text is converted on every measurement the layout makes.
#include <cstddef>
#include <string>
#include <string_view>

// Decodes the Shift-JIS bytes into out as UTF-16 and returns the number of code units written.
// out must have room for bytes.size() units: every character of the code page lies in the
// basic plane, and an undecodable byte becomes one U+FFFD, so no byte yields more than one
// unit. A well-formed pair that names no character becomes a single U+FFFD.
std::size_t DecodeShiftJis(std::string_view bytes, char16_t* out);

// The same decoding, as UTF-8.
std::string ShiftJisToUtf8(std::string_view bytes);

// Shift-JIS bytes of UTF-8 text; a character with no Shift-JIS form, or a malformed UTF-8
// sequence, becomes '?'.
std::string Utf8ToShiftJis(std::string_view utf8);
