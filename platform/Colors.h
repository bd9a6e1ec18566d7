#pragma once
// Colours as the class library writes them: 0x00BBGGRR for a plain colour (red in the low
// byte), 0x80000000 + n for the colour of system display element n, and clNone.
#include "AnsiString.h"

#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clNone = 0x1FFFFFFF;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
// System display elements, in the order of their indexes 0 to 24.
enum TSystemColorIndex {
    COLOR_SCROLLBAR,
    COLOR_BACKGROUND,
    COLOR_ACTIVECAPTION,
    COLOR_INACTIVECAPTION,
    COLOR_MENU,
    COLOR_WINDOW,
    COLOR_WINDOWFRAME,
    COLOR_MENUTEXT,
    COLOR_WINDOWTEXT,
    COLOR_CAPTIONTEXT,
    COLOR_ACTIVEBORDER,
    COLOR_INACTIVEBORDER,
    COLOR_APPWORKSPACE,
    COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHTTEXT,
    COLOR_BTNFACE,
    COLOR_BTNSHADOW,
    COLOR_GRAYTEXT,
    COLOR_BTNTEXT,
    COLOR_INACTIVECAPTIONTEXT,
    COLOR_BTNHIGHLIGHT,
    COLOR_3DDKSHADOW,
    COLOR_3DLIGHT,
    COLOR_INFOTEXT,
    COLOR_INFOBK,
    COLOR_SYSTEM_COUNT
};
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;

// The 0x00BBGGRR value a colour is drawn in: plain colours as they are, system colours looked
// up in fixed values of a classic light desktop, clNone as white.
std::uint32_t ColorToRGB(TColor c);

// Looks s up among the 42 colour names, ignoring case; failing that reads it with StrToInt's
// rules. Throws EConvertError "'s' は整数ではありません" when both fail.
TColor StringToColor(const AnsiString& s);

// The colour's name when it has one, otherwise "0x" and eight upper-case hexadecimal digits.
AnsiString ColorToString(TColor c);

// The name of colour c among the 42, or false when it has none.
bool ColorToIdent(TColor c, AnsiString& name);
