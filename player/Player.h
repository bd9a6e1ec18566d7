#pragma once
// msgview::Player: the message engine driven by a game's own loop.
//
// The host sets a target picture, a text box and options, calls start(message), and then moves
// the message on from its frame loop with advance(elapsed). Nothing blocks, no event loop is
// entered and no clock is read: all time comes from advance, so the same message and the same
// calls give the same pixels. The layout, the markup and the drawing are the engine's own, the
// ones the blocking TMessageOut::Execute uses; at every key wait and at the end the picture is
// the one Execute draws for the same message and settings.
//
// Glossary:
//   target      the host's picture that the player draws into; it is what the text is drawn
//               over, and pages are cleared back to what it held when start was called
//   key wait    playback stops until press() (a click, a key), or the auto mode answers it
//   timed wait  a pause of a wait tag or between characters; it passes at once while hurried
//   backlog     the plain text of what the message being played has shown
//   history     every message shown, line by line as laid out, for a history screen
//
// Lack of memory: no call throws std::bad_alloc of its own (the constructor aside, and what
// the host's own event handler throws, which reaches the caller). A call that reports failure
// reports it with the reason "memory ran out" (start, resume, layOut, prepareFonts); a call that
// plays on (advance, press, skip, skipToEnd) ends the run as if it had finished, where it
// stood: the state is Finished and a Finished event names the reason. What was shown stays
// shown and in the history and backlog; the next start plays as if memory had never run out.
//
// Threads: a player may be used from any thread, by one thread at a time. Players on different
// threads may play at once: what they share (the faces and glyphs of the fonts) is locked. The
// library leaves the host's process as it found it: no locale, environment or signal is
// changed, no event loop runs, and nothing is written to standard output or error.
//
// Every tag a message may hold, its arguments, its time and the option it needs:
// docs/tags.md. How a message lies in a box (pages, lines, heights, what does not fit), asked
// without playing it: player/TextLayout.h.
//
// Nothing here needs a toolkit; for a Qt host, desktop/QtPixels.h makes a QImage the target.
#include "player/Export.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace msgview {

// The six effects of the engine, with its numbers.
enum class Effect : int {
    None = 0,        // the page at once; what does not fit the box is dropped
    KeyWait = 1,     // the page at once, a key wait at each full page
    LineKeyWait = 2, // line by line, a key wait at each full page
    LineScroll = 3,  // line by line, scrolling up once the box is full
    CharKeyWait = 4, // character by character, a key wait at each full page
    CharScroll = 5,  // character by character, scrolling up
};

enum class Encoding { Utf8, ShiftJis };

// Where lines may break.
enum class LineBreak {
    Character, // between any two characters
    // By the line-breaking rules: words kept whole, breaks after spaces and hyphens, no line
    // starting with closing punctuation nor ending with an opening bracket; a word longer than
    // the line still breaks by character. The levels differ for Japanese text:
    Strict, // no line starts with a small kana or the prolonged sound mark either
    Normal, // small kana and the prolonged sound mark may start a line
    Loose,  // so may iteration marks and centred punctuation, and ellipses part
};

enum class PixelFormat {
    Rgb32,               // 32-bit words 0xFFRRGGBB, opaque (QImage::Format_RGB32)
    Argb32Premultiplied, // 32-bit words 0xAARRGGBB, premultiplied
                         // (QImage::Format_ARGB32_Premultiplied)
    // 32-bit words 0xAARRGGBB, straight alpha (QImage::Format_ARGB32, SDL_PIXELFORMAT_ARGB8888
    // as SDL's software renderer blends it). The player draws on a premultiplied copy taken at
    // start, as large as the target, and writes what changed back before advance, press or
    // skip returns and before each event; pixels it did not change keep their exact values.
    Argb32,
};

// A picture the host owns: width x height 32-bit pixels in native byte order, rows stride bytes
// apart. It must stay valid and unmoved while a message plays.
struct PixelBuffer {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    PixelFormat format = PixelFormat::Rgb32;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Font {
    // UTF-8. An installed face; the default is the engine's Japanese proportional gothic.
    std::string family = "ＭＳ Ｐゴシック";
    // A TrueType or OpenType file the game ships (UTF-8 path); when set, its face is used
    // instead of family.
    std::string file;
    int size = 11; // points, at 96 pixels per inch without a screen; at least 1
    bool bold = false;
    bool italic = false;
    Color color{0, 0, 0};
};

struct Options {
    Effect effect = Effect::CharKeyWait;
    Encoding encoding = Encoding::Utf8;
    Font font;
    bool shadow = false;
    Color shadowColor{192, 192, 192};
    bool lineBreakKeyWait = false; // every '#' also waits for a key
    bool lastKeyWait = false;      // a key wait after the whole message
    bool cursor = true;            // blink the cursor during key waits
    std::string cursorText = "▼";  // UTF-8
    int blinkMs = 200;             // how long the cursor stays shown, then hidden
    int fastMs = 20;               // "<FAST>"
    int normalMs = 60;             // "<NORMAL>"
    int slowMs = 120;              // "<SLOW>"
    int startMs = 60;              // the speed every message starts at
    bool antialias = false;        // smooth glyph edges (the engine draws one-bit glyphs)
    LineBreak lineBreak = LineBreak::Character;
    // "<R漢字|かんじ>" sets the reading in a font half the size, centred over its base; a line
    // with ruby grows by the reading's height. In the character effects the base appears a
    // character at a time and the reading with its last character.
    bool ruby = false;
    // Every glyph outlined, under the text as the shadow is; "<O2clRed>" changes the width and
    // the colour from there on, "<O0>" ends it, "<O>" goes back to these. Widths are 0 to 4
    // pixels, here as in the tags: a wider one is drawn 4 wide, a negative one draws none.
    bool outline = false;
    Color outlineColor{0, 0, 0};
    int outlineWidth = 1; // pixels, 0 to 4
    // In the character effects, a pause after a comma (、，, ) and a longer one after a full
    // stop, question or exclamation mark or an ellipsis (。！？.!?…); hurrying passes them.
    bool punctuationPause = false;
    int shortPauseMs = 150;
    int longPauseMs = 400;
    // Japanese typesetting after JLReq, each on its own: a comma or full stop that does not fit
    // hangs past the box's edge; full-width brackets, commas and stops next to each other lose
    // half an em of blank (」「 and 、「 take one and a half ems); a quarter em between kana or
    // kanji and a Latin letter or digit; lines that end by a break spread their slack to end at
    // the box's edge (not a paragraph's last line).
    bool hangingPunctuation = false;
    bool punctuationSpacing = false;
    bool latinSpacing = false;
    bool justify = false;
    // With ruby: rubies as books set them. A reading wider than its base spreads the base's
    // characters (a half share of space at either end, a whole one between them) rather than
    // leaving blanks outside, and may reach over a neighbouring hiragana or katakana by half a
    // ruby character on either side. "<R東京|とう|きょう>" (a '|' or '｜' between the readings
    // of each base character) sets each reading over its own character where they fit side by
    // side, a wide one reaching into the room a shorter neighbour leaves, and the whole reading
    // over the whole base where they do not.
    bool bookRuby = false;
    // Vertical text: lines become columns down the box, from its right edge leftward, broken
    // where the same lines across would break; characters upright or turned as Unicode's
    // vertical orientation says, in the font's vertical forms; ruby on the right; the scroll
    // effects move the columns sideways. Events, the layout query and the history give places
    // as drawn: a line's rectangle is its column.
    bool vertical = false;
    // With vertical, two or three digits in a row set across in one em (tate-chu-yoko).
    bool digitsAcross = false;
    // Emphasis dots (kenten): a tag "<Etext>" sets a black dot in half the size beside each
    // character of text, above it across, on its right in vertical text; the text is never
    // split across lines. Off, the tag is unknown and vanishes.
    bool emphasis = false;
    // Off, style, colour, size, speed and outline tags take no time: "ab<clRed>cd" types at
    // 60, 60, 60 ms. On, each waits a character's time after it as Execute does (60, 120, 60),
    // for pictures and timing equal to Execute's. Wait, key-wait and mark tags wait either way.
    bool tagWaits = false;
    // Character, LineBegun and PageBegun events (a typing sound, lip-flap, a page counter).
    // Off, they are neither measured nor sent; charactersShown counts either way.
    bool textEvents = false;
    // Escapes, as the message holds them: \# \< \> and \\ show '#', '<', '>' and a
    // backslash as text ("C\# rocks", "a \< b", "I \<3 you"; in a C++ literal "C\\# rocks").
    // A backslash before anything else is drawn as itself. Off, every backslash is plain text
    // and '#' and '<' are markup as in the engine (docs/tags.md).
    bool escapes = true;
    // The most lines history() keeps, over all its entries, the message being played included;
    // once more have been shown, the oldest go first: the earliest messages' entries, then the
    // first lines of the oldest one left (HistoryEntry::linesDropped counts them), never the
    // last line shown. An entry that showed no line counts as one. 0 or less keeps every line.
    // The default holds a long chapter of a game (a few thousand messages of two or three
    // lines) in a megabyte or two; a message longer than that keeps its last lines.
    long long historyLines = 10000;
};

// How a line of text ends.
enum class LineEnd {
    Break, // at a '#' of the message
    Wrap,  // the next character did not fit the box's width (or the line-breaking rules moved it)
    End,   // the message ends (or, in the history, the line is the last shown so far)
};

// A line of the history: its text as laid out (tags removed, UTF-8) and how it ended.
struct HistoryLine {
    std::string text;
    LineEnd end = LineEnd::End;
};

// A message of the history.
struct HistoryEntry {
    long long message = 0; // which start it was: 0 the player's first that succeeded, and so on
    std::string speaker;   // as setSpeaker named it for that start
    std::vector<HistoryLine> lines; // the lines shown, in order; the last may still grow
    // The lines before lines[0] that Options::historyLines dropped: lines[i] is the entry's
    // line linesDropped + i.
    long long linesDropped = 0;
};

// Where a message stands, for a saved game: plain data the host may store as it likes and give
// back to resume with the same message and options. A position from another message, other
// options or box, or another version is refused.
struct SavedPosition {
    static constexpr std::uint32_t CurrentVersion = 1;
    std::uint32_t version = 0;     // CurrentVersion; 0: no position (nothing was playing)
    std::uint64_t message = 0;     // digest of the message's bytes
    std::uint64_t settings = 0;    // digest of the options and the text box
    std::int64_t nodes = 0;        // the steps of the laid-out message played
    std::int32_t state = 0;        // the State it rests in: TimedWait, KeyWait or Finished
    std::int64_t now = 0;          // microseconds on the player's clock since start
    std::int64_t clock = 0;        // when the step being played fell due
    std::int64_t waitDeadline = 0; // TimedWait: when the wait ends
    std::int64_t keyWaitStart = 0; // KeyWait: when it began (the cursor's blink, the auto mode)
    std::int64_t charactersSinceKeyWait = 0; // for the auto mode's delay
    friend bool operator==(const SavedPosition&, const SavedPosition&) = default;
};

enum class State {
    Idle,      // nothing started, or start failed
    Playing,   // more is due at once; the next advance carries it out
    TimedWait, // in a pause or between characters
    KeyWait,   // waiting for press()
    Finished,  // the message has been shown to its end (or ended early: memory ran out)
};

struct Event {
    enum class Type {
        KeyWait,     // a key wait begins; where: the cursor's rectangle
        PageCleared, // the box went back to the picture for a new page
        Scrolled,    // the text moved up by one line; where: the text box
        // Playback reached "<@name>"; name: the name (UTF-8); index: the character after it;
        // where: a rectangle of no width where that character stands, as high as the line.
        Mark,
        // The message has ended; name: empty, or "memory ran out" when it ended early for lack
        // of memory (Player::advance).
        Finished,
        // Only with Options::textEvents:
        // A character was drawn; index: its place among the message's characters (0 first;
        // tags and '#' are none, ruby readings neither); codePoint: it; where: its cell, as
        // wide as its advance and as high as its font. In the effects that show a line or a
        // page at once, each of its characters in turn, all at once.
        Character,
        // A line begins, before its first character or mark (one with neither, as the next
        // line begins or the message ends); index: its first character's; where: the line
        // across the text box, as high as the line.
        LineBegun,
        // A page begins, before its first line: the message's first, and each after a page was
        // cleared; index: its first character's; where: the text box.
        PageBegun,
    };
    Type type;
    std::string name;
    Rect where;
    std::chrono::microseconds time; // on the player's clock, from start
    long long index = -1;           // Character, LineBegun, PageBegun, Mark
    char32_t codePoint = 0;         // Character
    // Character: where it stands in the message given to start, in bytes from its first.
    long long byte = -1;
    int bytes = 0;
};

// Warms the fonts of options for a first start that does not stall a frame. The first start
// in a process otherwise reads the installed fonts' configuration and cache (fontconfig's own
// start, several milliseconds), opens the faces and hints the first glyphs; a game calls this
// on its loading screen instead, once for each Options::font (family or file, size, style) and
// antialiasing it will play in. It plays a line of kana, kanji, Latin letters, digits and
// punctuation in that font through to its end on a picture of its own, so everything the first
// start and its first frames need of those fonts is made then; text in other scripts opens its
// faces when it is first shown. Blocks until done; safe on any thread, also while players
// play, so a game that wants it off its main thread calls it on a thread of its own. No thread
// is started. Returns false, with the reason in error, where start would fail for the same
// options (a font file that cannot be opened, a size below 1) and when memory runs out.
MSGVIEW_PLAYER_API bool prepareFonts(const Options& options = {}, std::string* error = nullptr);

class MSGVIEW_PLAYER_API Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Setup. Each takes effect at the next start, which checks it.
    void setTarget(const PixelBuffer& target);
    // The text box, in the target's pixels; lines wrap at its width, pages hold its height. It
    // must lie inside the target.
    void setTextBox(const Rect& box);
    // Should memory run out while the options are copied, they stay as they were and start
    // and resume fail for lack of memory until options are set again.
    void setOptions(const Options& options);
    const Options& options() const { return options_; }

    // Lays message out and begins to play it: nothing is drawn before the first advance. A
    // message in progress is dropped first (its pixels stay). Every byte string is a valid
    // message; returns false, with the reason in error (UTF-8, English), for a colour tag that
    // names no colour (or an outline tag's colour; the reason begins "line L, column C (byte
    // B): ", lines ending at '\n', columns counting characters, bytes from 0), a font file that
    // cannot be opened or holds no face (named by the path as given), a target that is not set or
    // whose stride is smaller than its width needs (or no multiple of 4), a text box that does not
    // lie inside the target, an effect that is none of the six or a font size below 1, or for
    // memory that ran out ("memory ran out"); the state is then Idle and nothing was drawn.
    bool start(std::string_view message, std::string* error = nullptr);
    // The same, keeping message itself rather than a copy of it: a game that has read a long
    // message into a string of its own hands it over with std::move and holds its text once.
    // The string is taken once the checks of the target, box and options pass, even when the
    // message's tags then fail. Only a std::string rvalue comes here; everything else is viewed.
    template <typename Message, std::enable_if_t<std::is_same_v<Message, std::string>, int> = 0>
    bool start(Message&& message, std::string* error = nullptr) {
        return startFrom(message, &message, error);
    }
    bool start(const char* message, std::string* error = nullptr) {
        return start(std::string_view(message ? message : ""), error);
    }

    // Carries out everything that falls due within elapsed more time: characters, lines, tags,
    // timed waits, scrolls, the cursor's blinking and the auto mode. Negative times count as 0;
    // times too large to add saturate. Does nothing when Idle or Finished. Should memory run
    // out, the run ends where it stands, as if it had finished (see the top of this file): a
    // step half done cannot be taken again, and a host that waits for the end goes on.
    void advance(std::chrono::microseconds elapsed);

    // Answers a key wait: the cursor goes, and the text plays on from now. Also ends a hurry,
    // as a click that answers a key wait does. Does nothing in any other state.
    void press();
    // The held button: while it is held, every timed wait that begins passes at once. A timed
    // wait already running is not shortened.
    void setHurry(bool held);
    // Shows everything up to the next key wait (or the end) at once. Does nothing in a key wait.
    void skip();
    // Shows everything to the end of the message at once, through its key waits (the one after
    // the message too, with lastKeyWait): the state is then Finished. The events are the ones
    // that pressing at every key wait would give, in the same order (a KeyWait for each wait
    // passed), all at the time of the call. Does nothing
    // when Idle or Finished; a handler that starts another message stops it there.
    void skipToEnd();
    // In the auto mode a key wait answers itself after fixed + perCharacter × the characters
    // shown since the last key wait.
    void setAutoMode(bool on);
    bool autoMode() const { return autoMode_; }
    void setAutoDelay(std::chrono::milliseconds fixed, std::chrono::milliseconds perCharacter);
    // Text speed: waits last their time divided by factor (2 is twice as fast). Takes effect at
    // the next wait that begins. A factor of 0 or less makes every timed wait pass at once; one
    // that is not a number is ignored, the speed staying as it was.
    void setSpeed(double factor);

    // Where the message being played rests now, between two calls (not from inside an event
    // handler): in a timed wait, a key wait or finished. version 0 when Idle, called from a
    // handler, after a run that ran out of memory or when memory runs out.
    SavedPosition save() const;
    // Starts message as start does, and carries it on to where position was saved: the same
    // picture (on a target that holds what it held at that start), the same characters shown,
    // the same wait with the same time left, the same clock for the events after. Nothing of
    // the way there is reported. The speed, hurry and auto mode are the ones set now. Returns
    // false, with the reason in error, the state Idle and the target as it was, where start
    // would, and for a position of another version, message, options or box, or one this
    // message never reaches, or for memory that ran out on the way there.
    bool resume(std::string_view message, const SavedPosition& position,
                std::string* error = nullptr);
    // The same, keeping message itself, as start(std::string&&) does.
    template <typename Message, std::enable_if_t<std::is_same_v<Message, std::string>, int> = 0>
    bool resume(Message&& message, const SavedPosition& position, std::string* error = nullptr) {
        return resumeFrom(message, &message, position, error);
    }
    bool resume(const char* message, const SavedPosition& position, std::string* error = nullptr) {
        return resume(std::string_view(message ? message : ""), position, error);
    }

    State state() const;
    // The characters shown so far of the message being played (as Event::index counts them);
    // 0 when Idle.
    long long charactersShown() const;
    // The installed family that draws the message's text at its start (UTF-8), as the fonts
    // resolved Options::font: the family itself, the face of Font::file, the Japanese face that
    // stands in for a mapped name ("ＭＳ Ｐゴシック": "IPAPGothic"), or, for a family that is not
    // installed, the face it fell back to. Empty when Idle, when no font is installed at all or
    // when memory runs out.
    std::string fontInUse() const;
    // During a key wait, where its cursor stands (also when the cursor is not shown); empty
    // otherwise.
    Rect keyWaitCursor() const;
    // The rectangles of the target that changed since the last call, within the target.
    std::vector<Rect> takeChangedRects();
    // The same, in place of what out held: a host that keeps out from frame to frame has them
    // without an allocation once it has grown. Should out not grow for lack of memory, it is
    // left empty and the rectangles come with the next call.
    void takeChangedRects(std::vector<Rect>& out);
    // Called for each event as playback reaches it, from inside advance, press, skip or
    // skipToEnd.
    //
    // The handler may call the player. press, skip, skipToEnd and advance called from inside it are
    // queued and carried out in order as soon as it returns, never nested inside it: a handler
    // that answers every key wait from its event costs no stack however many there are. start
    // drops the message in progress, and the calls queued before it. The handler may also
    // destroy the player (a game that closes its dialogue at "<@end>"): the player notices and
    // returns at once from the advance, press, skip or skipToEnd that reached the event, touching
    // nothing of itself. An exception from the handler reaches that caller, and the calls the
    // handler queued are dropped.
    void onEvent(std::function<void(const Event&)> handler) { onEvent_ = std::move(handler); }
    // What has been shown, one entry a page (one a line in the scroll effects), tags removed,
    // '\n' between lines, UTF-8. The entry being shown is the last. Kept as it always was: only
    // the message being played, cleared at each start. For a history screen use history().
    // The strings are made when this is called, from what was shown since the last call, so a
    // game that never calls it pays for none of them: the reference stays valid until the next
    // start, but holds what had been shown when it was last called; call it again for more.
    // Should memory run out, the strings made so far: the rest come with the next call.
    const std::vector<std::string>& backlog() const;

    // The history: every message started successfully since it was last cleared, oldest first,
    // each with the lines it has shown so far as they were laid out, a '#' told from a wrap, so
    // a history screen may wrap them again at its own width. start keeps it; only
    // clearHistory empties it (during a message, that message's entry goes too, and what it
    // shows after is not kept). It holds the last Options::historyLines lines shown, dropping
    // the oldest as the message plays: the reference and what it holds are valid until the
    // next call that plays (advance, press, skip, skipToEnd, start, resume) or clearHistory.
    // Should memory run out, the lines' strings made so far: the rest come with the next call.
    const std::vector<HistoryEntry>& history() const;
    void clearHistory();
    // The speaker's name (UTF-8) that the next start writes into its history entry; it stays
    // until set again.
    void setSpeaker(std::string name) { speaker_ = std::move(name); }

private:
    // start and resume of message, taking *taken over when it is given (message views it).
    bool startFrom(std::string_view message, std::string* taken, std::string* error);
    // startFrom but for lack of memory, which it throws as std::bad_alloc.
    bool beginRun(std::string_view message, std::string* taken, std::string* error);
    // resumeFrom but for lack of memory, which it throws as std::bad_alloc.
    bool resumeRun(std::string_view message, std::string* taken, const SavedPosition& position,
                   std::string* error);
    bool resumeFrom(std::string_view message, std::string* taken, const SavedPosition& position,
                    std::string* error);
    struct Impl;
    // Returns false when the player was destroyed by an event handler: the caller must return
    // at once, touching no member.
    bool settle();

    std::unique_ptr<Impl> impl_;
    Options options_;
    bool autoMode_ = false;
    std::chrono::microseconds autoFixed_{1'500'000};
    std::chrono::microseconds autoPerCharacter_{0};
    double speed_ = 1.0;
    std::string speaker_;
    long long started_ = 0;
    std::function<void(const Event&)> onEvent_;
};

} // namespace msgview
