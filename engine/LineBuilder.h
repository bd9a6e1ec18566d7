#pragma once
// The line builder: lays the message's tokens into lines of the box's width, one line a call,
// appending each line's nodes (text runs, character waits, tags, rubies) to the list.
//
// The tag state that a line changes lives where playback keeps it: the measuring font (size,
// style and colour tags, played at once with drawing off), FCharWait (speed tags) and the
// punctuation pauses. A line laid again, because the line-breaking rules moved its end back,
// starts from that state as the line found it (see LineRestart.h).
#include "engine/BookRuby.h"
#include "engine/CharacterSpacing.h"
#include "engine/LineBreakRules.h"
#include "engine/LineRestart.h"
#include "engine/ListBuilder.h"
#include "engine/MessageTokens.h"
#include "engine/MsgView3.h"
#include "engine/PunctuationPauses.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class TLineBuilder {
public:
    // Lays text for effect (EFF_NONE to EFF_CHAR_SCROLL) in a box boxWidth pixels wide, reading
    // the engine's options once, here; text must outlive this. Throws what ParseTag throws, and
    // Exception when the line-breaking rules cannot be loaded.
    TLineBuilder(TMessageOut& engine, const AnsiString& text, std::int32_t effect, int boxWidth,
                 TListBuilder& list);

    // Whether every byte of the text has been laid.
    bool done() const { return runStart_ > textLength_; }

    struct TLine {
        int height; // the highest cell or ruby block of the line
        int endX;   // where its text ends, right of the box's left edge
    };
    // Lays the next line and appends its nodes; not when done.
    TLine layLine();

private:
    // Takes tokens into the current run up to the end of the line; true when the rules moved the
    // line's end back and the line is to be laid again.
    bool takeLine();
    // Takes the tag whose last character is in the run, at p with its token.
    bool takeTag(const TMessageToken& token, int p);
    // The token at pos; with digits set across, a run of digits is one (see VerticalLayout.h).
    TMessageToken tokenAt(int pos);
    // Ends the run before an escape's backslash and begins the next at the character it shows.
    void takeEscape(const TMessageToken& token);
    // The width of the run of length bytes from runStartAt, measured in place.
    int runWidth(int runStartAt, int length);
    // The character of length bytes at pos as the spacing rules see it, in the current font.
    TSpacedChar spacedChar(int pos, int length);
    // The current font's em in pixels.
    int fontEm();
    // The current font's cell height, kept until a tag or a line laid anew may change the font.
    int cellHeight();
    // The advance of the punctuation character code, of length bytes at pos, in the current font.
    int punctuationWidth(char32_t code, int pos, int length);
    // Pixels to add before c, the line's next character, for the spacing options.
    int spaceBefore(const TSpacedChar& c);
    // Takes the character at pos into the typesetting of the line: its space before it goes
    // into lineWidth_, and node, which will draw it, may become a place for justification.
    void placeCharacter(int pos, int length, TMsgNode* node);
    // The ruby of span, whose tag closes at close, laid as books set it with its left edge at x
    // of the line: its reading reaches over the kana behind it only where that kana follows on
    // this line.
    // The answer stands until the next call.
    const TBookRuby& bookRubyAt(const TRubySpan& span, int close, int x);

    TMessageOut& engine_;
    const AnsiString& text_;
    TMessageTokenizer tokens_;
    TCanvas& canvas_;
    TListBuilder& list_;
    const int textLength_;
    const int boxWidth_;
    const bool perChar_;
    const bool lineWaits_;
    const char* const runEnders_; // the bytes where a run ends at the latest
    // The typesetting options (see the engine's fields of the same names).
    const bool hanging_;
    const bool punctuationSpacing_;
    const bool latinSpacing_;
    const bool justify_;
    const bool typeset_; // any of them
    // Every character a node of its own at the X the layout measured for it, so that space
    // added between characters is drawn where it was measured: the character effects always,
    // the others with a spacing option or justification.
    const bool placeEach_;
    const bool bookRuby_; // rubies as books set them (FRuby and FBookRuby)
    const bool digitsAcross_;

    // Options of the layout; with all of them off none of this takes part.
    std::optional<TLineBreakRules> rules_;
    std::optional<TPunctuationPauses> pauses_;
    std::optional<TLineRestart> restart_;
    int forcedEnd_ = 0; // where a line laid again ends, the rules having moved its break back

    // The run is measured in place, as the bytes of the text from its start on, and only as far
    // as it has grown since the last measurement: runMeasure_ follows it from one character to
    // the next and starts again with every new run. The canvas may measure ahead as far as the
    // next '<' or '#' (or backslash, with escapes), where the run ends at the latest (and the font
    // with it), so that a font's first use measures the characters of the run together.
    TRunMeasure runMeasure_;
    std::size_t runEnd_ = 0; // the index of the next run ender at or after the last run's start

    // The line being laid.
    int runStart_ = 1;
    int runLength_ = 0;
    int lineWidth_ = 0;    // the runs of this line that a tag has closed
    int pendingWidth_ = 0; // per-character effects: the current run so far
    int lineHeight_ = 0;
    // The width the wrap test measured for the run with its next character: once that
    // character is taken, the run is that very text in that very font, so the character
    // effects need not measure it again. A tag in between ends the run and this with it.
    int measuredRunWidth_ = -1;
    bool endedWithHash_ = false; // the line being laid ended at a '#'

    // The typesetting of the line being laid; with the options off none of this takes part.
    bool hasPrev_ = false;
    bool kanaBefore_ = false; // book ruby: the line's last character is a kana
    // The last character spacedChar was asked for.
    int spacedPos_ = 0;
    TSpacedChar spaced_;
    struct TBookRubyCache {
        int close, x;
        bool kanaBefore;
        int forcedEnd;
        TBookRuby ruby;
    };
    std::optional<TBookRubyCache> bookRubyCache_; // the last ruby bookRubyAt laid
    // The punctuation measured since the font last may have changed (a tag, a line laid anew).
    std::vector<std::pair<char32_t, int>> punctuationWidths_;
    int cellHeight_ = -1; // -1: not measured since
    int emSize_ = 0;      // the font size whose em em_ holds; 0: none yet
    int em_ = 0;
    TSpacedChar prev_;         // the line's last character
    bool hangNext_ = false;    // the wrap test let the next character hang past the edge
    bool hung_ = false;        // the line's last character hangs past the edge
    bool endsByBreak_ = false; // the line ends by a break, not by a '#' or the text's end
    int bodyEnd_ = 0;          // where the line's last character but a space or a hanging one ends
    std::vector<const TMsgNode*> spacePlaces_; // characters behind a space
    std::vector<const TMsgNode*> charPlaces_;  // characters but those inside a Latin word
};
