#pragma once
// The layout of one message as a list that grows a few lines at a time: the line builder and
// the paginator kept between calls, so that a run can play the front of the list while the rest
// is still unlaid and memory holds only what lies between the two. BuildList lays the whole list
// with it in one go; laid in pieces, the list is node for node the one BuildList makes.
//
// While it lives, the engine's tag-end memo serves its text. The layout measures on the engine's
// canvas and keeps its tag state where playback keeps it (the canvas's font, FCharWait, the
// outline): a run that plays between two pieces keeps its own state apart (TLayoutState).
#include "engine/LineBuilder.h"
#include "engine/MsgView3.h"
#include "engine/Paginator.h"

#include <cstdint>

class TGrowingLayout {
public:
    // Lays text (which must outlive this) for effect from head, the list's first node; any
    // effect outside EFF_NONE to EFF_CHAR_SCROLL is laid as EFF_KEYWAIT. Throws what the line
    // builder throws.
    TGrowingLayout(TMessageOut& engine, TMsgNode* head, const AnsiString& text,
                   std::int32_t effect);
    TGrowingLayout(const TGrowingLayout&) = delete;
    TGrowingLayout& operator=(const TGrowingLayout&) = delete;

    // Lays lines until more than minHeight pixels of them have been laid by this call, or to the
    // end of the list (a last key wait included). Throws what ParseTag throws.
    void layLines(long long minHeight);
    // Lays the rest of the list.
    void layAll() { layLines(INT64_MAX); }

    // Whether the whole list has been laid.
    bool whole() const { return last_ != nullptr; }
    // The first node that later lines may still change, or that is still to be linked; every
    // node before it is final. Null once the list is whole.
    TMsgNode* unfinished() const { return whole() ? nullptr : pages_.unfinished(); }
    // Once whole: the list's last, empty node, and the height of the last page's lines.
    TMsgNode* last() const { return last_; }
    std::int32_t lastPageHeight() const { return height_; }

private:
    // Serves text from the tag-end memo until the layout is gone, however its making ends.
    struct MemoScope {
        MemoScope(TTagEndMemo& memo, const AnsiString& text);
        ~MemoScope();
        TTagEndMemo& memo;
    };

    TMessageOut& engine_;
    MemoScope memo_;
    TPaginator pages_;
    TLineBuilder lines_;
    TMsgNode* last_ = nullptr;
    std::int32_t height_ = 0;
};

// The tag state that layout and playback both keep in the engine and its canvas: the font,
// the character wait and the outline. A run that lays its list while it plays swaps the two.
struct TLayoutState {
    TFont font;
    std::int32_t charWait = 0;
    TColor outlineColor = clBlack;
    std::int32_t outlineWidth = 0;

    // The state as the engine and canvas hold it now.
    static TLayoutState Of(const TMessageOut& engine, const TCanvas& canvas);
    // Puts it back into the engine and canvas.
    void PutInto(TMessageOut& engine, TCanvas& canvas) const;
};

// Throws what laying out text would throw for its tags (EConvertError for a colour that is
// none), reading every tag the layout meets, with the engine's options, without laying out.
void CheckTags(TMessageOut& engine, const AnsiString& text);
