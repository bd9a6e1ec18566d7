#pragma once
// The message checker: what a message holds that will not show the way its writer meant. It is
// the run core's run of the message without drawing, on the same settings record a player plays
// (engine/RunSettings.h): the engine's own markup (FindTagEnd, ParseTag) and layout, and the
// core's walk, pages and backlog, so that it sees what playing shows. Lines and pages are the
// same in every effect but EFF_NONE, which cuts instead of starting a page; the run followed is
// EFF_NONE's or EFF_KEYWAIT's, whose runs begin where their lines begin.
//
// Findings, each at the byte where it begins:
//   NoColour     a colour tag that names no colour; the player refuses the whole message
//   UnknownTag   a tag that matches no tag word; it vanishes without effect
//   OutlineWidth with outlines on, an outline tag whose width lies outside 0 to 4: a wider one
//                is drawn 4 wide, a negative one draws no outline
//   UnclosedTag  a '<' with no '>' behind it; it and the byte after it vanish
//   NoCharacter  bytes that are no character of the encoding, or a control character: drawn
//                as U+FFFD
//   NoGlyph      a character that no installed font the text is drawn in has
//   Cut          with EFF_NONE, the text from here on does not fit the box and is dropped
//   LineTooHigh  a line higher than the box, which no page can hold even alone
//   LineTooWide  a line wider than the box: its first character alone does not fit
//   Backslash    with escapes on, a backslash that escapes nothing and is drawn; with them
//                off, a backslash before '#' or '<' that a writer may have meant as an escape
// and the number of pages the message takes (for the scroll effects, the number of boxfuls).
#include "engine/RunSettings.h"
#include "platform/AnsiString.h"

#include <cstdint>
#include <string>
#include <vector>

struct CheckFinding {
    enum class Kind {
        NoColour,
        UnknownTag,
        OutlineWidth,
        UnclosedTag,
        NoCharacter,
        NoGlyph,
        Cut,
        LineTooHigh,
        LineTooWide,
        Backslash,
    };
    Kind kind;
    int position;              // 1-based byte position in the message
    std::string what;          // UTF-8, one line, without the place
    AnsiString tagInside = {}; // NoColour: the bytes between '<' and '>', in the message's encoding
};

struct MessageCheck {
    std::vector<CheckFinding> findings; // in the order of their positions
    int pages = 1;
    // What the run shows, one entry a page, tags removed, '\n' between lines, UTF-8: the
    // player's backlog of the same message and settings.
    std::vector<std::string> shown;
};

// Checks message as it plays with settings (its effect, box, font, encoding and typography;
// the marks as the settings say). Only the text that is laid out is looked at for characters
// and lines: with EFF_NONE, none of what is cut.
MessageCheck checkMessage(const AnsiString& message, const TRunSettings& settings);

// Whether a finding is about a character that is not drawn as itself.
bool isCharacterFinding(const CheckFinding& finding);
