// The paginator: lines into pages, with the separators of the effect.
#include "engine/Paginator.h"

TPaginator::TPaginator(TMessageOut& engine, TMsgNode* head, int boxHeight, std::int32_t effect)
    : engine_(engine), boxHeight_(boxHeight), effect_(effect), lineNode_(head),
      separator_(engine.NewNode()), list_(engine, nullptr) {
    // A line lies in the list as its NODE_LINE, its separator, then its content. The first two are
    // placed empty, since the height that fills them is known only in placeLine.
    head->Next = separator_;
    separator_->Next = engine.NewNode();
    list_.setCurrent(separator_->Next);
}

bool TPaginator::placeLine(int height, int endX) {
    lineNode_->Kind = NODE_LINE;
    lineNode_->Value = height;
    TMsgNode* nextLineNode = list_.current();
    list_.appendCurrent();

    // In a box of 100, lines of 40, 40 and 20 share a page; a further 40 makes 140 and overflows.
    if (pageHeight_ + height > boxHeight_) {
        // Keeps NODE_NEWLINE from overwriting the kind chosen below.
        newlineDue_ = false;
        if (effect_ == EFF_NONE) {
            // This frees all nodes behind the separator, the next line's head included, so the
            // builder must step back onto a node that remains.
            engine_.FreeList(separator_->Next);
            separator_->Next = nullptr;
            list_.setCurrent(separator_);
            return false;
        }
        if (effect_ == EFF_LINE_SCROLL || effect_ == EFF_CHAR_SCROLL) {
            separator_->Kind = NODE_SCROLL;
            // pageHeight_ is not reset, so once the box has overflowed, each later line scrolls
            // too.
            separator_->Value = height;
        } else {
            separator_->Kind = NODE_KEYWAIT;
            separator_->X = prevLineEndX_;
            TMsgNode* clear = engine_.NewNode();
            clear->Kind = NODE_CLEAR;
            clear->Next = separator_->Next;
            separator_->Next = clear;
            pageHeight_ = 0;
        }
    }

    if (newlineDue_)
        separator_->Kind = NODE_NEWLINE;
    newlineDue_ = true;
    lineNode_ = nextLineNode;
    separator_ = list_.current();
    list_.appendCurrent();
    prevLineEndX_ = endX;
    pageHeight_ += height;
    return true;
}

TMsgNode* TPaginator::finish(bool lastKeyWait, std::int32_t& height) {
    if (lastKeyWait)
        list_.append(NODE_KEYWAIT, 0, prevLineEndX_);
    height = pageHeight_;
    return list_.current();
}
