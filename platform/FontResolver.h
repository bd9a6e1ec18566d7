#pragma once
// How a TFont becomes a font request: the family, the size in pixels, the style.
//
// Face names that the message texts use for the system's Japanese faces are mapped to the
// installed faces with the same metrics class (proportional or fixed, gothic or mincho):
// "ＭＳ Ｐゴシック" to IPAPGothic, "ＭＳ ゴシック" to IPAGothic, "ＭＳ Ｐ明朝" to IPAPMincho,
// "ＭＳ 明朝" to IPAMincho. Every other name is looked up as a family; a family that is not
// installed falls back to what fontconfig puts in its place. The four installed faces are
// found at their packages' paths without starting fontconfig (FontKnownFaces.h), which is then
// started only when something else is asked for.
#include "Font.h"
#include "FontRequest.h"

#include <string>
#include <string_view>

#include <span>

// Pixels per inch that point sizes are converted at: 96 unless the desktop layer has reported
// its screen's with SetScreenDpi. Values below 1 are ignored.
int ScreenDpi();
void SetScreenDpi(int dpi);

// Pixels of f's size at ScreenDpi(), held between 1 and MaxFontPixels so that runaway size tags
// cannot exhaust memory; 12 for a size of 0 points.
int FontPixels(const TFont& f);
constexpr int MaxFontPixels = 1000;

// What f asks for, drawn smooth or in one bit a pixel.
FontRequest RequestFor(const TFont& f, bool antialias);

// The installed face that draws f's text of no particular script (Latin, digits, punctuation),
// as fontconfig names it, and whether it is thickened or slanted because the family has no
// bold or italic face of its own. An empty file when no font at all is installed.
struct ResolvedFace {
    std::string family; // UTF-8
    std::string file;
    int index = 0;
    bool syntheticBold = false;
    bool syntheticOblique = false;
};
ResolvedFace ResolveFace(const TFont& f);

// The installed family that stands in for face (UTF-8), or empty when face is not one of the
// mapped names.
struct FaceSubstitution {
    const char* face;      // UTF-8
    const char* installed; // family name
};
std::span<const FaceSubstitution> FaceSubstitutions();
std::string InstalledFamily(std::string_view face);

// number * numerator / denominator in 64 bits, rounded half away from zero; -1 when
// denominator is 0 or the result overflows. The rounding point sizes become pixel heights with.
int MulDiv(int number, int numerator, int denominator);
