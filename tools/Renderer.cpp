#include "tools/Renderer.h"

#include "player/Player.h"
#include "tools/PictureWriter.h"
#include "tools/PlaySetup.h"

#include <chrono>
#include <filesystem>
#include <system_error>

RenderResult renderMessage(const AnsiString& message, const RenderOptions& options) {
    PlayCanvas canvas(options);
    const TextBox box = textBoxOf(options, canvas.width(), canvas.height());
    RenderResult result;
    const MessageCheck check = checkPlayed(message, options, box);
    result.undrawn = undrawnCharacters(check);
    msgview::Player player;
    // No time passes: every timed wait is over as it begins, as with the button held.
    player.setSpeed(0);
    startPlaying(player, canvas, box, options, message);

    // Only once everything has been judged: a refused request leaves no folder behind.
    std::error_code error;
    // A folder that is there already is no error, nor is a link to one.
    if (!std::filesystem::create_directories(options.outDir, error) && error)
        throw RenderError("cannot make output folder '" + options.outDir + "': " + error.message());
    PictureWriter writer(canvas.image(), options.outDir, options.prefix);
    int keyWaits = 0;
    player.advance(std::chrono::microseconds(0));
    while (player.state() != msgview::State::Finished) {
        if (player.state() == msgview::State::KeyWait) {
            if (!writer.write())
                throw RenderError(writer.error());
            ++keyWaits;
            player.press();
        } else {
            // Not reached while waits take no time; should one ever be left, it passes.
            player.advance(std::chrono::hours(1));
        }
    }
    // The final key wait of --last-key-wait already showed the finished message.
    const bool endedOnKeyWait = options.lastKeyWait && keyWaits > 0;
    if (!endedOnKeyWait && !writer.write())
        throw RenderError(writer.error());
    result.pictures = writer.written();
    return result;
}
