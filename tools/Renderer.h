#pragma once
// Plays one message the way the test program's run command does, through the frame-driven
// player on a picture of its own, and writes the picture as a PNG at every stop.
//
// The host side is played as a user holding the mouse button down on the image would: timed
// waits pass at once, and every key wait is answered as soon as it begins. The picture of a
// key wait is taken then, with the key-wait cursor shown unless the options hide it.
#include "platform/AnsiString.h"
#include "tools/MessageChecker.h"
#include "tools/RenderOptions.h"

#include <stdexcept>
#include <string>
#include <vector>

// A failure the user can act on; the message is UTF-8 text of one line.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request refused before anything is played, as a wrong command line is: a text box that
// does not lie inside the image, a message file beyond its size limit.
class UsageError : public RenderError {
public:
    using RenderError::RenderError;
};

struct RenderResult {
    std::vector<std::string> pictures; // the PNG files written, in order
    // The characters that were drawn as U+FFFD or in no font, in the order of the message.
    std::vector<CheckFinding> undrawn;
};

// Plays message with options (options.messageFile is not read); the message's bytes are in
// options.encoding, and for auto they are guessed as a file's are. Throws UsageError, before
// anything is written, when the text box does not lie inside the image, and RenderError when
// the picture cannot be loaded, the output folder cannot be made, a picture cannot be written
// (each with the reason), or the player refuses the message (a colour tag that names no
// colour). The pictures written before a failure stay, each of them whole.
RenderResult renderMessage(const AnsiString& message, const RenderOptions& options);
