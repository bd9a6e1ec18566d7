// A dialogue scene in a game's own SDL2 window: the game draws its background and runs its own
// 60-frame loop; the message player types the dialogue into a box over it.
//
//   click, Space         answer a key wait (the ▼)
//   held button, Ctrl    hurry the text
//   A                    auto mode on or off        S   skip to the next key wait
//   H                    backlog                    Esc quit
//
// --headless plays the whole dialogue with simulated input at a fixed 60 frames a second of
// game time, as fast as the machine goes, on SDL's dummy video driver unless SDL_VIDEODRIVER
// names another (the dummy driver keeps the window's pixels in memory, which is all the
// software renderer needs; the offscreen one goes through EGL); --screenshot FILE writes the
// last frame as a PNG.
#include "Autopilot.h"
#include "Backlog.h"
#include "DialogueBox.h"
#include "Scene.h"
#include "Screenshot.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int Width = 640, Height = 360;
constexpr auto FrameTime = std::chrono::microseconds(1'000'000 / 60);

const char* const Dialogue =
    "<clYellow>Aki#<clWhite>The last train left an hour ago.<W5> We could walk,#"
    "if you don't mind the hills.<KEY>#<SLOW>Or we could wait here for the stars.<NORMAL>#"
    "<clAqua>Ren#<clWhite>Walk? <I>Now?<N> With these bags?#"
    "You said the view from the pass was <B>worth it<N>,#"
    "but not that it was <clYellow>three hours<clWhite> away.#"
    "<clYellow>Aki#<clWhite>Then we wait.<W5> Look, the sun is almost gone.<@night>#"
    "<SLOW>Give it a minute.<W10><NORMAL> There.#"
    "星が出てきた。<W5> The first one is always the brightest.#"
    "<clAqua>Ren#<clWhite>...Fine.<W5> But if the last bus comes,#"
    "we take it. <B>No arguments.<N><KEY>#Deal?#"
    "<clYellow>Aki#<clWhite>Deal.<W5> 見て、流れ星！#"
    "<clSilver><I>(The bus never came. Neither of them minded.)<N>";

struct Arguments {
    bool headless = false;
    std::string screenshot;
};

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless")
            args.headless = true;
        else if (a == "--screenshot" && i + 1 < argc)
            args.screenshot = argv[++i];
        else
            return false;
    }
    return true;
}

// The hands on the controls, from SDL's events.
struct Controls {
    bool buttonHurry = false; // a button pressed while the text runs hurries until released
    bool ctrl = false;
    bool quit = false;
};

void handle(const SDL_Event& e, DialogueBox& box, Backlog& backlog, Controls& c) {
    msgview::Player& player = box.player();
    const bool keyWait = player.state() == msgview::State::KeyWait;
    switch (e.type) {
    case SDL_QUIT:
        c.quit = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (backlog.isOpen())
            backlog.close();
        else if (keyWait)
            player.press();
        else
            c.buttonHurry = true;
        break;
    case SDL_MOUSEBUTTONUP:
        c.buttonHurry = false;
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL)
            c.ctrl = false;
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat)
            break;
        switch (e.key.keysym.sym) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            c.ctrl = true;
            break;
        case SDLK_SPACE:
            if (keyWait && !backlog.isOpen())
                player.press();
            break;
        case SDLK_a:
            player.setAutoMode(!player.autoMode());
            break;
        case SDLK_s:
            player.skip();
            break;
        case SDLK_h:
            if (backlog.isOpen()) {
                backlog.close();
            } else {
                std::string error;
                if (!backlog.open(player.backlog(), error))
                    std::fprintf(stderr, "sdl2-dialogue: backlog: %s\n", error.c_str());
            }
            break;
        case SDLK_ESCAPE:
            c.quit = true;
            break;
        }
        break;
    }
}

int fail(const char* what) {
    std::fprintf(stderr, "sdl2-dialogue: %s: %s\n", what, SDL_GetError());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: %s [--headless] [--screenshot FILE.png]\n", argv[0]);
        return 2;
    }
    if (args.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); // SDL_VIDEODRIVER still wins
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return fail("SDL_Init");
    SDL_Window* window = SDL_CreateWindow("Message View: a dialogue in SDL2",
                                          SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width,
                                          Height, args.headless ? SDL_WINDOW_HIDDEN : 0);
    if (!window)
        return fail("SDL_CreateWindow");
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, args.headless ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_PRESENTVSYNC);
    if (!renderer)
        return fail("SDL_CreateRenderer");

    int status = 0;
    {
        Scene scene(renderer, Width, Height);
        DialogueBox box(renderer, {20, 226, Width - 40, 124}, 14);
        Backlog backlog(renderer, Width, Height);
        box.player().onEvent([&](const msgview::Event& e) {
            if (e.type == msgview::Event::Type::Mark && e.name == "night")
                scene.setNight(true);
        });
        std::string error;
        if (!box.start(Dialogue, error)) {
            std::fprintf(stderr, "sdl2-dialogue: %s\n", error.c_str());
            status = 1;
        }

        Autopilot autopilot;
        Controls controls;
        const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        double seconds = 0;
        int frames = 0;
        const int frameLimit = 60 * 300; // the headless run gives up after five minutes of play
        while (status == 0 && !controls.quit) {
            if (args.headless)
                autopilot.frame(box.player().state());
            for (SDL_Event e; SDL_PollEvent(&e);)
                handle(e, box, backlog, controls);

            std::chrono::microseconds elapsed = FrameTime;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (!args.headless)
                elapsed = std::chrono::microseconds((now - last) * 1'000'000 / ticksPerSecond);
            last = now;
            seconds += std::chrono::duration<double>(elapsed).count();
            ++frames;

            // The game is paused while the backlog is open.
            box.player().setHurry(controls.buttonHurry || controls.ctrl);
            if (!box.update(backlog.isOpen() ? std::chrono::microseconds(0) : elapsed))
                status = fail("uploading the dialogue");

            scene.draw(renderer, seconds);
            box.draw(renderer);
            backlog.draw(renderer);
            const bool finished = box.player().state() == msgview::State::Finished;
            if (args.headless && (finished || frames >= frameLimit)) {
                if (!args.screenshot.empty() && !saveScreenshot(renderer, args.screenshot, error)) {
                    std::fprintf(stderr, "sdl2-dialogue: screenshot: %s\n", error.c_str());
                    status = 1;
                }
                if (!finished) {
                    std::fprintf(stderr, "sdl2-dialogue: the dialogue did not finish\n");
                    status = 1;
                }
                break;
            }
            SDL_RenderPresent(renderer);
            if (!args.headless) { // a frame every 1/60 s even where vsync is off
                const Uint64 spent = SDL_GetPerformanceCounter() - now;
                const Uint64 frame = ticksPerSecond / 60;
                if (spent < frame)
                    SDL_Delay(static_cast<Uint32>((frame - spent) * 1000 / ticksPerSecond));
            }
        }
        if (args.headless && status == 0)
            std::printf("sdl2-dialogue: finished in %d frames (%.1f s of game time), %d key "
                        "waits; uploaded %ld pixels, %.1f%% of the whole box every frame\n",
                        frames, seconds, autopilot.keyWaits(), box.pixelsUploaded(),
                        100.0 * static_cast<double>(box.pixelsUploaded()) /
                            static_cast<double>(box.pixelsOfFullUploads()));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
