// Plays arbitrary bytes as a message through the frame-driven player, with waits on and the
// host's input and time taken from the input too: advances of any length, presses, the held
// button, skips and the auto mode at any point, so that key waits, the hurry path and scrolls are
// all reached. The typography options (ruby, outlines of every width, the line-breaking rules,
// punctuation pauses, vertical text with digits across and emphasis) come from the settings as
// well, and the event handler may answer key waits and marks from inside itself. Then presses
// keep coming, and the message must end.
//
// The history is kept to a few lines or to all, and the backlog asked for after every operation
// or only at the end.
//
// Input: 8 bytes of settings, a count n, n operations of 2 bytes, and the message. The
// typography takes the parts of the settings that nothing else reads (data[0] / 6,
// data[2] / 40, the top bit of data[1]), so that the seed corpus keeps most of its meaning.

#include "player/Player.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace std::chrono_literals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9)
        return 0;
    msgview::Options o;
    o.effect = static_cast<msgview::Effect>(data[0] % 6);
    const unsigned typography = data[0] / 6;
    o.ruby = typography & 1;
    o.outline = typography & 2;
    o.punctuationPause = typography & 4;
    o.lineBreak = static_cast<msgview::LineBreak>((typography >> 3) % 4);
    o.vertical = o.digitsAcross = o.emphasis = typography & 32;
    // -1 to 5: the widths that are held to the range too.
    o.outlineWidth = static_cast<int>(data[2] / 40) - 1;
    o.outlineColor = {data[4], data[3], data[2]};
    o.encoding = data[1] & 1 ? msgview::Encoding::ShiftJis : msgview::Encoding::Utf8;
    o.shadow = data[1] & 2;
    o.lineBreakKeyWait = data[1] & 4;
    o.lastKeyWait = data[1] & 8;
    o.cursor = data[1] & 16;
    o.antialias = data[1] & 32;
    const bool alpha = data[1] & 64;
    o.font.size = static_cast<int>(data[2] % 40) - 4;
    o.normalMs = o.startMs = data[3] % 80;
    o.fastMs = data[3] % 7;
    o.slowMs = data[3];
    o.blinkMs = data[4] % 50;
    o.shortPauseMs = data[3] % 30;
    o.longPauseMs = data[3] % 90;
    const bool answerInHandler = data[1] & 128;
    const int width = 1 + data[5] % 96;
    const int height = 1 + data[6] % 48;
    const int margin = data[7] % 8;
    // 0 keeps every line; 1 to 3 make the history drop lines all the time.
    o.historyLines = (data[7] >> 3) & 3;
    const bool askBacklog = data[7] & 32;

    const std::size_t ops = data[8];
    const std::size_t messageAt = 9 + 2 * ops;
    if (size < messageAt)
        return 0;
    const std::string_view message(reinterpret_cast<const char*>(data + messageAt),
                                   size - messageAt);

    const int pictureWidth = width + 2 * margin;
    const int pictureHeight = height + 2 * margin;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pictureWidth * pictureHeight),
                                      alpha ? 0u : 0xFFFFFFFFu);
    msgview::Player player;
    player.setTarget(
        {reinterpret_cast<std::uint8_t*>(pixels.data()), pictureWidth, pictureHeight,
         pictureWidth * 4,
         alpha ? msgview::PixelFormat::Argb32Premultiplied : msgview::PixelFormat::Rgb32});
    // Now and then a box that reaches outside the picture, which start refuses.
    const int left = (data[7] >> 6) == 3 ? -1 : margin;
    player.setTextBox({left, margin, width, height});
    player.setOptions(o);
    // Calls from inside the handler are queued until it returns.
    player.onEvent([&](const msgview::Event& e) {
        if (!answerInHandler)
            return;
        if (e.type == msgview::Event::Type::KeyWait)
            player.press();
        else if (e.type == msgview::Event::Type::Mark)
            player.skip();
    });
    if (!player.start(message))
        return 0; // a colour tag that names no colour, a font size below 1, a box outside

    for (std::size_t i = 0; i < ops; ++i) {
        const std::uint8_t kind = data[9 + 2 * i];
        const std::uint8_t arg = data[10 + 2 * i];
        switch (kind % 7) {
        case 0:
            player.advance(std::chrono::milliseconds(arg));
            break;
        case 1:
            player.advance(std::chrono::milliseconds(arg * 1000));
            break;
        case 2:
            player.press();
            break;
        case 3:
            player.setHurry(arg & 1);
            break;
        case 4:
            player.skip();
            break;
        case 5:
            player.setAutoMode(arg & 1);
            player.setAutoDelay(std::chrono::milliseconds(arg), std::chrono::milliseconds(arg % 9));
            break;
        default:
            player.setSpeed(arg / 16.0);
            break;
        }
        (void)player.takeChangedRects();
        if (askBacklog)
            (void)player.backlog();
    }

    // Every key wait answered: the message ends within one press per node the layout can make.
    const std::size_t bound = 16 + 4 * message.size();
    for (std::size_t i = 0; i < bound && player.state() != msgview::State::Finished; ++i) {
        player.setSpeed(1.0);
        player.advance(std::chrono::hours(1));
        player.press();
    }
    if (player.state() != msgview::State::Finished)
        __builtin_trap();
    std::size_t kept = 0;
    for (const msgview::HistoryEntry& entry : player.history())
        kept += entry.lines.empty() ? 1 : entry.lines.size();
    if (o.historyLines > 0 && kept > static_cast<std::size_t>(o.historyLines))
        __builtin_trap();
    (void)player.backlog();
    return 0;
}
