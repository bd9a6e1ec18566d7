#include "engine/PagedList.h"

#include "engine/VerticalLayout.h"

#include <utility>

TPagedList::TPagedList(TMessageOut& engine, TCanvas& canvas, TMsgNode* head, const AnsiString& text,
                       std::int32_t effect, TOnLaid onLaid)
    : engine_(engine), canvas_(canvas), layout_(engine, head, text, effect),
      state_(TLayoutState::Of(engine, canvas)), onLaid_(std::move(onLaid)),
      pageDepth_(PageDepth(engine)) {}

bool TPagedList::lay(long long minHeight) {
    if (failed_)
        return false;
    TMsgNode* const from = layout_.unfinished();
    const TLayoutState playing = TLayoutState::Of(engine_, canvas_);
    state_.PutInto(engine_, canvas_);
    try {
        layout_.layLines(minHeight);
    } catch (...) {
        // A run checks its tags before it starts, so only a lack of memory ends up here; the
        // run ends where the list stops being final.
        failed_ = true;
        failedAt_ = from;
        playing.PutInto(engine_, canvas_);
        return false;
    }
    state_ = TLayoutState::Of(engine_, canvas_);
    playing.PutInto(engine_, canvas_);
    if (onLaid_)
        onLaid_(from, layout_.unfinished());
    return true;
}
