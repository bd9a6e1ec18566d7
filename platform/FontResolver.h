#pragma once
// How a TFont becomes a real font.
#include "Font.h"

#include <QFont>

// Pixels per inch that point sizes are converted at: 96 unless SetScreenDpi said otherwise (the
// desktop layer hands it the screen's).
int ScreenDpi();
// Sets ScreenDpi(); a value below 1 sets 96. Fonts measured before keep their sizes.
void SetScreenDpi(int dpi);

// The QFont that draws f: the face mapped to an installed font ("ＭＳ Ｐゴシック" to IPAPGothic),
// the size in pixels at ScreenDpi(), bold and italic, and no antialiasing. Pixel sizes are held
// between 1 and MaxFontPixels so that runaway size tags cannot exhaust memory.
QFont ToQFont(const TFont& f);
constexpr int MaxFontPixels = 1000;

// number * numerator / denominator in 64 bits, rounded half away from zero; -1 when
// denominator is 0. The rounding point sizes become pixel heights with.
int MulDiv(int number, int numerator, int denominator);

// Installs the face substitutions once; ToQFont calls it.
void InstallFontSubstitutions();
