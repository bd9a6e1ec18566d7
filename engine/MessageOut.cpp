// The engine object, its run, and the small operations on nodes and the background snapshot.
#include "engine/MsgView3.h"

#include "engine/NodePool.h"
#include "engine/TextFlow.h"
#include "platform/Gdi.h"
#include "platform/SysUtils.h"

#include <memory>
#include <optional>

std::int32_t LineHeight = 0;
std::int32_t PrevLineHeight = 0;

// The cursor "▼" in Shift-JIS.
static const char KeyWaitCursor[] = "\x81\xA5";

TMessageOut::TMessageOut() : FKeyWaitChar(KeyWaitCursor) {}

TMessageOut::~TMessageOut() = default;

TMsgNode* TMessageOut::NewNode() {
    return TakeNode();
}

void TMessageOut::FreeList(TMsgNode* node) {
    GiveBackNodes(node);
}

// Both work on the run's target, or on the image control outside a run.
void TMessageOut::SaveBackground() {
    const int w = target_ ? target_->Width() : FImage->Width();
    const int h = target_ ? target_->Height() : FImage->Height();
    FBackground->SetSize(w, h);
    BitBlt(FBackground->Canvas()->Handle(), 0, 0, w, h, canvas()->Handle(), 0, 0, SRCCOPY);
}

void TMessageOut::RestoreBackground() {
    // Outside a run there is no snapshot to restore.
    if (!FBackground)
        return;
    BitBlt(canvas()->Handle(), 0, 0, FBackground->Width(), FBackground->Height(),
           FBackground->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Everything a run owns besides the list, from BeginRun to EndRun.
struct TMessageOut::RunResources {
    std::unique_ptr<TFont> savedFont;
    bool planes = false;
    // The target's canvas sets text as the run's options say until the run ends.
    std::optional<TTextFlowScope> flow;
};

TCanvas* TMessageOut::canvas() {
    return target_ ? target_->Canvas() : FImage->Canvas();
}

void TMessageOut::UseOwnLineHeights() {
    lineHeight_ = &ownLineHeight_;
    prevLineHeight_ = &ownPrevLineHeight_;
}

bool TMessageOut::RunHasPlanes() const {
    return run_ && run_->planes;
}

TMsgNode* TMessageOut::BeginRun(TDrawTarget& target, const AnsiString& text, std::int32_t effect,
                                bool layOut) {
    if (FBusy)
        return nullptr;
    // Made before the engine is busy: a run that cannot have them has not begun.
    auto resources = std::make_unique<RunResources>();
    FBusy = true;
    target_ = &target;
    run_ = std::move(resources);
    TMsgNode* head = nullptr;
    try {
        FBackground = new TBitmap;
        if (target.HasAlpha())
            FBackground->SetAlphaFormat(afPremultiplied);
        SaveBackground();
        TCanvas* canvas = target.Canvas();

        run_->savedFont = std::make_unique<TFont>();
        run_->savedFont->Assign(*canvas->Font);
        canvas->Brush->Style = bsClear;
        run_->flow.emplace(*canvas, *this);

        head = NewNode();
        FCharWait = FDefaultWait;
        FLineTop = 0;
        // A new run's waits keep a pace of their own.
        pace_.Restart();

        if (layOut) {
            std::int32_t height = 0;
            BuildList(head, text, effect, height);
            canvas->Font->Assign(*run_->savedFont);
        }
        resetOutline();

        run_->planes = effect == EFF_LINE_SCROLL || effect == EFF_CHAR_SCROLL;
        if (run_->planes)
            createPlanes(*run_->savedFont);
    } catch (...) {
        FreeList(head);
        EndRun();
        throw;
    }
    return head;
}

void TMessageOut::EndRun() {
    if (!run_)
        return;
    // Moved back rather than copied: the saved font goes with the run, and ending a run, which
    // a run that ran out of memory does too, needs no memory.
    if (run_->savedFont)
        *canvas()->Font = std::move(*run_->savedFont);
    run_->flow.reset();
    freePlanes();
    underCursor_.reset();
    FBusy = false;
    delete FBackground;
    FBackground = nullptr;
    run_.reset();
    target_ = nullptr;
}
