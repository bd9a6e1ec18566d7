#pragma once
// Message files: how a file on disk becomes the text that the engine plays.
//
// A file is read as the test program's memo would hold it: each line of the file is a line of
// the memo, the lines are joined with '#', an empty line stands for a single space, and a line
// break at the very end adds nothing. The bytes are UTF-8 when they are valid UTF-8 (a leading
// byte order mark is dropped) and are then converted to Shift-JIS; any other file is taken as
// Shift-JIS as it stands.
#include "platform/AnsiString.h"

#include <string>
#include <string_view>

// True when bytes is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut off at the end. Plain ASCII is valid UTF-8.
bool isValidUtf8(std::string_view bytes);

// The Shift-JIS message that the file's bytes hold, lines joined as described above.
AnsiString messageFromBytes(std::string_view bytes);

// Reads path ("-": standard input) and returns its message. Throws RenderError (see Renderer.h)
// naming the file and the system's reason when it cannot be read.
AnsiString readMessageFile(const std::string& path);
