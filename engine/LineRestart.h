#pragma once
// What the layout goes back to when it lays a line again from its start, because the
// line-breaking rules moved the line's end back before the character that did not fit.
//
// Laying a line changes the list, the measuring font (size, style and colour tags), FCharWait
// (speed tags) and the punctuation pauses; everything else it changes is local to the line.
#include "engine/MsgView3.h"
#include "engine/PunctuationPauses.h"
#include "platform/Font.h"

#include <optional>

struct TLineRestart {
    int start;         // the line's first position in the message
    TMsgNode* content; // the empty node that the line's first node went into
    TFont font;
    std::int32_t charWait;
    std::optional<TPunctuationPauses> pauses;
};

// Undoes the line laid since restart was taken: frees its nodes (restart.content is empty
// again and the last node of the list), and puts back the font, FCharWait and pauses.
void RestartLine(TMessageOut& engine, TCanvas& canvas, const TLineRestart& restart,
                 std::optional<TPunctuationPauses>& pauses);
