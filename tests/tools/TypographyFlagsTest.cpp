// msgrender's typography flags: what they read, what they refuse, and that each reaches the
// engine.
#include "platform/SysUtils.h"
#include "tools/RenderOptions.h"
#include "tools/Renderer.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(TypographyFlags, OffByDefault) {
    RenderOptions o;
    ASSERT_EQ(parseArguments({"m.txt"}, o).outcome, ParseOutcome::Run);
    EXPECT_EQ(o.lineBreak, msgview::LineBreak::Character);
    EXPECT_FALSE(o.ruby);
    EXPECT_FALSE(o.outline);
    EXPECT_EQ(o.outlineColor, clBlack);
    EXPECT_EQ(o.outlineWidth, 1);
    EXPECT_FALSE(o.punctuationPause);
}

TEST(TypographyFlags, ReadsEachFlag) {
    RenderOptions o;
    const ParseResult r =
        parseArguments({"--line-break", "loose", "--ruby", "--outline", "--outline-color=clRed",
                        "--outline-width", "4", "--punctuation-pause", "m.txt"},
                       o);
    ASSERT_EQ(r.outcome, ParseOutcome::Run) << r.error;
    EXPECT_EQ(o.lineBreak, msgview::LineBreak::Loose);
    EXPECT_TRUE(o.ruby);
    EXPECT_TRUE(o.outline);
    EXPECT_EQ(o.outlineColor, clRed);
    EXPECT_EQ(o.outlineWidth, 4);
    EXPECT_TRUE(o.punctuationPause);
    for (const auto& [name, rules] : std::vector<std::pair<std::string, msgview::LineBreak>>{
             {"character", msgview::LineBreak::Character},
             {"strict", msgview::LineBreak::Strict},
             {"normal", msgview::LineBreak::Normal}}) {
        RenderOptions one;
        ASSERT_EQ(parseArguments({"--line-break=" + name, "m"}, one).outcome, ParseOutcome::Run);
        EXPECT_EQ(one.lineBreak, rules);
    }
}

TEST(TypographyFlags, RefusesBadValues) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--line-break", "tight", "m"},
         "line break must be character, strict, normal or loose, not 'tight'"},
        {{"--outline-width", "5", "m"}, "outline width must be a number from 0 to 4, not '5'"},
        {{"--outline-width", "-1", "m"}, "outline width must be a number from 0 to 4, not '-1'"},
        {{"--outline-color", "clFoo", "m"},
         "outline colour must be a colour name such as clBlack or a number such as $00000000, "
         "not 'clFoo'"},
        {{"--ruby=yes", "m"}, "option '--ruby' takes no value"},
        {{"m", "--line-break"}, "option '--line-break' needs a value"},
    };
    for (const auto& [args, error] : cases) {
        RenderOptions o;
        const ParseResult r = parseArguments(args, o);
        EXPECT_EQ(r.outcome, ParseOutcome::Error);
        EXPECT_EQ(r.error, error);
    }
}

TEST(TypographyFlags, HelpNamesEachFlag) {
    for (const char* flag : {"--line-break", "--ruby", "--outline ", "--outline-color",
                             "--outline-width", "--punctuation-pause"})
        EXPECT_NE(usageText().find(flag), std::string::npos) << flag;
}

// Each flag changes the picture of a message that it concerns (a pause shows in no picture).
TEST(TypographyFlags, EachReachesTheEngine) {
    QTemporaryDir dir;
    const auto picture = [&](const char* utf8, const std::function<void(RenderOptions&)>& set) {
        RenderOptions o;
        o.outDir = dir.path().toStdString();
        o.effect = EFF_KEYWAIT;
        o.size = ImageSize{140, 100};
        set(o);
        const RenderResult r = renderMessage(Utf8ToAnsi(utf8), o);
        EXPECT_EQ(r.pictures.size(), 1u);
        return QImage(QString::fromStdString(r.pictures.back()));
    };
    const auto none = [](RenderOptions&) {};
    const char* kinsoku = "テストでしょう、ケーキとコーヒー。The quick brown fox jumps";
    EXPECT_FALSE(picture(kinsoku, none) == picture(kinsoku, [](RenderOptions& o) {
                     o.lineBreak = msgview::LineBreak::Strict;
                 }));
    EXPECT_FALSE(picture("<R漢字|かんじ>", none) ==
                 picture("<R漢字|かんじ>", [](RenderOptions& o) { o.ruby = true; }));
    EXPECT_FALSE(picture("文字", none) == picture("文字", [](RenderOptions& o) {
                     o.outline = true;
                     o.outlineColor = clRed;
                     o.outlineWidth = 2;
                 }));
    EXPECT_TRUE(picture("はい、", none) ==
                picture("はい、", [](RenderOptions& o) { o.punctuationPause = true; }));
}

} // namespace
