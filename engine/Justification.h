#pragma once
// Justification: a line that ends by a break gets its slack spread over the places the line
// builder found, so that its text ends exactly at the box's edge.
//
// The places are the characters before which space may open: in a line with a space between
// words, the characters behind each such space; in any other line, every character but one that
// follows another Latin letter or digit (a Latin word stays whole). The slack is spread as evenly
// as whole pixels allow, the earlier places taking no more than the later ones.
#include "engine/MsgView3.h"

#include <vector>

// Moves every node from first up to (not including) end right by the slack that the places
// before it take; a place is a node of the line; character waits keep their X. Nothing moves
// when slack is 0 or less, or there are no places.
void JustifyLine(TMsgNode* first, const TMsgNode* end, const std::vector<const TMsgNode*>& places,
                 int slack);
