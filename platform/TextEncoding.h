#pragma once
// Which encoding a text's bytes are in, and how long the character at a position is.
//
// Shift-JIS is what every text of the engine and the test program holds; UTF-8 is an option of
// the frame-driven player. Tags, '#' and numbers are ASCII in both, and no byte of a two-byte or
// multi-byte character is ever '<', '>' or '#'.
#include "AnsiString.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum TTextEncoding : unsigned char { teShiftJis, teUtf8 };

// Bytes in the character that begins at 1-based position pos of s: for Shift-JIS 2 when
// ByteType reports a lead byte there (the second byte may lie past the end), else 1; for UTF-8
// the length of the sequence or bad sequence there. 1 for a position outside s.
int CharLengthAt(const AnsiString& s, int pos, TTextEncoding encoding);

// The text of bytes in encoding as UTF-8, as it is shown: Shift-JIS converted, UTF-8 kept; a
// byte that is no character becomes U+FFFD in either.
std::string TextToUtf8(std::string_view bytes, TTextEncoding encoding);

// Whether bytes are whole characters that TextToUtf8 converts without a U+FFFD, so that
// converting them followed by any other bytes gives their own conversion followed by the
// others'. Told from the bytes, without converting them, and on the safe side: it may say no
// for text that converts cleanly (a U+FFFD written as a character, a byte Shift-JIS leaves
// unused), never yes for text that does not.
bool ConvertsCleanly(std::string_view bytes, TTextEncoding encoding);

// Whether each of the pieces bytes is cut into converts cleanly on its own (ConvertsCleanly):
// the pieces end at ends, offsets into bytes in ascending order, the last of them bytes.size().
// Pieces that each do convert cleanly convert as one, their bytes together, as they convert one
// after another. False for ends that do not cut bytes so.
bool EachConvertsCleanly(std::string_view bytes, std::span<const std::uint32_t> ends,
                         TTextEncoding encoding);
