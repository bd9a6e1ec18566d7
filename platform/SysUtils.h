#pragma once
// Exceptions and number conversions.
//
// Exception messages are Shift-JIS text, the texts a user reads in the error box. Conversions
// follow the class library's rules exactly, since the markup reads its numbers through them.
#include "AnsiString.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message) : Message(std::move(message)) {}
    // The Shift-JIS message.
    const char* what() const noexcept override { return Message.c_str(); }
    AnsiString Message;
};

// A text that is no number: "'%s' は整数ではありません" with the text in place of %s.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened: "ﾌｧｲﾙ %s は開けません" with the file name in place of %s.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file that opened but holds no picture we can read.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// Decimal text of n: a minus sign for negative numbers, no plus sign, no leading zeros.
AnsiString IntToStr(int n);

// Reads s as a 32-bit integer: leading spaces, then either an optional sign and decimal digits,
// or one of '$', 'x', 'X', "0x", "0X" followed by hexadecimal digits of either case (read as
// 32 bits, so 0xFFFFFFFF is -1). Nothing may follow. Returns false for anything else, an
// empty text or an out-of-range decimal included.
bool TryStrToInt(const AnsiString& s, int& value);

// TryStrToInt, or def when that fails.
int StrToIntDef(const AnsiString& s, int def);

// TryStrToInt, or throws EConvertError "'s' は整数ではありません".
int StrToInt(const AnsiString& s);

// The conversion error's message for s.
AnsiString ConvertErrorMessage(const AnsiString& s);

// Shift-JIS text of a UTF-8 literal, for the texts the program writes itself. Characters
// with no Shift-JIS form become '?'.
AnsiString Utf8ToAnsi(std::string_view utf8);

// UTF-8 text of Shift-JIS bytes; bytes that do not decode become U+FFFD.
std::string AnsiToUtf8(const AnsiString& s);
