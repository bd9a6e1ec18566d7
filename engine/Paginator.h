#pragma once
// The paginator: groups the lines that the line builder lays into pages of the box's height.
//
// Every line is headed by a NODE_LINE with its height and followed by a separator node that the
// next line decides: a NODE_NEWLINE between two lines of a page; when the next line does not
// fit, a NODE_KEYWAIT and NODE_CLEAR (a new page) or, in the scroll effects, a NODE_SCROLL by
// that line's height. EFF_NONE cuts the list at the first line that does not fit. A line that
// exactly fills the box still fits.
#include "engine/ListBuilder.h"
#include "engine/MsgView3.h"

#include <cstdint>

class TPaginator {
public:
    // head: the list's first node, which becomes the first line's NODE_LINE. effect is one of
    // EFF_NONE to EFF_CHAR_SCROLL.
    TPaginator(TMessageOut& engine, TMsgNode* head, int boxHeight, std::int32_t effect);

    // Where the line builder appends the nodes of a line.
    TListBuilder& list() { return list_; }
    // The head of the line being laid next: it and every node behind it may still change, every
    // node before it is final.
    TMsgNode* unfinished() const { return lineNode_; }

    // Closes the line whose nodes were appended since the last one: height pixels high, its
    // text ending endX pixels right of the box's left edge. False when EFF_NONE cut it: the list
    // then ends before it, and no further line may be placed.
    bool placeLine(int height, int endX);

    // Ends the list, with a last key wait behind the last line placed when lastKeyWait; returns
    // the list's last, empty node and sets height to the height of the last page's lines.
    TMsgNode* finish(bool lastKeyWait, std::int32_t& height);

private:
    TMessageOut& engine_;
    int boxHeight_;
    std::int32_t effect_;
    TMsgNode* lineNode_;
    TMsgNode* separator_;
    TListBuilder list_;
    int pageHeight_ = 0;
    int prevLineEndX_ = 0;
    bool newlineDue_ = false;
};
