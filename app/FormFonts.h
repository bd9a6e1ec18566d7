#pragma once
// The fonts of the program's windows.
//
// The forms name the face "ＭＳ Ｐゴシック", which the platform maps to an installed Japanese
// gothic. Their sizes are character heights in pixels, which a Designer form cannot hold (it
// stores point sizes), so the sizes are set here.
class QWidget;

// The character height of the windows' font.
constexpr int FormFontPixels = 12;

// Gives widget the face of the forms at a character height of pixels; children that do not
// set a font of their own inherit it.
void SetFormFont(QWidget* widget, int pixels);
