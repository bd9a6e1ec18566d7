// The frame-driven player and the blocking Execute are two drivers of one walk over the display
// list: for the same message and settings their pictures at every key wait and at the end are
// the same, pixel for pixel. The blocking runs wait in the desktop's event loop, which answers
// their key waits; the player's runs need none.
#include "PlayerSupport.h"

#include "app/SampleMessage.h"
#include "engine/MsgView3.h"
#include "platform/Image.h"
#include "platform/ShiftJisCodec.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Box {
    int left, top, right, bottom;
};

struct BlockingRun {
    std::vector<TPixelImage> keyWaits;
    TPixelImage end;
};

// Execute on an image control showing picture, with the button held throughout so timed
// waits pass, and every key wait answered as soon as it has begun.
BlockingRun playBlocking(const TPixelImage& picture, const AnsiString& text, int effect,
                         bool shadow, bool enterKeyWait, bool lastKeyWait, Box box) {
    TImage image;
    image.SetSize(picture.width(), picture.height());
    image.Picture()->Bitmap()->SetSize(picture.width(), picture.height());
    image.Picture()->Bitmap()->Image() = picture.convertToFormat(TPixelFormat::Rgb32);
    TCanvas* canvas = image.Canvas();
    canvas->Font->Size = 11;
    canvas->Font->Color = clBlack;

    TMessageOut engine;
    engine.FImage = &image;
    engine.FLeft = box.left;
    engine.FTop = box.top;
    engine.FRight = box.right;
    engine.FBottom = box.bottom;
    engine.FShowKeyWaitChar = true;
    // Short phases: the press is noticed at the end of the phase it comes in.
    engine.FBlinkTime = 20;
    engine.FFastWait = engine.FNormalWait = engine.FSlowWait = engine.FDefaultWait = 0;
    engine.FShadow = shadow;
    engine.FShadowColor = clWhite;
    engine.FEnterKeyWait = enterKeyWait;
    engine.FLastKeyWait = lastKeyWait;
    engine.FWaitEnabled = false;

    BlockingRun run;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!engine.FKeyWaiting)
            return;
        run.keyWaits.push_back(image.Picture()->Bitmap()->Image().copy());
        engine.FKeyWaiting = false;
    });
    answer.start();
    engine.Execute(text, effect);
    run.end = image.Picture()->Bitmap()->Image().copy();
    return run;
}

std::string sampleMessage() {
    std::vector<std::string> lines(std::begin(SampleMessage), std::end(SampleMessage));
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "#" : "") + lines[i];
    return joined;
}

struct Case {
    const char* name;
    std::string message; // UTF-8
    Box box;
};

std::vector<Case> cases() {
    return {
        {"sample", sampleMessage(), {0, 0, 409, 217}},
        {"tags", "AB<B>C#DE<KEY>F<I>italic<N> <clRed>red<clBlack> <+8>big<-8>", {0, 0, 409, 217}},
        {"pages", std::string(60, 'x') + "#" + std::string(300, 'y') + "#end", {20, 10, 200, 80}},
        {"tall lines", "<+30>Tall#<-20>small#<+40>taller still#a#b#c", {5, 5, 300, 120}},
        {"japanese",
         "日本語の文字を、いくつも並べて<KEY>折り返す。#「かぎ」（かっこ）ー",
         {0, 0, 120, 60}},
        {"empty lines", "A##B# #C", {0, 0, 409, 217}},
    };
}

// The effects, each with and without the shadow, with and without the line-break and last key
// waits.
struct Settings {
    int effect;
    bool shadow;
    bool keyWaits;
};

class DriverEquivalenceTest : public ::testing::TestWithParam<Settings> {};

TEST_P(DriverEquivalenceTest, SamePicturesAtEveryKeyWaitAndAtTheEnd) {
    const Settings s = GetParam();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const TPixelImage picture = patternPicture();
        const AnsiString sjisText(Utf8ToShiftJis(c.message));
        const BlockingRun blocking =
            playBlocking(picture, sjisText, s.effect, s.shadow, s.keyWaits, s.keyWaits, c.box);

        for (const msgview::Encoding encoding :
             {msgview::Encoding::ShiftJis, msgview::Encoding::Utf8}) {
            SCOPED_TRACE(encoding == msgview::Encoding::Utf8 ? "UTF-8" : "Shift-JIS");
            msgview::Player player;
            msgview::Options o = quickOptions(static_cast<msgview::Effect>(s.effect), encoding);
            o.shadow = s.shadow;
            o.shadowColor = {255, 255, 255};
            o.lineBreakKeyWait = o.lastKeyWait = s.keyWaits;
            // Execute waits after every tag; so does this player.
            o.tagWaits = true;
            player.setOptions(o);
            player.setTextBox(
                {c.box.left, c.box.top, c.box.right - c.box.left, c.box.bottom - c.box.top});
            player.setHurry(true);
            TPixelImage target = picture.copy();
            const std::string message =
                encoding == msgview::Encoding::Utf8 ? c.message : sjisText.str();
            // Hurried again after every press, as the blocking run's button stays held.
            player.onEvent({});
            PlayerRun run;
            player.setTarget(bufferOf(target));
            ASSERT_TRUE(player.start(message));
            for (int i = 0; i < 10000 && player.state() != msgview::State::Finished; ++i) {
                player.advance(std::chrono::milliseconds(16));
                if (player.state() == msgview::State::KeyWait) {
                    run.keyWaits.push_back(target.copy());
                    player.press();
                    player.setHurry(true);
                }
            }
            ASSERT_EQ(player.state(), msgview::State::Finished);
            ASSERT_EQ(run.keyWaits.size(), blocking.keyWaits.size());
            for (std::size_t k = 0; k < run.keyWaits.size(); ++k)
                EXPECT_TRUE(run.keyWaits[k] == blocking.keyWaits[k]) << "key wait " << k;
            EXPECT_TRUE(target == blocking.end) << "end";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, DriverEquivalenceTest,
                         ::testing::Values(Settings{0, false, false}, Settings{1, false, false},
                                           Settings{2, true, false}, Settings{3, false, true},
                                           Settings{3, true, false}, Settings{4, false, false},
                                           Settings{4, true, true}, Settings{5, false, false},
                                           Settings{5, true, true}, Settings{1, true, true},
                                           Settings{0, true, true}),
                         [](const auto& info) {
                             return "effect" + std::to_string(info.param.effect) +
                                    (info.param.shadow ? "Shadow" : "") +
                                    (info.param.keyWaits ? "KeyWaits" : "");
                         });

} // namespace
