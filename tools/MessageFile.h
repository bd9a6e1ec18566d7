#pragma once
// Message files: how a file on disk becomes the text that the engine plays.
//
// A file is read as the test program's memo would hold it: each line of the file is a line of
// the memo, the lines are joined with '#', an empty line stands for a single space, and a line
// break at the very end adds nothing. Its encoding is one of three: Shift-JIS bytes are taken
// as they stand; UTF-8 (a leading byte order mark dropped) is converted to Shift-JIS, and each
// character that Shift-JIS cannot hold becomes '?' and is reported; "auto" guesses, taking
// bytes that are valid UTF-8 as UTF-8 and any others as Shift-JIS. The guess can be wrong:
// Shift-JIS text of half-width kana is often valid UTF-8 as well.
#include "app/ShiftJisCheck.h"
#include "platform/AnsiString.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The largest message file that is read, in bytes; standard input is read under the same limit.
constexpr std::size_t MaxMessageFileBytes = 16 * 1024 * 1024;

enum class MessageEncoding { Auto, ShiftJis, Utf8 };

struct DecodedMessage {
    AnsiString text;                                // the message, in Shift-JIS
    MessageEncoding readAs = MessageEncoding::Auto; // ShiftJis or Utf8: how it was read
    std::vector<UnheldCharacter> unheld;            // each became '?'
};

// True when bytes is well-formed UTF-8 (see DecodeUtf8At). Plain ASCII is valid UTF-8.
bool isValidUtf8(std::string_view bytes);

// The one place that decides how a file's bytes become the message: which encoding they are
// read in, and the Shift-JIS bytes that the engine then plays. Throws RenderError (see
// Renderer.h), naming name and the line and column, when encoding is Utf8 and the bytes are
// not UTF-8.
DecodedMessage decodeMessage(std::string_view bytes, MessageEncoding encoding,
                             const std::string& name);

// The name under which errors and reports speak of path: "standard input" for "-".
std::string messageFileName(const std::string& path);

// Reads path ("-": standard input), at most MaxMessageFileBytes of it, and decodes it. Throws
// UsageError (see Renderer.h) when there is more, an endless source included, and RenderError
// naming the file and the system's reason when it cannot be read.
DecodedMessage readMessageFile(const std::string& path,
                               MessageEncoding encoding = MessageEncoding::Auto);
