#pragma once
// A TFont as a QFont, for the desktop layer's widgets and for holding the renderer to the
// toolkit's text in tests. The platform's own text rendering does not use it.
#include "platform/Font.h"

#include <QFont>

// The QFont that draws f as the toolkit would: the face mapped as FontResolver.h maps it, the
// size in pixels at ScreenDpi() (see FontPixels), bold and italic, no antialiasing, full
// hinting, no kerning.
QFont ToQFont(const TFont& f);

// Makes the toolkit map the mapped face names as FontResolver.h does, for widgets that name the
// faces themselves. Once; ToQFont calls it.
void InstallFontSubstitutions();
