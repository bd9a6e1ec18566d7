// Which characters are drawn as themselves: the bytes of the encoding, and the glyphs of the
// fonts a TFont resolves to, fallbacks included.
#include "platform/FontCoverage.h"

#include <gtest/gtest.h>

namespace {

// One character as raw bytes, to be read in the given encoding, and the answer expected for it.
struct ShowCase {
    const char* name;
    std::string character;
    TTextEncoding encoding;
    TCharacterShow show;
};

TEST(CharacterShow, TellsTheEncodingAndTheFontsApart) {
    // csNoCharacter is for bytes that name nothing to draw: "\x82" is hiragana with "\xA0" behind
    // it, but nothing alone. csNoGlyph is for valid characters without a glyph in any font tried,
    // so those rows hold only while no installed font covers these private areas.
    const ShowCase cases[] = {
        {"ASCII", "A", teShiftJis, csShown},
        {"ASCII in UTF-8", "A", teUtf8, csShown},
        {"hiragana", "\x82\xA0", teShiftJis, csShown},
        {"hiragana in UTF-8", "\xE3\x81\x82", teUtf8, csShown},
        {"half-width kana", "\xCA", teShiftJis, csShown},
        {"a letter only a fallback face has", "\xCA\xB2", teUtf8, csShown},
        {"the replacement mark itself", "\xEF\xBF\xBD", teUtf8, csShown},
        {"tab", "\t", teUtf8, csNoCharacter},
        {"delete", "\x7F", teShiftJis, csNoCharacter},
        {"a pair that names nothing", "\x85\x40", teShiftJis, csNoCharacter},
        {"a lead byte alone", "\x82", teShiftJis, csNoCharacter},
        {"a byte that is no UTF-8", "\xFF", teUtf8, csNoCharacter},
        {"nothing", "", teUtf8, csNoCharacter},
        {"private use in plane 15", "\xF3\xB0\x80\x80", teUtf8, csNoGlyph},
        {"the user-defined area of Shift-JIS", "\xF0\x40", teShiftJis, csNoGlyph},
    };
    TFont plain;
    TFont bold;
    // Bold may resolve to other faces than plain, yet every row expects the same answer from both.
    bold.Style = fsBold;
    for (const ShowCase& c : cases) {
        EXPECT_EQ(CharacterShow(plain, c.character, c.encoding), c.show) << c.name;
        EXPECT_EQ(CharacterShow(bold, c.character, c.encoding), c.show) << c.name << ", bold";
    }
}

} // namespace
