// Escapes in the player: "\#", "\<", "\>" and "\\" show the character as text in every effect
// and both encodings, drawn, counted and kept in the backlog once, without the backslash.
#include "PlayerSupport.h"

#include "platform/ShiftJisCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using msgview::Effect;
using msgview::Encoding;

namespace {

constexpr Effect AllEffects[] = {Effect::None,       Effect::KeyWait,     Effect::LineKeyWait,
                                 Effect::LineScroll, Effect::CharKeyWait, Effect::CharScroll};

struct Played {
    PlayerRun run;
    std::vector<std::string> backlog;
    long long shown = 0;
    std::u32string characters; // the code points of the Character events, in order
};

// message is UTF-8; for Shift-JIS it is converted first. Escapes stay at the player's default
// unless escapes says otherwise.
Played play(const std::string& message, Effect effect, Encoding encoding, int escapes = -1) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    msgview::Options options = quickOptions(effect, encoding);
    options.textEvents = true;
    if (escapes >= 0)
        options.escapes = escapes == 1;
    player.setOptions(options);
    player.setTextBox({0, 0, 409, 217});
    Played p;
    p.run =
        playToEnd(player, picture, encoding == Encoding::Utf8 ? message : Utf8ToShiftJis(message));
    p.backlog = player.backlog();
    p.shown = player.charactersShown();
    for (const msgview::Event& e : p.run.events)
        if (e.type == msgview::Event::Type::Character)
            p.characters += e.codePoint;
    return p;
}

// The backlog of one page with lines, as effect keeps it: the scroll effects keep each line.
std::vector<std::string> backlogOf(const std::string& lines, Effect effect) {
    if (effect != Effect::LineScroll && effect != Effect::CharScroll)
        return {lines};
    std::vector<std::string> entries{""};
    for (const char c : lines) {
        if (c == '\n')
            entries.emplace_back();
        else
            entries.back() += c;
    }
    return entries;
}

const char* nameOf(Encoding encoding) {
    return encoding == Encoding::Utf8 ? "UTF-8" : "Shift-JIS";
}

// An escaped '>' or backslash draws as the same character does, with escapes off, after a tag
// that changes nothing, which also ends the run there: the pictures are the same, at every key
// wait too.
TEST(PlayerEscapeTest, EscapedCharactersDrawAsTheCharactersThemselves) {
    struct Case {
        const char* escaped;
        const char* equivalent;
        const char* backlog;
        long long characters;
    };
    const Case cases[] = {
        {"a \\> b", "a <N>> b", "a > b", 5},
        {"back\\\\slash", "back<N>\\slash", "back\\slash", 10},
        {"\\>\\>", "<N>><N>>", ">>", 2},
        {"x\\\\\\>y", "x<N>\\<N>>y", "x\\>y", 4},
        // A backslash before anything else is drawn as itself.
        {"a\\b", "a\\b", "a\\b", 3},
        // Shift-JIS's trail byte 0x5C in 表 and ソ is no backslash.
        {"表\\\\ソ\\>", "表<N>\\ソ<N>>", "表\\ソ>", 4},
    };
    for (const Encoding encoding : {Encoding::Utf8, Encoding::ShiftJis})
        for (const Effect effect : AllEffects)
            for (const Case& c : cases) {
                const Played escaped = play(c.escaped, effect, encoding);
                const Played equivalent = play(c.equivalent, effect, encoding, 0);
                const std::string where = std::string(c.escaped) + " in effect " +
                                          std::to_string(static_cast<int>(effect)) + ", " +
                                          nameOf(encoding);
                EXPECT_EQ(escaped.run.end, equivalent.run.end) << where;
                EXPECT_EQ(escaped.run.keyWaits, equivalent.run.keyWaits) << where;
                EXPECT_EQ(escaped.backlog, std::vector<std::string>{c.backlog}) << where;
                EXPECT_EQ(escaped.shown, c.characters) << where;
                EXPECT_EQ(escaped.characters.size(), static_cast<std::size_t>(c.characters))
                    << where;
            }
}

// '#' and '<' have no plain form to compare with: they are drawn in their cells, counted once,
// and the line goes on.
TEST(PlayerEscapeTest, EscapedHashAndAngleBracketAreText) {
    struct Case {
        const char* message;
        const char* backlog;
        std::u32string characters;
    };
    const Case cases[] = {
        {"C\\# rocks, \\#1 fan", "C# rocks, #1 fan", U"C# rocks, #1 fan"},
        {"a \\< b and b \\> c", "a < b and b > c", U"a < b and b > c"},
        {"I \\<3 you", "I <3 you", U"I <3 you"},
        {"\\<B>not bold", "<B>not bold", U"<B>not bold"},
        {"\\\\#x", "\\\nx", U"\\x"},
        // ソ ends in 0x5C in Shift-JIS: the '#' behind it still breaks the line, and a
        // backslash behind it still escapes.
        {"ソ#x", "ソ\nx", U"ソx"},
        {"ソ\\#x", "ソ#x", U"ソ#x"},
    };
    for (const Encoding encoding : {Encoding::Utf8, Encoding::ShiftJis})
        for (const Effect effect : AllEffects)
            for (const Case& c : cases) {
                const Played p = play(c.message, effect, encoding);
                const std::string where = std::string(c.message) + " in effect " +
                                          std::to_string(static_cast<int>(effect)) + ", " +
                                          nameOf(encoding);
                EXPECT_EQ(p.backlog, backlogOf(c.backlog, effect)) << where;
                EXPECT_EQ(p.characters, c.characters) << where;
                EXPECT_EQ(p.shown, static_cast<long long>(c.characters.size())) << where;
                // Each '#' and '<' shown has ink in its cell.
                const TPixelImage blank = patternPicture();
                for (const msgview::Event& e : p.run.events) {
                    if (e.type != msgview::Event::Type::Character ||
                        (e.codePoint != U'#' && e.codePoint != U'<'))
                        continue;
                    EXPECT_NE(part(p.run.end, e.where.x, e.where.y, e.where.width, e.where.height),
                              part(blank, e.where.x, e.where.y, e.where.width, e.where.height))
                        << where << ": the character at " << e.index;
                }
            }
}

// The line-breaking rules see the escaped characters as text: wrapped in a narrow box, the
// lines hold every character once and no backslash.
TEST(PlayerEscapeTest, LineBreakRulesSeeTheEscapedCharacters) {
    for (const Encoding encoding : {Encoding::Utf8, Encoding::ShiftJis}) {
        TPixelImage picture = patternPicture();
        msgview::Player player;
        msgview::Options options = quickOptions(Effect::KeyWait, encoding);
        options.lineBreak = msgview::LineBreak::Normal;
        player.setOptions(options);
        player.setTextBox({0, 0, 60, 217});
        playToEnd(player, picture, "C\\# rocks, \\#1 fan \\<3 \\\\o/");
        std::string joined;
        for (const std::string& page : player.backlog())
            for (const char c : page)
                if (c != '\n')
                    joined += c;
        EXPECT_EQ(joined, "C# rocks, #1 fan <3 \\o/") << nameOf(encoding);
        EXPECT_EQ(player.charactersShown(), 23) << nameOf(encoding);
    }
}

// Off, a backslash is text and '#' and '<' are markup, as in the engine.
TEST(PlayerEscapeTest, OffEveryBackslashIsText) {
    for (const Encoding encoding : {Encoding::Utf8, Encoding::ShiftJis}) {
        const Played p = play("C\\# rocks \\<B>x", Effect::KeyWait, encoding, 0);
        EXPECT_EQ(p.backlog, std::vector<std::string>{"C\\\n rocks \\x"}) << nameOf(encoding);
        EXPECT_EQ(p.shown, 11) << nameOf(encoding);
    }
}

} // namespace
