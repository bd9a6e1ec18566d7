#pragma once
// What a font is asked for as: a family, a weight and slant, a size in pixels and whether it is
// drawn smooth. Plain values; FontSet.h turns them into faces.
#include <string>
#include <tuple>

struct FontRequest {
    std::string family;     // UTF-8, as the text names it
    std::string substitute; // the installed family that stands in for it, or empty
    int weight = 400;       // 400 regular, 700 bold
    bool italic = false;
    int pixels = 12;
    bool antialias = false;
    friend bool operator<(const FontRequest& a, const FontRequest& b) {
        return std::tie(a.family, a.substitute, a.weight, a.italic, a.pixels, a.antialias) <
               std::tie(b.family, b.substitute, b.weight, b.italic, b.pixels, b.antialias);
    }
};
