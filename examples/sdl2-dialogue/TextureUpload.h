#pragma once
// The thin layer between the player's picture and SDL: only the rectangles that changed are
// copied into a streaming texture.
#include "player/Player.h"

#include <SDL.h>

#include <vector>

// A streaming texture of the picture's size that blends over what is drawn before it.
SDL_Texture* createPictureTexture(SDL_Renderer* renderer, const msgview::PixelBuffer& picture);

// Copies rects of picture (premultiplied 0xAARRGGBB words) into texture. SDL's software
// renderer blends straight alpha only, so the copy undoes the premultiplication. Returns the
// number of pixels copied, or -1 with SDL_GetError() set when the texture cannot be locked.
long uploadRects(SDL_Texture* texture, const msgview::PixelBuffer& picture,
                 const std::vector<msgview::Rect>& rects);
