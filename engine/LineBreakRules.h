#pragma once
// Where the layout may end a line when it breaks lines by the line-breaking rules.
//
// The rules see the message as its reader does: the characters that are drawn, with the tags
// taken out (so a tag between two characters makes no break), a ruby's base as one piece that
// nothing breaks, and '#' as a hard break. Their opportunities are mapped back to the positions
// at which the layout may begin a line: a break between two characters with tags in between
// allows every position from the first tag to the second character.
#include "platform/AnsiString.h"
#include "platform/LineBreaks.h"
#include "platform/TextEncoding.h"

#include <vector>

class TLineBreakRules {
public:
    // Reads text as the layout walks it; ruby says whether "<Rbase|reading>" tags are rubies,
    // escapes whether the tokenizer reads escapes. Throws Exception when the platform cannot
    // load the rules.
    TLineBreakRules(const AnsiString& text, TTextEncoding encoding, TLineBreak rules, bool ruby,
                    bool escapes = false);

    // Where the line that began at lineStart ends when the character or tag at q, the first
    // that does not fit, is to begin the next line: q when a line may begin there; otherwise the
    // last position before q at which one may and that leaves a character on this line; q
    // again when there is none, for a word longer than the line breaks by character.
    int lineEnd(int lineStart, int q) const;

    // Whether the byte at q is taken into the line without a width test: a space hangs past the
    // box's edge, as the rules would never begin a line with it, and a '#' ends the line anyway.
    static bool hangs(const AnsiString& text, int q) { return text[q] == ' ' || text[q] == '#'; }

private:
    // A line may begin at any position from gapFirst to start: start is the character after the
    // break, gapFirst the first position after the character before it, whose start is before.
    struct Opportunity {
        int gapFirst;
        int start;
        int before;
    };
    std::vector<Opportunity> opportunities_;
};
