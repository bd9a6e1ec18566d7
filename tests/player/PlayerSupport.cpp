/*
 * Drives a player over an in-memory picture for the tests. A test sets options and a text box on
 * its own player, then hands it to playToEnd, which points it at the picture's pixels through
 * bufferOf and advances it, pressing at each key wait, until the message finishes or maxSteps runs
 * out. The buffer holds a pointer into the picture, so the picture must outlive the playing.
 */
#include "PlayerSupport.h"

#include <gtest/gtest.h>

TPixelImage patternPicture(int width, int height, TPixelFormat format) {
    TPixelImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, rgb((x * 5) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 7) & 0xFF));
    return image;
}

msgview::PixelBuffer bufferOf(TPixelImage& image) {
    return {image.bits(), image.width(), image.height(), image.bytesPerLine(),
            image.format() == TPixelFormat::Argb32Premultiplied
                ? msgview::PixelFormat::Argb32Premultiplied
                : msgview::PixelFormat::Rgb32};
}

msgview::Options quickOptions(msgview::Effect effect, msgview::Encoding encoding) {
    msgview::Options o;
    o.effect = effect;
    o.encoding = encoding;
    o.fastMs = o.normalMs = o.slowMs = o.startMs = 0;
    o.blinkMs = 1000000;
    return o;
}

PlayerRun playToEnd(msgview::Player& player, TPixelImage& picture, const std::string& message,
                    std::chrono::microseconds step, int maxSteps) {
    PlayerRun run;
    player.setTarget(bufferOf(picture));
    player.onEvent([&](const msgview::Event& e) { run.events.push_back(e); });
    std::string error;
    EXPECT_TRUE(player.start(message, &error)) << error;
    for (int i = 0; i < maxSteps && player.state() != msgview::State::Finished; ++i) {
        player.advance(step);
        if (player.state() == msgview::State::KeyWait) {
            run.keyWaits.push_back(picture.copy());
            player.press();
        }
    }
    EXPECT_EQ(player.state(), msgview::State::Finished);
    run.end = picture.copy();
    // The handler holds references to run, a local, so it must be taken off before returning; the
    // caller may go on using the player.
    player.onEvent({});
    return run;
}
