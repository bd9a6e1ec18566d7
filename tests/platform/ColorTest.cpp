// Colour names, their values, and the two ways a colour is written.
#include "platform/Colors.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// One table of names and values is checked in both directions, and the later tests cover what lies
// outside it: numeric text, unknown text and colours without a name. Plain values are laid out as
// 0x00BBGGRR, so red is 0x0000FF and blue is 0xFF0000. A set top bit marks a system colour whose
// low bits are an index, which ColorToRGB resolves to a plain value. ColorToString writes a name
// or, failing that, hex digits, and StringToColor has to read back either form.
struct NamedCase {
    const char* name;
    std::uint32_t value;
};

// The whole table: 16 plain colours, clNone and the 25 system colours by index.
const NamedCase allNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
};

// System colours have the top bit set and are negative as a TColor, so the values are compared as
// std::uint32_t.
TEST(StringToColorTest, KnowsAllFortyTwoNamesBothWays) {
    std::set<std::uint32_t> values;
    for (const auto& c : allNames) {
        EXPECT_EQ(static_cast<std::uint32_t>(StringToColor(c.name)), c.value) << c.name;
        EXPECT_EQ(ColorToString(static_cast<TColor>(c.value)).str(), c.name);
        values.insert(c.value);
    }
    // The set drops duplicates, so a size of 42 (16 + 1 + 25) proves that the values are distinct.
    // Two names sharing a value could not both come back from ColorToString.
    EXPECT_EQ(values.size(), 42u);
}

TEST(StringToColorTest, NamesIgnoreCaseAndNumbersFollowStrToInt) {
    EXPECT_EQ(StringToColor("clred"), clRed);
    EXPECT_EQ(StringToColor("CLRED"), clRed);
    EXPECT_EQ(StringToColor("ClBtnFACE"), clBtnFace);
    // Numeric text uses the same byte order as the constants: the low byte is red, so 0x000000FF
    // is clRed and 0x00FF0000 is clBlue. Decimal 255 is the same number as 0xFF and therefore red
    // too.
    EXPECT_EQ(StringToColor("0x000000FF"), clRed);
    EXPECT_EQ(StringToColor("0x00FF0000"), clBlue);
    EXPECT_EQ(StringToColor("0x0000ff"), StringToColor("0x0000FF"));
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(StringToColor("$FF0000"), clBlue);
}

TEST(StringToColorTest, UnknownTextRaisesConversionErrorWithItsText) {
    // Text is not trimmed at the end, so "clRed " is unknown although "clRed" is a name. "0x" has
    // no digits, and "0x1FFFFFFFF" needs 33 bits.
    for (const char* bad : {"clFoo", "clRed ", "0x", "cl#", "", "0x1FFFFFFFF"}) {
        try {
            StringToColor(bad);
            // ADD_FAILURE records the failure and lets the loop go on to the remaining texts.
            ADD_FAILURE() << "no exception for '" << bad << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, ConvertErrorMessage(bad)) << bad;
        }
    }
    // The loop above has already required that "clFoo" throws; this block pins the message down to
    // its Shift-JIS bytes.
    try {
        StringToColor("clFoo");
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message.str(), "'clFoo' \x82\xCD\x90\xAE\x90\x94\x82\xC5\x82\xCD\x82\xA0"
                                   "\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
    }
}

TEST(ColorToStringTest, UnnamedColoursAreEightUpperCaseHexDigits) {
    EXPECT_EQ(ColorToString(0x00123456).str(), "0x00123456");
    EXPECT_EQ(ColorToString(0x00ABCDEF).str(), "0x00ABCDEF");
    EXPECT_EQ(ColorToString(0x00000001).str(), "0x00000001");
    // The last named system index is 0x18, so 0x19 has no name and falls through to the hex form,
    // with its top bit kept.
    EXPECT_EQ(ColorToString(static_cast<TColor>(0x80000019u)).str(), "0x80000019");
    // What ColorToString writes, StringToColor reads back.
    for (TColor c : {0x00123456, 0x00FFFFFE, static_cast<TColor>(0xFFFFFFFFu)})
        EXPECT_EQ(StringToColor(ColorToString(c)), c);
}

TEST(ColorToRGBTest, ResolvesSystemColoursAndNone) {
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
    EXPECT_EQ(ColorToRGB(0x00123456), 0x123456u);
    // clNone stands for no colour, yet it still resolves to a usable value, white.
    EXPECT_EQ(ColorToRGB(clNone), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
    // Whatever RGB a system index resolves to, the high byte has to be clear: neither the system
    // flag nor the bare index may leak through.
    for (int i = 0; i < COLOR_SYSTEM_COUNT; ++i)
        EXPECT_EQ(ColorToRGB(clSystemColor | i) & 0xFF000000u, 0u) << i;
}

TEST(ColorToIdentTest, ReportsWhetherAColourHasAName) {
    AnsiString name("unchanged");
    EXPECT_FALSE(ColorToIdent(0x00123456, name));
    // A failed lookup leaves the caller's string as it was, so a default can be set beforehand.
    EXPECT_EQ(name.str(), "unchanged");
    EXPECT_TRUE(ColorToIdent(clBlack, name));
    EXPECT_EQ(name.str(), "clBlack");
}

} // namespace
