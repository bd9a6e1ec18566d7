#pragma once
// The picture the renderer has drawn this frame, as a PNG file (through libpng). Call it after
// drawing and before SDL_RenderPresent. Returns false with the reason in error.
#include <SDL.h>

#include <string>

bool saveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error);
