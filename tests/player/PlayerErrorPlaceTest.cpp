// Why start refuses a message, in English and with the place: a colour tag or an outline tag
// whose colour is none, by line, column and byte, in both encodings; a font file by the path as
// the host wrote it.
#include "PlayerSupport.h"
#include "platform/ShiftJisCodec.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using msgview::Effect;
using msgview::Encoding;

namespace {

struct Case {
    const char* name;
    const char* message; // UTF-8; played as Shift-JIS too
    int line;
    int column;
    int byteUtf8;
    int byteShiftJis;
    const char* said; // what the reason says after the place
    bool outline = false;
};

const Case cases[] = {
    {"first", "<clFoo>", 1, 1, 0, 0, "the colour tag <clFoo> names no colour"},
    {"after text", "ab<clFoo>cd", 1, 3, 2, 2, "the colour tag <clFoo> names no colour"},
    {"after tags and breaks", "a<B>b#c<clRed>d<clNope>", 1, 16, 15, 15,
     "the colour tag <clNope> names no colour"},
    {"after Japanese", "日本語<clFoo>", 1, 4, 9, 6, "the colour tag <clFoo> names no colour"},
    {"on a second line", "one\ntwo <0xZZ>", 2, 5, 8, 8, "the colour tag <0xZZ> names no colour"},
    {"the first of two", "x<clA><clB>", 1, 2, 1, 1, "the colour tag <clA> names no colour"},
    {"outline", "a<O2clFoo>b", 1, 2, 1, 1, "the outline tag <O2clFoo> names no colour", true},
    {"outline after Japanese", "かな#<OclBlue>x<O1clFoo>", 1, 14, 17, 15,
     "the outline tag <O1clFoo> names no colour", true},
    // Without outlines an outline tag matches nothing, and the colour tag after it is the fault.
    {"outline off", "a<O2clFoo>b<clFoo>", 1, 12, 11, 11, "the colour tag <clFoo> names no colour"},
};

TEST(PlayerErrorPlaceTest, BadColoursAreNamedWithTheirPlace) {
    for (const Case& c : cases) {
        for (const Encoding encoding : {Encoding::Utf8, Encoding::ShiftJis}) {
            SCOPED_TRACE(std::string(c.name) + (encoding == Encoding::Utf8 ? " utf-8" : " sjis"));
            TPixelImage picture = patternPicture();
            const TPixelImage before = picture.copy();
            msgview::Player player;
            player.setTarget(bufferOf(picture));
            player.setTextBox({10, 10, 300, 60});
            msgview::Options o = quickOptions(Effect::CharKeyWait, encoding);
            o.outline = c.outline;
            player.setOptions(o);
            const int byte = encoding == Encoding::Utf8 ? c.byteUtf8 : c.byteShiftJis;
            std::string error;
            EXPECT_FALSE(player.start(
                encoding == Encoding::Utf8 ? c.message : Utf8ToShiftJis(c.message), &error));
            const std::string place = "line " + std::to_string(c.line) + ", column " +
                                      std::to_string(c.column) + " (byte " + std::to_string(byte) +
                                      "): ";
            EXPECT_EQ(error.rfind(place + c.said, 0), 0u) << error;
            EXPECT_EQ(player.state(), msgview::State::Idle);
            EXPECT_TRUE(picture == before);
        }
    }
}

TEST(PlayerErrorPlaceTest, AFontFileIsNamedAsGiven) {
    for (const char* path :
         {"/no/such/font.ttf", "/no/José/café-é.ttf", "/no/日本語/フォント.otf"}) {
        SCOPED_TRACE(path);
        TPixelImage picture = patternPicture();
        msgview::Player player;
        player.setTarget(bufferOf(picture));
        msgview::Options o;
        o.font.file = path;
        player.setOptions(o);
        std::string error;
        EXPECT_FALSE(player.start("x", &error));
        EXPECT_EQ(error, std::string("the font file '") + path + "' cannot be opened");
    }
}

TEST(PlayerErrorPlaceTest, AFileWithNoFaceIsNamedAsGiven) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    msgview::Options o;
    // A file that opens and holds no face.
    o.font.file =
        (std::filesystem::temp_directory_path() / "player-error-place-no-face.ttf").string();
    std::ofstream(o.font.file) << "not a font";
    player.setOptions(o);
    std::string error;
    EXPECT_FALSE(player.start("x", &error));
    EXPECT_EQ(error, "the font file '" + o.font.file + "' holds no font face that can be used");
    std::filesystem::remove(o.font.file);
}

} // namespace
