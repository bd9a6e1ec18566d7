// The loading-screen warm-up succeeds for every font a start can play in, and refuses what start
// refuses, with start's own reason.
#include "player/Player.h"
#include "tests/player/PlayerSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

struct FontCase {
    const char* name;
    msgview::Options options;
};

std::vector<FontCase> playableFonts() {
    std::vector<FontCase> cases;
    cases.push_back({"the default", {}});
    msgview::Options shipped;
    shipped.font.file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    shipped.font.size = 23;
    cases.push_back({"a file the game ships", shipped});
    msgview::Options styled;
    styled.font.family = "ＭＳ 明朝";
    styled.font.bold = true;
    styled.font.italic = true;
    styled.antialias = true;
    styled.ruby = true;
    styled.outline = true;
    cases.push_back({"a mapped family, styled, with ruby and outline", styled});
    msgview::Options missing;
    missing.font.family = "No Such Family Anywhere";
    cases.push_back({"a family that is not installed", missing});
    msgview::Options shiftJis;
    shiftJis.encoding = msgview::Encoding::ShiftJis;
    shiftJis.effect = msgview::Effect::CharScroll;
    cases.push_back({"a Shift-JIS scroll player", shiftJis});
    return cases;
}

TEST(PlayerPrepareFontsTest, EveryPlayableFontIsPrepared) {
    for (const FontCase& c : playableFonts()) {
        SCOPED_TRACE(c.name);
        std::string error = "untouched";
        EXPECT_TRUE(msgview::prepareFonts(c.options, &error)) << error;
        EXPECT_EQ(error, "untouched");
    }
}

TEST(PlayerPrepareFontsTest, WhatStartRefusesIsRefusedWithStartsReason) {
    const std::string noFace =
        (std::filesystem::temp_directory_path() / "player-prepare-fonts-no-face.ttf").string();
    std::ofstream(noFace) << "not a font";
    msgview::Options absentFile;
    absentFile.font.file = "/no/such/font.ttf";
    msgview::Options faceless;
    faceless.font.file = noFace;
    msgview::Options tooSmall;
    tooSmall.font.size = 0;
    for (const FontCase& c :
         {FontCase{"a file that is not there", absentFile},
          FontCase{"a file with no face", faceless}, FontCase{"a size below 1", tooSmall}}) {
        SCOPED_TRACE(c.name);
        TPixelImage picture = patternPicture();
        msgview::Player player;
        player.setTarget(bufferOf(picture));
        player.setOptions(c.options);
        std::string startError, prepareError;
        EXPECT_FALSE(player.start("x", &startError));
        EXPECT_FALSE(msgview::prepareFonts(c.options, &prepareError));
        EXPECT_FALSE(prepareError.empty());
        EXPECT_EQ(prepareError, startError);
    }
    std::filesystem::remove(noFace);
}

} // namespace
