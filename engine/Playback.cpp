// Playback: the display list is carried out node by node on the image control and freed.
#include "engine/MsgView3.h"

#include "platform/Application.h"
#include "platform/Gdi.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <cstdint>

namespace {

// Frees the nodes that playback has not reached when it is left early, however it is left.
struct UnplayedNodes {
    TMessageOut& engine;
    TMsgNode* first;
    ~UnplayedNodes() { engine.FreeList(first); }
};

// How far a piece of text moves down so that its foot stands on the line's foot.
int footOffset(TCanvas* canvas, const AnsiString& s) {
    return LineHeight != 0 ? LineHeight - canvas->TextHeight(s) : 0;
}

// The shadow lies Size / 24 + 1 pixels right of and below the text, at most 4.
int shadowOffset(const TFont& font) {
    const int d = font.Size / 24 + 1;
    return d > 4 ? 4 : d;
}

} // namespace

void TMessageOut::PlayList(TMsgNode* head, const AnsiString& text, bool planes) {
    FCharWait = FDefaultWait;
    FLineTop = 0;

    UnplayedNodes rest{*this, head};
    while (rest.first->Next) {
        PlayNode(FImage, rest.first, text, true, planes);
        TMsgNode* next = rest.first->Next;
        delete rest.first;
        rest.first = next;
        if (Application->Terminated())
            return;
    }
    // The last node is never played; rest frees it.
}

void TMessageOut::PlayNode(TImage* image, TMsgNode* node, const AnsiString& text, bool draw,
                           bool planes) {
    TCanvas* canvas = image->Canvas();
    TFont* colorFont = planes ? FColorPlane->Canvas()->Font : nullptr;
    TFont* maskFont = planes ? FMaskPlane->Canvas()->Font : nullptr;
    auto setStyle = [&](TFontStyles style) {
        canvas->Font->Style = style;
        if (planes)
            colorFont->Style = maskFont->Style = style;
    };
    auto growBy = [&](int points) {
        canvas->Font->Size += points;
        if (planes) {
            colorFont->Size += points;
            maskFont->Size += points;
        }
    };

    switch (node->Kind) {
    case NODE_TEXT:
        if (draw)
            drawText(image, node, text, planes);
        break;
    case NODE_SIZEUP:
        growBy(node->Value);
        break;
    case NODE_SIZEDOWN:
        growBy(-node->Value);
        break;
    case NODE_PLAIN:
        setStyle(TFontStyles());
        break;
    case NODE_BOLD:
        setStyle(fsBold);
        break;
    case NODE_ITALIC:
        setStyle(fsItalic);
        break;
    case NODE_COLOR:
        // The mask plane's font stays black: the mask holds all text alike.
        canvas->Font->Color = node->Value;
        if (planes)
            colorFont->Color = node->Value;
        break;
    case NODE_FAST:
        FCharWait = FFastWait;
        break;
    case NODE_NORMAL:
        FCharWait = FNormalWait;
        break;
    case NODE_SLOW:
        FCharWait = FSlowWait;
        break;
    case NODE_KEYWAIT:
        if (draw && FUseWait)
            keyWait(image, node);
        break;
    case NODE_WAIT:
        if (draw && FUseWait)
            timedWait(node->Value * 100);
        break;
    case NODE_CHARWAIT:
        if (draw && FUseWait)
            timedWait(node->Value);
        break;
    case NODE_LINE:
        PrevLineHeight = LineHeight;
        LineHeight = node->Value;
        break;
    case NODE_CLEAR:
        // Not refreshed here: the next run drawn shows the cleared page.
        RestoreBackground();
        FLineTop = 0;
        break;
    case NODE_NEWLINE:
        FLineTop += PrevLineHeight;
        break;
    case NODE_SCROLL:
        if (draw && planes)
            scroll(image);
        break;
    default:
        break;
    }
}

void TMessageOut::drawText(TImage* image, const TMsgNode* node, const AnsiString& text,
                           bool planes) {
    TCanvas* canvas = image->Canvas();
    const AnsiString s = text.SubString(node->Start, node->Length);
    const int x = FLeft + node->X;
    const int y = FTop + FLineTop + footOffset(canvas, s);

    // The shadow goes first, so the text is drawn over it in the same font.
    if (FShadow) {
        const int d = shadowOffset(*canvas->Font);
        const TColor textColor = canvas->Font->Color;
        canvas->Font->Color = FShadowColor;
        canvas->TextOut(x + d, y + d, s);
        if (planes) {
            TCanvas* colorPlane = FColorPlane->Canvas();
            colorPlane->Font->Color = FShadowColor;
            colorPlane->TextOut(x + d, y + d, s);
            colorPlane->Font->Color = textColor;
            FMaskPlane->Canvas()->TextOut(x + d, y + d, s);
        }
        canvas->Font->Color = textColor;
    }
    canvas->TextOut(x, y, s);
    image->Refresh();
    if (planes) {
        FColorPlane->Canvas()->TextOut(x, y, s);
        FMaskPlane->Canvas()->TextOut(x, y, s);
    }
}

void TMessageOut::keyWait(TImage* image, const TMsgNode* node) {
    TCanvas* canvas = image->Canvas();
    FKeyWaiting = true;
    const int x = FLeft + node->X;
    const int y = FTop + FLineTop + footOffset(canvas, FKeyWaitChar);

    // Each blink phase lasts FBlinkTime; a click is noticed at the end of the phase it comes in.
    bool cursorShown = false;
    do {
        if (FShowKeyWaitChar) {
            cursorShown = !cursorShown;
            if (cursorShown)
                canvas->TextOut(x, y, FKeyWaitChar);
            else
                eraseCursor(image, node);
            image->Refresh();
            waitUntil(GetTickCount() + static_cast<std::uint32_t>(FBlinkTime));
        }
        Application->ProcessMessages();
        // Without a cursor there is nothing to time: sleep until the next event.
        if (!FShowKeyWaitChar && FKeyWaiting && !Application->Terminated())
            Application->WaitMessage(-1);
    } while (FKeyWaiting && !Application->Terminated());

    eraseCursor(image, node);
    image->Refresh();
}

void TMessageOut::eraseCursor(TImage* image, const TMsgNode* node) {
    if (!FBackground)
        return;
    TCanvas* canvas = image->Canvas();
    const int x = FLeft + node->X;
    const int y = FTop + FLineTop;
    BitBlt(canvas->Handle(), x, y, canvas->TextWidth(FKeyWaitChar), LineHeight,
           FBackground->Canvas()->Handle(), x, y, SRCCOPY);
}

void TMessageOut::timedWait(std::int32_t ms) {
    Application->ProcessMessages();
    // FWaitEnabled is read once: a press during the wait does not shorten it.
    if (!FWaitEnabled || ms <= 0)
        return;
    waitUntil(GetTickCount() + static_cast<std::uint32_t>(ms));
}

void TMessageOut::waitUntil(std::uint32_t deadline) {
    // Handles events until the tick count reaches the deadline (compared as unsigned 32-bit
    // numbers), sleeping in between rather than spinning. A quitting application ends the
    // wait at once, so that closing the window is not held up by a pause.
    for (std::uint32_t now = GetTickCount(); now < deadline; now = GetTickCount()) {
        Application->ProcessMessages();
        if (Application->Terminated())
            return;
        now = GetTickCount();
        if (now >= deadline)
            return;
        Application->WaitMessage(
            static_cast<int>(std::min<std::uint32_t>(deadline - now, INT32_MAX)));
    }
}
