#pragma once
// What msgrender plays a message on, made from its command line: the picture, the text box
// inside it, and the player set up the way the test program sets up its engine. The pictures,
// the animation and the check all start here, so they agree on every pixel of the layout.
#include "engine/RunSettings.h"
#include "platform/AnsiString.h"
#include "platform/Bitmap.h"
#include "player/Player.h"
#include "tools/MessageChecker.h"
#include "tools/RenderOptions.h"

#include <vector>

// The picture that the message is drawn into: the options' picture at its top-left corner on
// white, at the options' size (the picture's own size, or 409 x 217 without one). Throws
// RenderError naming the file when the picture cannot be loaded.
class PlayCanvas {
public:
    explicit PlayCanvas(const RenderOptions& options);
    PlayCanvas(const PlayCanvas&) = delete;
    PlayCanvas& operator=(const PlayCanvas&) = delete;

    // Rgb32.
    TPixelImage& image() { return bitmap_.Image(); }
    int width() const { return bitmap_.Width(); }
    int height() const { return bitmap_.Height(); }

private:
    TBitmap bitmap_;
};

// The options' text box, or the whole picture. Throws UsageError when it does not lie inside
// the picture (an empty box is a box too).
TextBox textBoxOf(const RenderOptions& options, int width, int height);

// The encoding message is played in: options.encoding, or for auto the guess from its bytes.
msgview::Encoding playedEncoding(const AnsiString& message, const RenderOptions& options);

// The player's settings for the options: the test program's font, speeds and cursor, and the
// options' effect, key waits, cursor and shadow.
msgview::Options playerOptions(const RenderOptions& options, msgview::Encoding encoding);

// The run's settings that the player plays a message in encoding with, for options in box: the
// player's own mapping of playerOptions, which the checker takes whole.
TRunSettings playedSettings(const RenderOptions& options, const TextBox& box,
                            msgview::Encoding encoding);

// The checker's findings about message played with options in box.
MessageCheck checkPlayed(const AnsiString& message, const RenderOptions& options,
                         const TextBox& box);

// The findings of check about characters that will not be drawn as themselves.
std::vector<CheckFinding> undrawnCharacters(const MessageCheck& check);

// Sets player up on canvas with box and options and starts message, whose check is check.
// Throws RenderError "error in the message: ..." when the player refuses it (a colour tag that
// names no colour).
void startPlaying(msgview::Player& player, PlayCanvas& canvas, const TextBox& box,
                  const RenderOptions& options, const AnsiString& message);
