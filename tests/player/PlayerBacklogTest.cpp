// The backlog the player keeps as places in its message: at every step of a message, entry for
// entry and byte for byte the strings the run core keeps when it is asked to (TSetup::backlog)
// over the same list, played by the same steps and presses; the same whether the host asked
// after every step, now and then, or only at the end. Real messages of every kind: tags, '#',
// wraps, pages, scrolls, ruby, escapes and bytes that convert to nothing, in both encodings and
// all six effects.
#include "PlayerSupport.h"

#include "engine/MsgView3.h"
#include "engine/RunCore.h"
#include "engine/RunSettings.h"
#include "platform/ShiftJisCodec.h"
#include "player/HostTarget.h"
#include "player/RunSettingsOf.h"

#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;

namespace {

using Entries = std::vector<std::string>;

const msgview::Rect Box{10, 10, 200, 60};

class QuietFace final : public TRunFace {
public:
    bool Reached(const TRunEvent&) override { return true; }
};

// The run core with its own backlog over the list laid in one go, on a picture of its own.
class CoreBacklog {
public:
    CoreBacklog(const std::string& message, const msgview::Options& options)
        : picture_(patternPicture()), text_(message) {
        engine_.UseOwnLineHeights();
        const TRunSettings settings = msgview::runSettingsOf(options, Box);
        ApplyRunSettings(settings, engine_);
        target_ = std::make_unique<msgview::HostTarget>(bufferOf(picture_), nullptr);
        ApplyRunFont(settings, *target_->Canvas());
        TMsgNode* head = engine_.BeginRun(*target_, text_, settings.Effect, true);
        core_ = std::make_unique<TRunCore>(
            engine_, *target_, engine_.RunHasPlanes(),
            TRunCore::TSetup{.time = TRunTime::rtGiven, .backlog = true, .draw = true}, face_);
        core_->Begin(head, text_, TRunMicros(0));
    }
    ~CoreBacklog() {
        core_.reset();
        engine_.EndRun();
    }
    void advance(std::chrono::microseconds step) {
        core_->Advance(step);
        core_->Settle();
    }
    bool keyWait() const { return core_->State() == TRunState::rsKeyWait; }
    bool finished() const { return core_->State() == TRunState::rsFinished; }
    void press() {
        core_->Press();
        core_->Settle();
    }
    const Entries& backlog() const { return core_->Backlog(); }

private:
    TPixelImage picture_;
    AnsiString text_;
    TMessageOut engine_;
    std::unique_ptr<msgview::HostTarget> target_;
    QuietFace face_;
    std::unique_ptr<TRunCore> core_;
};

struct Message {
    const char* name;
    std::string bytes; // in encoding
    Encoding encoding;
    bool ruby = false;
};

std::vector<Message> messages() {
    const std::string mixed = "漢字かなカナ交じりの文章です。ASCII text and <B>bold<N> words "
                              "<+2>big<-2> <clRed>red<clBlack>, <F>fast<S>slow<N>.#";
    std::string long_;
    for (int i = 0; i < 6; ++i)
        long_ += mixed;
    return {
        {"mixed, many pages", long_, Encoding::Utf8},
        {"mixed, Shift-JIS", Utf8ToShiftJis(long_), Encoding::ShiftJis},
        {"empty lines and key waits", "a##b<KEY>c#<W2>#d<@m>e", Encoding::Utf8},
        {"one long wrapping line", std::string(300, 'w'), Encoding::Utf8},
        {"ruby", "<R漢字|かんじ>を読む#<R東京|とうきょう>へ行く", Encoding::Utf8, true},
        {"escapes", "C\\# rocks \\<3 a\\\\b#next", Encoding::Utf8},
        // A bad byte beside text: each converts alone, never with its neighbour.
        {"bad UTF-8",
         "ab\xE3\x81<B>\x82"
         "cd\xFF\xFE#\xC3"
         "e\xE3\x81\x82"
         "f",
         Encoding::Utf8},
        {"bad Shift-JIS",
         "ab\x82<B>\xA0"
         "cd\x81#\xFF\x82\xA0"
         "e\x82",
         Encoding::ShiftJis},
        {"a literal replacement character",
         "a\xEF\xBF\xBD"
         "b#c",
         Encoding::Utf8},
        {"empty", "", Encoding::Utf8},
    };
}

msgview::Options optionsOf(Effect effect, const Message& m) {
    msgview::Options o = quickOptions(effect, m.encoding);
    // Timed: a step shows part of a line, and the core and the player keep the same time.
    o.startMs = o.fastMs = o.normalMs = o.slowMs = 7;
    o.tagWaits = true;
    o.ruby = m.ruby;
    return o;
}

enum class Asking { EveryStep, NowAndThen, AtTheEnd };

TEST(PlayerBacklogTest, TheRunCoresBacklogAtEveryStep) {
    const Effect effects[] = {Effect::None,       Effect::KeyWait,     Effect::LineKeyWait,
                              Effect::LineScroll, Effect::CharKeyWait, Effect::CharScroll};
    for (const Message& m : messages()) {
        for (const Effect effect : effects) {
            for (const Asking asking : {Asking::EveryStep, Asking::NowAndThen, Asking::AtTheEnd}) {
                SCOPED_TRACE(std::string(m.name) + ", effect " +
                             std::to_string(static_cast<int>(effect)) + ", asking " +
                             std::to_string(static_cast<int>(asking)));
                const msgview::Options options = optionsOf(effect, m);
                CoreBacklog core(m.bytes, options);
                TPixelImage picture = patternPicture();
                msgview::Player player;
                player.setTarget(bufferOf(picture));
                player.setTextBox(Box);
                player.setOptions(options);
                ASSERT_TRUE(player.start(m.bytes));
                int steps = 0;
                for (; steps < 20000 && !core.finished(); ++steps) {
                    if (core.keyWait()) {
                        ASSERT_EQ(player.state(), msgview::State::KeyWait);
                        core.press();
                        player.press();
                    } else {
                        core.advance(5ms);
                        player.advance(5ms);
                    }
                    const bool ask = asking == Asking::EveryStep ||
                                     (asking == Asking::NowAndThen && steps % 7 == 3);
                    if (ask) {
                        ASSERT_EQ(player.backlog(), core.backlog()) << "step " << steps;
                    }
                }
                ASSERT_TRUE(core.finished());
                EXPECT_EQ(player.state(), msgview::State::Finished);
                EXPECT_EQ(player.backlog(), core.backlog());
                EXPECT_GT(steps, 0);
            }
        }
    }
}

// A host that keeps the backlog's reference sees it grow in place; a failed start leaves none.
TEST(PlayerBacklogTest, GrowsInPlaceAndGoesWithTheRun) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox(Box);
    msgview::Options o;
    o.effect = Effect::CharKeyWait;
    player.setOptions(o);
    EXPECT_TRUE(player.backlog().empty());
    ASSERT_TRUE(player.start(std::string("abc#def")));
    const Entries& backlog = player.backlog();
    EXPECT_EQ(backlog, Entries{""});
    player.advance(130ms);
    EXPECT_EQ(player.backlog(), Entries{"ab"});
    player.skip();
    EXPECT_EQ(&player.backlog(), &backlog);
    EXPECT_EQ(backlog, Entries{"abc\ndef"});
    EXPECT_FALSE(player.start("<clNoSuchColour>"));
    EXPECT_TRUE(player.backlog().empty());
}

} // namespace
