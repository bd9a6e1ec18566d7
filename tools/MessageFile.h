#pragma once
// Message files: how a file on disk becomes the text that the player plays.
//
// A file is read as the test program's memo would hold it: each line of the file is a line of
// the memo, the lines are joined with '#', an empty line stands for a single space, and a line
// break at the very end adds nothing. Its encoding is one of three, and the message keeps its
// bytes in it, since the player plays either: Shift-JIS bytes are taken as they stand; UTF-8
// has a leading byte order mark dropped; "auto" guesses, taking bytes that are valid UTF-8 as
// UTF-8 and any others as Shift-JIS. The guess can be wrong: Shift-JIS text of half-width kana
// is often valid UTF-8 as well.
#include "app/ShiftJisCheck.h"
#include "platform/AnsiString.h"
#include "platform/TextEncoding.h"
#include "tools/SourcePlace.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The largest message file that is read, in bytes; standard input is read under the same limit.
constexpr std::size_t MaxMessageFileBytes = 16 * 1024 * 1024;

enum class MessageEncoding { Auto, ShiftJis, Utf8 };

struct DecodedMessage {
    AnsiString text;                                // the message, in the encoding it was read in
    MessageEncoding readAs = MessageEncoding::Auto; // ShiftJis or Utf8: how it was read
    // Read as UTF-8: the characters that Shift-JIS cannot hold. They are played as themselves;
    // under a guess they hint that the file may be Shift-JIS after all.
    std::vector<UnheldCharacter> unheld;
    SourceMap source; // where the message's bytes lie in the file

    TTextEncoding encoding() const { return readAs == MessageEncoding::Utf8 ? teUtf8 : teShiftJis; }
};

// What becomes of bytes that are not UTF-8 in a file said to be UTF-8.
enum class MalformedUtf8 {
    Refuse, // the file is refused
    Keep,   // kept as they are; each bad sequence is one character, drawn as U+FFFD
};

// True when bytes is well-formed UTF-8 (see DecodeUtf8At). Plain ASCII is valid UTF-8.
bool isValidUtf8(std::string_view bytes);

// The encoding bytes are read in: encoding itself, or for Auto the guess (ShiftJis or Utf8).
MessageEncoding guessEncoding(std::string_view bytes, MessageEncoding encoding);

// The one place that decides how a file's bytes become the message: which encoding they are
// read in, and the bytes that the player then plays. Throws RenderError (see Renderer.h),
// naming name and the line and column, when encoding is Utf8, the bytes are not UTF-8 and
// malformed is Refuse.
DecodedMessage decodeMessage(std::string_view bytes, MessageEncoding encoding,
                             const std::string& name,
                             MalformedUtf8 malformed = MalformedUtf8::Refuse);

// Each line of the file as a message of its own, empty lines left out; the same rules of
// encoding as decodeMessage, which are judged on the whole file.
std::vector<DecodedMessage> decodeMessagePerLine(std::string_view bytes, MessageEncoding encoding,
                                                 const std::string& name,
                                                 MalformedUtf8 malformed = MalformedUtf8::Refuse);

// The name under which errors and reports speak of path: "standard input" for "-".
std::string messageFileName(const std::string& path);

// The bytes of path ("-": standard input), at most MaxMessageFileBytes of them. Throws
// UsageError (see Renderer.h) when there is more, an endless source included, and RenderError
// naming the file and the system's reason when it cannot be read.
std::string readMessageBytes(const std::string& path);

// readMessageBytes, decoded.
DecodedMessage readMessageFile(const std::string& path,
                               MessageEncoding encoding = MessageEncoding::Auto);
