#pragma once
// A run's list, laid out as the run plays it: a page's depth of lines as the run begins and
// while it holds a key wait, and a line at a time when the run reaches the end of what has been
// laid, so that memory holds a page or two of nodes besides the message's text, however long the
// message, and no frame that types has a page to lay. The list is node for node the one BuildList
// lays in one go; the layout keeps its font, character wait and outline apart from the run's,
// swapping them in only while it lays.
#include "engine/GrowingLayout.h"
#include "engine/MsgView3.h"
#include "engine/RunCore.h"

#include <cstdint>
#include <functional>

class TPagedList : public TListSource {
public:
    // Called with the nodes each piece made final: from from up to before end (null: to the
    // list's end). It may take nodes out of that stretch.
    using TOnLaid = std::function<void(TMsgNode* from, const TMsgNode* end)>;

    // Lays text (which must outlive this) for effect from head, the head of a run the engine
    // began without laying out (BeginRun with layOut false), measuring on canvas, the run's.
    // Throws what TGrowingLayout throws.
    TPagedList(TMessageOut& engine, TCanvas& canvas, TMsgNode* head, const AnsiString& text,
               std::int32_t effect, TOnLaid onLaid = {});

    const TMsgNode* Unfinished() const override {
        return failed_ ? failedAt_ : layout_.unfinished();
    }
    bool LayMore() override { return lay(0); }
    bool LayAhead() override { return lay(pageDepth_); }
    // Whether a piece failed for lack of memory, the list ending where that piece began.
    bool RanOutOfMemory() const { return ranOutOfMemory_; }

private:
    // Lays lines until more than minHeight pixels of them have been laid.
    bool lay(long long minHeight);

    TMessageOut& engine_;
    TCanvas& canvas_;
    TGrowingLayout layout_;
    TLayoutState state_; // the layout's, while the run plays
    const TOnLaid onLaid_;
    const long long pageDepth_; // what a piece laid ahead lays: the box's height (vertical: width)
    bool failed_ = false;
    bool ranOutOfMemory_ = false;
    const TMsgNode* failedAt_ = nullptr; // where the piece that failed began
};
