// Number conversions and the conversion error.
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// One table of texts drives TryStrToInt and StrToIntDef, so both are held to the same rules on
// what counts as a number. The remaining tests cover short pieces cut from a longer text, the
// exception StrToInt throws on failure, and the way back through IntToStr.
struct NumberCase {
    const char* text;
    bool ok;
    int value;
};

TEST(StrToIntTest, FollowsTheNumberRules) {
    // Leading spaces are skipped, but a tab or a trailing space is an error. Decimal text must fit
    // a signed int, so 2147483648 fails, whereas hex may fill 32 bits and wraps: 0xFFFFFFFF is -1.
    // Leading zeros do not count towards that width, and a sign before a hex prefix is refused.
    const NumberCase cases[] = {
        {"2", true, 2},
        {" 2", true, 2},
        {"   12", true, 12},
        {"12", true, 12},
        {"-2", true, -2},
        {"+2", true, 2},
        {"0", true, 0},
        {"007", true, 7},
        {"$A", true, 10},
        {"xA", true, 10},
        {"XA", true, 10},
        {"$a", true, 10},
        {"0xff", true, 255},
        {"0XFF", true, 255},
        {"0x000000FF", true, 255},
        {"0x00FF0000", true, 0xFF0000},
        {"0xFFFFFFFF", true, -1},
        {"0x80000000", true, -2147483647 - 1},
        {"0x0000000000000001", true, 1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},
        {" ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"a", false, 0},
        {"- 2", false, 0},
        {"2a", false, 0},
        {"2 ", false, 0},
        {"\t2", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"x", false, 0},
        {"$G", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"0x1FFFFFFFF", false, 0},
        {"0x100000000", false, 0},
        {"-$A", false, 0},
        {"clRed", false, 0},
    };
    for (const auto& c : cases) {
        int value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
        // No row expects -77, so a returned default cannot be mistaken for a parsed value.
        EXPECT_EQ(StrToIntDef(c.text, -77), c.ok ? c.value : -77) << '"' << c.text << '"';
    }
}

TEST(StrToIntTest, ReadsTheTwoBytesOfASizeTagArgument) {
    // The markup reads its numbers from the two bytes behind the tag letter.
    const AnsiString inside("+123");
    // SubString counts from 1, so (2, 2) takes the second and third bytes: "12" out of "+123",
    // leaving the 3 behind. With nothing after the plus sign there are no digits, and the default
    // 0 comes back.
    EXPECT_EQ(StrToIntDef(inside.SubString(2, 2), 0), 12);
    EXPECT_EQ(StrToIntDef(AnsiString("+-2").SubString(2, 2), 0), -2);
    EXPECT_EQ(StrToIntDef(AnsiString("+").SubString(2, 2), 0), 0);
}

TEST(StrToIntTest, FailureThrowsConvertErrorNamingTheText) {
    try {
        StrToInt("clFoo");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // "'clFoo' は整数ではありません" in Shift-JIS.
        EXPECT_EQ(e.Message.str(), "'clFoo' \x82\xCD\x90\xAE\x90\x94\x82\xC5\x82\xCD\x82\xA0"
                                   "\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
        EXPECT_STREQ(e.what(), e.Message.c_str());
    }
    EXPECT_EQ(StrToInt(" -42"), -42);
}

TEST(StrToIntTest, ErrorMessageKeepsTheTextsOwnBytes) {
    const AnsiString kanji("\x90\xD4"); // 赤
    // Positions count bytes: a quote, the two bytes of the character and the closing quote make
    // four.
    EXPECT_EQ(ConvertErrorMessage(kanji).SubString(1, 4).str(), "'\x90\xD4'");
}

TEST(IntToStrTest, WritesPlainDecimal) {
    EXPECT_EQ(IntToStr(0).str(), "0");
    EXPECT_EQ(IntToStr(11).str(), "11");
    EXPECT_EQ(IntToStr(-5).str(), "-5");
    EXPECT_EQ(IntToStr(2147483647).str(), "2147483647");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    EXPECT_EQ(IntToStr(-2147483647 - 1).str(), "-2147483648");
}

} // namespace
