/*
 * Draws the landscape behind the dialogue. Sky, stars and hills are painted once into a target
 * texture and copied from it every frame, while the sun or moon moves and is drawn fresh on top.
 * setNight() merely marks the texture as stale, and the next draw() repaints it.
 */
#include "Scene.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

SDL_Vertex vertex(float x, float y, SDL_Color c) {
    return {{x, y}, c, {0, 0}};
}

void fillGradient(SDL_Renderer* r, float w, float h, SDL_Color top, SDL_Color bottom) {
    const SDL_Vertex v[] = {vertex(0, 0, top), vertex(w, 0, top), vertex(0, h, bottom),
                            vertex(w, h, bottom)};
    // Two triangles share the diagonal from corner 1 to corner 2; SDL blends the corner colours
    // across them, which makes the gradient.
    const int order[] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(r, nullptr, v, 4, order, 6);
}

void fillDisc(SDL_Renderer* r, float cx, float cy, float radius, SDL_Color c) {
    std::vector<SDL_Vertex> v{vertex(cx, cy, c)};
    const int steps = 40;
    // The last rim point repeats the first one's angle, so the final triangle (0, 40, 41) closes
    // the disc.
    for (int i = 0; i <= steps; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / steps;
        v.push_back(vertex(cx + radius * std::cos(a), cy + radius * std::sin(a), c));
    }
    std::vector<int> order;
    for (int i = 1; i <= steps; ++i)
        order.insert(order.end(), {0, i, i + 1});
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), order.data(),
                       static_cast<int>(order.size()));
}

// A row of hills: a band from a wavy ridge line down to the bottom of the window.
void fillHills(SDL_Renderer* r, float w, float h, float base, float height, float phase,
               SDL_Color c) {
    std::vector<SDL_Vertex> v;
    const int columns = 64;
    for (int i = 0; i <= columns; ++i) {
        const float x = w * static_cast<float>(i) / columns;
        // The factor runs from 0.2 to 1, so with height 60 the ridge stays 12 to 60 pixels above
        // base.
        const float ridge =
            base - height * (0.6f + 0.4f * std::sin(x / 70.0f + phase) * std::cos(x / 190.0f));
        v.push_back(vertex(x, ridge, c));
        v.push_back(vertex(x, h, c));
    }
    std::vector<int> order;
    // Even vertices lie on the ridge and odd ones at the bottom, so each column is two triangles:
    // 0, 2, 1 and 1, 2, 3 for the first.
    for (int i = 0; i < columns; ++i)
        order.insert(order.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), order.data(),
                       static_cast<int>(order.size()));
}

void drawStars(SDL_Renderer* r, int w, int h) {
    SDL_SetRenderDrawColor(r, 230, 230, 255, 255);
    unsigned seed = 12345; // the same sky every night
    for (int i = 0; i < 60; ++i) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on each repaint.
        seed = seed * 1103515245u + 12345u;
        // The shifts keep the values within int and not negative; h / 2 holds the stars to the
        // upper half, and h must be at least 2.
        const SDL_Rect star{static_cast<int>(seed >> 8) % w, static_cast<int>(seed >> 20) % (h / 2),
                            1 + i % 2, 1 + i % 2};
        SDL_RenderFillRect(r, &star);
    }
}

} // namespace

Scene::Scene(SDL_Renderer* renderer, int width, int height)
    : width_(width), height_(height),
      backdrop_(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  width, height)) {}

Scene::~Scene() {
    if (backdrop_)
        SDL_DestroyTexture(backdrop_);
}

void Scene::setNight(bool night) {
    // Setting the value it already has keeps the painted backdrop.
    painted_ = painted_ && night == night_;
    night_ = night;
}

void Scene::paint(SDL_Renderer* r) {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    SDL_SetRenderTarget(r, backdrop_);
    if (night_) {
        fillGradient(r, w, h, {8, 10, 40, 255}, {48, 40, 90, 255});
        drawStars(r, width_, height_);
        // The farther row goes first, so that the nearer, lower one covers its foot.
        fillHills(r, w, h, h * 0.62f, 60, 1.0f, {30, 36, 70, 255});
        fillHills(r, w, h, h * 0.80f, 50, 3.0f, {16, 20, 44, 255});
    } else {
        fillGradient(r, w, h, {90, 150, 230, 255}, {250, 200, 150, 255});
        fillHills(r, w, h, h * 0.62f, 60, 1.0f, {110, 160, 110, 255});
        fillHills(r, w, h, h * 0.80f, 50, 3.0f, {60, 110, 70, 255});
    }
    // Back to the window, or everything drawn afterwards would land in the backdrop.
    SDL_SetRenderTarget(r, nullptr);
    painted_ = true;
}

void Scene::draw(SDL_Renderer* r, double seconds) {
    if (!backdrop_)
        return;
    if (!painted_)
        paint(r);
    SDL_RenderCopy(r, backdrop_, nullptr, nullptr);
    // The sun or the moon drifts a few pixels a second.
    const float drift = static_cast<float>(seconds * 2.0);
    const SDL_Color light = night_ ? SDL_Color{240, 236, 200, 255} : SDL_Color{255, 244, 190, 255};
    // After 10 seconds drift is 20: the sun stands at x = 110, and the moon 140 pixels from the
    // right edge.
    fillDisc(r, night_ ? width_ - 120.0f - drift : 90.0f + drift, night_ ? 70.0f : 80.0f,
             night_ ? 26.0f : 30.0f, light);
}
