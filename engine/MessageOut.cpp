// The engine object, its run, and the small operations on nodes and the background snapshot.
#include "engine/MsgView3.h"

#include "platform/Gdi.h"
#include "platform/SysUtils.h"

#include <memory>

std::int32_t LineHeight = 0;
std::int32_t PrevLineHeight = 0;

// The cursor "▼" in Shift-JIS.
static const char KeyWaitCursor[] = "\x81\xA5";

TMessageOut::TMessageOut() : FKeyWaitChar(KeyWaitCursor) {}

TMessageOut::~TMessageOut() = default;

TMsgNode* TMessageOut::NewNode() {
    return new TMsgNode{};
}

void TMessageOut::FreeList(TMsgNode* node) {
    while (node) {
        TMsgNode* next = node->Next;
        delete node;
        node = next;
    }
}

void TMessageOut::SaveBackground() {
    const int w = FImage->Width();
    const int h = FImage->Height();
    FBackground->SetSize(w, h);
    BitBlt(FBackground->Canvas()->Handle(), 0, 0, w, h, FImage->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TMessageOut::RestoreBackground() {
    // Outside a run there is no snapshot to restore.
    if (!FBackground)
        return;
    BitBlt(FImage->Canvas()->Handle(), 0, 0, FBackground->Width(), FBackground->Height(),
           FBackground->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Everything a run owns. Its destructor is the end of every run, normal or not: the canvas font
// goes back to the one the run started from, the planes and the snapshot are freed, nodes that
// were never handed to playback are freed, and the engine is idle again.
struct RunResources {
    explicit RunResources(TMessageOut& engine) : engine(engine) { engine.FBusy = true; }
    ~RunResources() {
        engine.FreeList(unplayed);
        if (savedFont)
            engine.FImage->Canvas()->Font->Assign(*savedFont);
        engine.freePlanes();
        engine.FBusy = false;
        delete engine.FBackground;
        engine.FBackground = nullptr;
    }
    RunResources(const RunResources&) = delete;
    RunResources& operator=(const RunResources&) = delete;

    TMessageOut& engine;
    std::unique_ptr<TFont> savedFont;
    TMsgNode* unplayed = nullptr;
};

bool TMessageOut::Execute(AnsiString text, std::int32_t effect) {
    if (FBusy)
        return false;
    if (!FImage)
        throw Exception("TMessageOut::Execute: FImage is not set");

    RunResources run(*this);
    auto savedFont = std::make_unique<TFont>();
    FBackground = new TBitmap;
    SaveBackground();

    TCanvas* canvas = FImage->Canvas();
    savedFont->Assign(*canvas->Font);
    run.savedFont = std::move(savedFont);
    canvas->Brush->Style = bsClear;

    TMsgNode* head = NewNode();
    run.unplayed = head;
    FCharWait = FDefaultWait;
    FLineTop = 0;

    std::int32_t height = 0;
    BuildList(head, text, effect, height);
    canvas->Font->Assign(*run.savedFont);

    const bool planes = effect == EFF_LINE_SCROLL || effect == EFF_CHAR_SCROLL;
    if (planes)
        createPlanes(*run.savedFont);

    // From here playback owns the list and frees it node by node, also when it is cut short.
    run.unplayed = nullptr;
    PlayList(head, text, planes);
    return true;
}
