/*
 * Converts colours between their names, their numbers and the 0x00BBGGRR values they are drawn in.
 * One table pairs names with TColor values and serves both directions of the text conversion; the
 * other holds the drawn value of each system colour by index. The two meet only in the index: a
 * name such as clWindow yields a system colour, and ColorToRGB turns that into a drawable value.
 * Both tables are constant, so results depend on the arguments alone.
 */
#include "Colors.h"

#include "SysUtils.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

struct NamedColor {
    std::string_view name;
    TColor value;
};

// Puts the element's index in the low bits under the system flag: COLOR_WINDOW, index 5, gives
// 0x80000005.
constexpr TColor sys(TSystemColorIndex i) {
    return clSystemColor | i;
}

// Searched from the top in both directions. The count must be raised with each added name: too
// small fails to compile, too large leaves nameless entries of value 0.
constexpr std::array<NamedColor, 42> namedColors{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clNone", clNone},
    {"clScrollBar", sys(COLOR_SCROLLBAR)},
    {"clBackground", sys(COLOR_BACKGROUND)},
    {"clActiveCaption", sys(COLOR_ACTIVECAPTION)},
    {"clInactiveCaption", sys(COLOR_INACTIVECAPTION)},
    {"clMenu", sys(COLOR_MENU)},
    {"clWindow", sys(COLOR_WINDOW)},
    {"clWindowFrame", sys(COLOR_WINDOWFRAME)},
    {"clMenuText", sys(COLOR_MENUTEXT)},
    {"clWindowText", sys(COLOR_WINDOWTEXT)},
    {"clCaptionText", sys(COLOR_CAPTIONTEXT)},
    {"clActiveBorder", sys(COLOR_ACTIVEBORDER)},
    {"clInactiveBorder", sys(COLOR_INACTIVEBORDER)},
    {"clAppWorkSpace", sys(COLOR_APPWORKSPACE)},
    {"clHighlight", sys(COLOR_HIGHLIGHT)},
    {"clHighlightText", sys(COLOR_HIGHLIGHTTEXT)},
    {"clBtnFace", sys(COLOR_BTNFACE)},
    {"clBtnShadow", sys(COLOR_BTNSHADOW)},
    {"clGrayText", sys(COLOR_GRAYTEXT)},
    {"clBtnText", sys(COLOR_BTNTEXT)},
    {"clInactiveCaptionText", sys(COLOR_INACTIVECAPTIONTEXT)},
    {"clBtnHighlight", sys(COLOR_BTNHIGHLIGHT)},
    {"cl3DDkShadow", sys(COLOR_3DDKSHADOW)},
    {"cl3DLight", sys(COLOR_3DLIGHT)},
    {"clInfoText", sys(COLOR_INFOTEXT)},
    {"clInfoBk", sys(COLOR_INFOBK)},
}};

// Red goes in the low byte, as in TColor: rgb(212, 208, 200) is 0xC8D0D4.
constexpr std::uint32_t rgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}

// A classic light desktop scheme, so that pictures drawn with system colours look the same on
// every machine.
constexpr std::array<std::uint32_t, COLOR_SYSTEM_COUNT> systemColors{{
    rgb(212, 208, 200), // scroll bar
    rgb(58, 110, 165),  // desktop
    rgb(10, 36, 106),   // active caption
    rgb(128, 128, 128), // inactive caption
    rgb(212, 208, 200), // menu
    rgb(255, 255, 255), // window
    rgb(0, 0, 0),       // window frame
    rgb(0, 0, 0),       // menu text
    rgb(0, 0, 0),       // window text
    rgb(255, 255, 255), // caption text
    rgb(212, 208, 200), // active border
    rgb(212, 208, 200), // inactive border
    rgb(128, 128, 128), // application workspace
    rgb(10, 36, 106),   // highlight
    rgb(255, 255, 255), // highlight text
    rgb(212, 208, 200), // button face
    rgb(128, 128, 128), // button shadow
    rgb(128, 128, 128), // grey text
    rgb(0, 0, 0),       // button text
    rgb(212, 208, 200), // inactive caption text
    rgb(255, 255, 255), // button highlight
    rgb(64, 64, 64),    // 3D dark shadow
    rgb(212, 208, 200), // 3D light
    rgb(0, 0, 0),       // tooltip text
    rgb(255, 255, 225), // tooltip background
}};

// Folds only A to Z, whatever the locale; all other bytes must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::uint32_t ColorToRGB(TColor c) {
    const auto u = static_cast<std::uint32_t>(c);
    // Spelled out for clarity of the rule; the mask at the end would also turn 0x1FFFFFFF into
    // 0xFFFFFF.
    if (c == clNone)
        return 0xFFFFFF;
    // The whole top byte must be 0x80; a value with other high bits is treated as a plain colour.
    if ((u & 0xFF000000u) == 0x80000000u) {
        const std::uint32_t index = u & 0x00FFFFFFu;
        // The table's order must follow TSystemColorIndex. clWindowText, 0x80000008, reads entry
        // 8, black; an index of 25 or more has no entry and also gives black.
        return index < systemColors.size() ? systemColors[index] : 0;
    }
    // Drops the top byte, so 0x02123456 is drawn as 0x123456.
    return u & 0x00FFFFFFu;
}

// Compares the values themselves, not what they are drawn in: 0xFFFFFF is clWhite and never
// clWindow, though both are drawn white. On false, name is left as it was.
bool ColorToIdent(TColor c, AnsiString& name) {
    for (const NamedColor& n : namedColors) {
        if (n.value == c) {
            name = AnsiString(n.name);
            return true;
        }
    }
    return false;
}

TColor StringToColor(const AnsiString& s) {
    for (const NamedColor& n : namedColors) {
        // The whole text must be the name; surrounding spaces are not trimmed for this comparison.
        if (equalsIgnoringCase(s.view(), n.name))
            return n.value;
    }
    // The error for a text that is neither name nor number comes from here.
    return StrToInt(s);
}

AnsiString ColorToString(TColor c) {
    AnsiString name;
    if (ColorToIdent(c, name))
        return name;
    char buf[16];
    // The cast prints the bit pattern without a sign, so -1 becomes 0xFFFFFFFF. The text is always
    // ten characters and a terminator, which fits buf.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(c));
    return AnsiString(buf);
}
