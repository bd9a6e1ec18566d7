#pragma once
// The game's own background: a sky with a drifting sun (a moon and stars at night) over two rows
// of hills. The sky and the hills are drawn into a texture once for each time of day; each frame
// copies it and draws the sun or the moon where it has drifted to.
#include <SDL.h>

class Scene {
public:
    Scene(SDL_Renderer* renderer, int width, int height);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void setNight(bool night); // the dialogue switches it with the mark "<@night>"
    void draw(SDL_Renderer* renderer, double seconds);

private:
    void paint(SDL_Renderer* renderer);

    int width_, height_;
    bool night_ = false;
    bool painted_ = false;
    SDL_Texture* backdrop_ = nullptr;
};
