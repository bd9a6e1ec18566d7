// msgrender's typography flags: what they read, what they refuse, and that each reaches the
// engine.
#include "engine/RunSettings.h"
#include "platform/SysUtils.h"
#include "tools/PlaySetup.h"
#include "tools/RenderOptions.h"
#include "tools/Renderer.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One file name and no flag is parsed, so a default changed in RenderOptions or set by the parser
// itself fails here.
TEST(TypographyFlags, OffByDefault) {
    RenderOptions o;
    ASSERT_EQ(parseArguments({"m.txt"}, o).outcome, ParseOutcome::Run);
    EXPECT_EQ(o.lineBreak, msgview::LineBreak::Character);
    EXPECT_FALSE(o.ruby);
    EXPECT_FALSE(o.outline);
    EXPECT_EQ(o.outlineColor, clBlack);
    EXPECT_EQ(o.outlineWidth, 1);
    EXPECT_FALSE(o.punctuationPause);
    EXPECT_FALSE(o.escapes);
}

TEST(TypographyFlags, ReadsEachFlag) {
    RenderOptions o;
    // Values come in both accepted forms: as the next argument ("--line-break", "loose") and after
    // an equals sign ("--outline-color=clRed"). Each one differs from the default checked in
    // OffByDefault, so a flag that is accepted but not stored is caught.
    const ParseResult r =
        parseArguments({"--line-break", "loose", "--ruby", "--outline", "--outline-color=clRed",
                        "--outline-width", "4", "--punctuation-pause", "--escapes", "m.txt"},
                       o);
    ASSERT_EQ(r.outcome, ParseOutcome::Run) << r.error;
    EXPECT_EQ(o.lineBreak, msgview::LineBreak::Loose);
    EXPECT_TRUE(o.ruby);
    EXPECT_TRUE(o.outline);
    EXPECT_EQ(o.outlineColor, clRed);
    EXPECT_EQ(o.outlineWidth, 4);
    EXPECT_TRUE(o.punctuationPause);
    EXPECT_TRUE(o.escapes);
    // The three rule names not used above. Character is also the default, so its row shows only
    // that the name is accepted, while the other two show that the value is stored.
    for (const auto& [name, rules] : std::vector<std::pair<std::string, msgview::LineBreak>>{
             {"character", msgview::LineBreak::Character},
             {"strict", msgview::LineBreak::Strict},
             {"normal", msgview::LineBreak::Normal}}) {
        // Fresh options for each name, so that a value left by the row before cannot pass for this
        // one.
        RenderOptions one;
        ASSERT_EQ(parseArguments({"--line-break=" + name, "m"}, one).outcome, ParseOutcome::Run);
        EXPECT_EQ(one.lineBreak, rules);
    }
}

// The typesetting flags: each off unless given, each reaching the record the player and the
// checker are given.
TEST(TypographyFlags, TypesettingFlagsReachTheSettings) {
    // Pointers to members tie a flag to the option it sets and to the setting that option must
    // reach, so one loop covers them and a new flag of this kind needs only a row.
    struct Row {
        const char* flag;
        bool RenderOptions::*option;
        bool TRunSettings::*setting;
    };
    const Row rows[] = {
        {"--hanging-punctuation", &RenderOptions::hangingPunctuation,
         &TRunSettings::HangingPunctuation},
        {"--punctuation-spacing", &RenderOptions::punctuationSpacing,
         &TRunSettings::PunctuationSpacing},
        {"--latin-spacing", &RenderOptions::latinSpacing, &TRunSettings::LatinSpacing},
        {"--justify", &RenderOptions::justify, &TRunSettings::Justify},
        {"--book-ruby", &RenderOptions::bookRuby, &TRunSettings::BookRuby},
        {"--vertical", &RenderOptions::vertical, &TRunSettings::Vertical},
        {"--digits-across", &RenderOptions::digitsAcross, &TRunSettings::DigitsAcross},
        {"--emphasis", &RenderOptions::emphasis, &TRunSettings::Emphasis},
    };
    const TextBox box{0, 0, 100, 50};
    for (const Row& row : rows) {
        // The run without the flag comes first: it shows that the true values expected below come
        // from the flag and not from a default.
        RenderOptions off;
        ASSERT_EQ(parseArguments({"m.txt"}, off).outcome, ParseOutcome::Run);
        EXPECT_FALSE(off.*row.option) << row.flag;
        EXPECT_FALSE(playedSettings(off, box, msgview::Encoding::Utf8).*row.setting) << row.flag;
        RenderOptions on;
        // Only this row's flag is given, so a setting fed from another flag's option would stay
        // false and fail.
        ASSERT_EQ(parseArguments({row.flag, "m.txt"}, on).outcome, ParseOutcome::Run);
        EXPECT_TRUE(on.*row.option) << row.flag;
        EXPECT_TRUE(playedSettings(on, box, msgview::Encoding::Utf8).*row.setting) << row.flag;
    }
}

TEST(TypographyFlags, RefusesBadValues) {
    // Messages are compared whole, so a change of wording must be made here too. "2.5" is refused
    // rather than cut to 2, and in the last row the option stands at the end, with nothing after
    // it to take as its value.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--line-break", "tight", "m"},
         "line break must be character, strict, normal or loose, not 'tight'"},
        {{"--outline-width", "wide", "m"}, "outline width must be a whole number, not 'wide'"},
        {{"--outline-width", "2.5", "m"}, "outline width must be a whole number, not '2.5'"},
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

// As in the tags: a width outside 0 to 4 is held to the range, with a warning.
TEST(TypographyFlags, OutlineWidthsOutsideTheRangeAreHeldWithAWarning) {
    struct Case {
        const char* width;
        // The number as parsed, not the width drawn: 5 stays 5 in the options, and the limit shows
        // only in the warning and in the pictures compared below.
        int taken;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"0", 0, {}},
        {"4", 4, {}},
        {"5", 5, {"--outline-width 5: widths are 0 to 4, and it is drawn 4 pixels wide"}},
        {"99", 99, {"--outline-width 99: widths are 0 to 4, and it is drawn 4 pixels wide"}},
        {"-1", -1, {"--outline-width -1: widths are 0 to 4, and it draws no outline"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        RenderOptions o;
        // The equals sign keeps "-1" in the same argument as its option, so no case depends on how
        // a value with a leading dash is read.
        ASSERT_EQ(parseArguments({"--outline", std::string("--outline-width=") + c.width, "m"}, o)
                      .outcome,
                  ParseOutcome::Run);
        EXPECT_EQ(o.outlineWidth, c.taken);
        // The whole list is compared, so an unexpected extra warning fails as well as a lacking
        // one.
        EXPECT_EQ(optionWarnings(o), c.warnings);
    }
    QTemporaryDir dir;
    // Sets the width directly, without the parser, so the comparison is about what the renderer
    // does with it. Each width writes to a folder of its own.
    const auto picture = [&](int width) {
        RenderOptions o;
        o.outDir = dir.filePath(QString::number(width)).toStdString();
        o.effect = EFF_KEYWAIT;
        o.size = ImageSize{140, 40};
        o.outline = true;
        o.outlineWidth = width;
        const RenderResult r = renderMessage(Utf8ToAnsi("文字"), o);
        return QImage(QString::fromStdString(r.pictures.back()));
    };
    // QImage compares contents, so these hold only if 5 is drawn exactly as 4 and -1 exactly as 0,
    // as the warnings say.
    EXPECT_TRUE(picture(5) == picture(4));
    EXPECT_TRUE(picture(-1) == picture(0));
}

// The space after "--outline" matters: without it the search would also succeed on
// "--outline-color" or "--outline-width", and a lost entry for the plain flag would go unnoticed.
TEST(TypographyFlags, HelpNamesEachFlag) {
    for (const char* flag :
         {"--line-break", "--ruby", "--outline ", "--outline-color", "--outline-width",
          "--punctuation-pause", "--escapes", "--hanging-punctuation", "--punctuation-spacing",
          "--latin-spacing", "--justify", "--book-ruby", "--vertical", "--digits-across",
          "--emphasis"})
        EXPECT_NE(usageText().find(flag), std::string::npos) << flag;
}

// Each flag changes the picture of a message that it concerns (a pause shows in no picture).
TEST(TypographyFlags, EachReachesTheEngine) {
    QTemporaryDir dir;
    // Starts from default options and lets set change them last. The calls share one folder, which
    // works because each picture is loaded into memory before the next call writes.
    const auto picture = [&](const char* utf8, const std::function<void(RenderOptions&)>& set) {
        RenderOptions o;
        o.outDir = dir.path().toStdString();
        o.effect = EFF_KEYWAIT;
        o.size = ImageSize{140, 100};
        set(o);
        const RenderResult r = renderMessage(Utf8ToAnsi(utf8), o);
        // A message that ran to several pictures would have only its last one compared, so the
        // texts must each fit in one.
        EXPECT_EQ(r.pictures.size(), 1u);
        return QImage(QString::fromStdString(r.pictures.back()));
    };
    const auto none = [](RenderOptions&) {};
    // The strict rules show only if some line breaks at a different place, so this depends on the
    // text and the image width together; changing either can make the two pictures equal.
    const char* kinsoku = "テストでしょう、ケーキとコーヒー。The quick brown fox jumps";
    EXPECT_FALSE(picture(kinsoku, none) == picture(kinsoku, [](RenderOptions& o) {
                     o.lineBreak = msgview::LineBreak::Strict;
                 }));
    EXPECT_FALSE(picture("<R漢字|かんじ>", none) ==
                 picture("<R漢字|かんじ>", [](RenderOptions& o) { o.ruby = true; }));
    // Ruby is on in both pictures, so any difference is due to bookRuby alone.
    const char* book = "あ<R日|にちようび>い<R漢字|かん|じ>";
    EXPECT_FALSE(picture(book, [](RenderOptions& o) { o.ruby = true; }) ==
                 picture(book, [](RenderOptions& o) {
                     o.ruby = true;
                     o.bookRuby = true;
                 }));
    // Colour and width are set together with the outline, so this shows that the three have an
    // effect jointly, not each by itself.
    EXPECT_FALSE(picture("文字", none) == picture("文字", [](RenderOptions& o) {
                     o.outline = true;
                     o.outlineColor = clRed;
                     o.outlineWidth = 2;
                 }));
    // Equality is expected here: the pause changes timing only, so this checks that the flag
    // leaves the pixels alone.
    EXPECT_TRUE(picture("はい、", none) ==
                picture("はい、", [](RenderOptions& o) { o.punctuationPause = true; }));
    // The doubled backslash is C++ spelling; the message itself is the four characters C\#1.
    EXPECT_FALSE(picture("C\\#1", none) ==
                 picture("C\\#1", [](RenderOptions& o) { o.escapes = true; }));
}

} // namespace
