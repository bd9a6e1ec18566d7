#include "engine/PagedList.h"

#include "engine/VerticalLayout.h"

#include <new>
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
    // The run ends where the list stops being final.
    const auto fail = [&](bool outOfMemory) {
        failed_ = true;
        ranOutOfMemory_ = outOfMemory;
        failedAt_ = from;
        playing.PutInto(engine_, canvas_);
        return false;
    };
    try {
        layout_.layLines(minHeight);
    } catch (const std::bad_alloc&) {
        return fail(true);
    } catch (...) {
        // A run checks its tags before it starts: only what the layout reads from elsewhere
        // (the line-break rules) fails so.
        return fail(false);
    }
    state_ = TLayoutState::Of(engine_, canvas_);
    playing.PutInto(engine_, canvas_);
    if (onLaid_)
        onLaid_(from, layout_.unfinished());
    return true;
}
