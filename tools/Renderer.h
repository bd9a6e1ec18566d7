#pragma once
// Plays one message the way the test program's run command does, on an image control that is
// never shown, and writes the image as a PNG at every stop.
//
// The host side is played as a user holding the mouse button down on the image would: timed
// waits pass at once (FWaitEnabled stays false), and every key wait is answered as soon as the
// engine starts dispatching events inside it. The picture of a key wait is taken at that moment,
// which is after the cursor's first (shown) phase has been drawn.
#include "platform/AnsiString.h"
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
};

// Plays message with options (options.messageFile is not read). Needs a QApplication. Throws
// UsageError, before anything is written, when the text box does not lie inside the image, and
// RenderError when the picture cannot be loaded, the output folder cannot be made, a picture
// cannot be written, or the engine raises an error (a colour tag that names no colour).
RenderResult renderMessage(const AnsiString& message, const RenderOptions& options);
