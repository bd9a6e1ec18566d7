#include "tools/Animation.h"

#include "player/Player.h"
#include "tools/PlaySetup.h"
#include "tools/Renderer.h"
#include "tools/WebPAnimation.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using Micros = std::chrono::microseconds;

// Whether current differs from shown inside any of rects, and if so shown takes those parts
// of current: the player reports where it drew, which may be where nothing changed.
bool takeChanges(const TPixelImage& current, TPixelImage& shown,
                 const std::vector<msgview::Rect>& rects) {
    bool changed = false;
    for (const msgview::Rect& r : rects) {
        const std::size_t bytes = static_cast<std::size_t>(r.width) * 4;
        for (int y = r.y; y < r.y + r.height; ++y) {
            const std::uint32_t* from = current.constScanLine(y) + r.x;
            std::uint32_t* to = shown.scanLine(y) + r.x;
            if (std::memcmp(from, to, bytes) != 0) {
                std::memcpy(to, from, bytes);
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace

AnimationResult animateMessage(const AnsiString& message, const RenderOptions& options) {
    PlayCanvas canvas(options);
    const TextBox box = textBoxOf(options, canvas.width(), canvas.height());
    if (canvas.width() > WebPAnimation::MaxSide || canvas.height() > WebPAnimation::MaxSide)
        throw UsageError("an animation is at most " + std::to_string(WebPAnimation::MaxSide) +
                         " pixels a side, not " + std::to_string(canvas.width()) + "x" +
                         std::to_string(canvas.height()));
    AnimationResult result;
    const MessageCheck check = checkPlayed(message, options, box);
    result.undrawn = undrawnCharacters(check);
    msgview::Player player;
    startPlaying(player, canvas, box, options, message);

    WebPAnimation animation(canvas.width(), canvas.height(), options.quality);
    const TPixelImage& current = canvas.image();
    player.advance(Micros(0));
    player.takeChangedRects();
    TPixelImage shown = current.copy();
    animation.add(shown, 0);

    // Step k ends at k / frameRate seconds, counted from 0 each time so that no rounding adds up.
    const long long frameRate = options.frameRate;
    const auto timeOf = [frameRate](long long step) { return step * 1'000'000 / frameRate; };
    const long long hold = static_cast<long long>(options.keyHoldMs) * 1000;
    long long step = 0;
    // When the step that found the key wait in progress ended.
    long long heldSince = player.state() == msgview::State::KeyWait ? 0 : -1;
    int lastFrameMs = 0;
    while (player.state() != msgview::State::Finished) {
        ++step;
        const long long now = timeOf(step);
        if (now > static_cast<long long>(MaxAnimationMs) * 1000)
            throw RenderError("the playback lasts longer than " +
                              std::to_string(MaxAnimationMs / 60000) +
                              " minutes, the most an animation holds");
        player.advance(Micros(now - timeOf(step - 1)));
        if (player.state() == msgview::State::KeyWait) {
            if (heldSince < 0)
                heldSince = now;
            if (now - heldSince >= hold) {
                player.press();
                // A key wait that begins at once is held from now.
                heldSince = player.state() == msgview::State::KeyWait ? now : -1;
            }
        }
        if (takeChanges(current, shown, player.takeChangedRects())) {
            lastFrameMs = static_cast<int>(now / 1000);
            animation.add(shown, lastFrameMs);
        }
    }
    // The end is held as a key wait is, and for at least one step.
    const int stepMs = static_cast<int>(std::max<long long>(timeOf(1) / 1000, 1));
    result.durationMs =
        std::max(static_cast<int>((timeOf(step) + hold) / 1000), lastFrameMs + stepMs);
    animation.write(result.durationMs, options.animation);
    result.frames = animation.frames();
    return result;
}
