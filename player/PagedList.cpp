#include "player/PagedList.h"

#include "player/TagTime.h"

#include <algorithm>

namespace msgview {

PagedList::PagedList(TMessageOut& engine, TCanvas& canvas, TMsgNode* head, const AnsiString& text,
                     std::int32_t effect, bool dropTagWaits)
    : engine_(engine), canvas_(canvas), layout_(engine, head, text, effect),
      state_(TLayoutState::Of(engine, canvas)), dropTagWaits_(dropTagWaits),
      boxHeight_(std::max<long long>(0, static_cast<long long>(engine.FBottom) - engine.FTop)) {}

bool PagedList::LayMore() {
    if (failed_)
        return false;
    TMsgNode* const from = layout_.unfinished();
    const TLayoutState playing = TLayoutState::Of(engine_, canvas_);
    state_.PutInto(engine_, canvas_);
    try {
        layout_.layLines(boxHeight_);
    } catch (...) {
        // The tags were checked at start, so only a lack of memory ends up here; the run ends
        // where the list stops being whole.
        failed_ = true;
        playing.PutInto(engine_, canvas_);
        return false;
    }
    state_ = TLayoutState::Of(engine_, canvas_);
    playing.PutInto(engine_, canvas_);
    if (dropTagWaits_)
        DropTagWaits(engine_, from, layout_.unfinished());
    return true;
}

} // namespace msgview
