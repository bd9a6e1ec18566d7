#pragma once
// The player's list, laid out as the run plays it: a box's height of lines at a time, when the
// run reaches the end of what has been laid, so that memory holds a page or two of nodes
// besides the message's text, however long the message. The list is node for node the one the
// engine lays in one go; the layout keeps its font, character wait and outline apart from the
// run's, swapping them in only while it lays.
#include "engine/GrowingLayout.h"
#include "engine/MsgView3.h"
#include "engine/RunCore.h"

#include <cstdint>

namespace msgview {

class PagedList : public TListSource {
public:
    // Lays text (which must outlive this) for effect from head, the head of a run the engine
    // began without laying out, measuring on canvas, the run's. dropTagWaits: the list loses
    // its waits for tags as it grows (TagTime.h).
    PagedList(TMessageOut& engine, TCanvas& canvas, TMsgNode* head, const AnsiString& text,
              std::int32_t effect, bool dropTagWaits);

    const TMsgNode* Unfinished() const override { return failed_ ? nullptr : layout_.unfinished(); }
    bool LayMore() override;

private:
    TMessageOut& engine_;
    TCanvas& canvas_;
    TGrowingLayout layout_;
    TLayoutState state_; // the layout's, while the run plays
    const bool dropTagWaits_;
    const long long boxHeight_;
    bool failed_ = false;
};

} // namespace msgview
