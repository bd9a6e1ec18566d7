#pragma once
// The command line of msgrender: what to play, how, over what, and where the pictures go.
#include "engine/MsgView3.h"
#include "platform/Colors.h"
#include "player/Player.h"
#include "tools/MessageFile.h"

#include <optional>
#include <string>
#include <vector>

// The text box in image pixels, as the engine's FLeft, FTop, FRight and FBottom.
struct TextBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ImageSize {
    int width = 409;
    int height = 217;
};

struct RenderOptions {
    std::string messageFile;
    MessageEncoding encoding = MessageEncoding::Auto;
    std::int32_t effect = EFF_CHAR_KEYWAIT; // what the test program starts with
    std::optional<TextBox> box;             // absent: the whole image; never inverted
    bool enterKeyWait = false;
    bool lastKeyWait = false;
    // Whether the key-wait cursor is shown; the pictures then catch it in its shown phase.
    bool showCursor = true;
    bool shadow = false;
    TColor shadowColor = clWhite; // the test program's shadows are white
    std::string picture;          // a BMP file; empty: a white image
    // The image control's size. Absent: the picture's size, or 409 x 217 without a picture.
    std::optional<ImageSize> size;
    std::string outDir = ".";
    std::string prefix = "out-"; // a part of a file name: no path separator, not "." or ".."
    bool quiet = false;          // do not list the pictures on standard output
    bool verbose = false;        // say how the file was read and what was written, on stderr

    // The animated preview: the whole playback at its real pace as one animated WebP file,
    // written instead of the pictures.
    std::string animation;      // the file; empty: pictures
    int keyHoldMs = 1500;       // how long each key wait, and the end, is held
    int frameRate = 30;         // frames a second: the steps in which time moves on
    std::optional<int> quality; // lossy at this quality, 0 to 100; absent: lossless

    // The message checker: every message file is checked instead of played.
    bool check = false;
    bool perLine = false;                  // each line of a file is a message of its own
    std::vector<std::string> messageFiles; // all that were given; messageFile is the first

    // Typography, off by default as in the player.
    msgview::LineBreak lineBreak = msgview::LineBreak::Character;
    bool ruby = false;
    bool outline = false;
    TColor outlineColor = clBlack;
    int outlineWidth = 1;
    bool punctuationPause = false;
    // Off as in the test program, whose runs msgrender reproduces; the player's default is on.
    bool escapes = false;
    bool hangingPunctuation = false;
    bool punctuationSpacing = false;
    bool latinSpacing = false;
    bool justify = false;
    bool bookRuby = false;
    bool vertical = false;
    bool digitsAcross = false;
    bool emphasis = false;
};

enum class ParseOutcome { Run, Help, Error };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    std::string error; // for ParseOutcome::Error: one line, without the program's name
};

// Reads the arguments after the program's name into options. Options may be given as
// "--name value" or "--name=value"; the message file is the single argument that is no option
// (with --check, every such argument is one).
ParseResult parseArguments(const std::vector<std::string>& args, RenderOptions& options);

// Options that are taken but will not do quite what they say, one line each for standard
// error, without the program's name: an outline width held to 0 to 4.
std::vector<std::string> optionWarnings(const RenderOptions& options);

// What --help prints.
std::string usageText();
