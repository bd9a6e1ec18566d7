// Playback: what each node of the display list does, one node at a time. Drawing happens here;
// waiting is left to the driver (BlockingPlayback.cpp for Execute, the frame-driven player for
// games), which gets back what the node asks for.
#include "engine/MsgView3.h"

#include "platform/Gdi.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// A sum of positions in 64 bits, held to the int range: a host may put the box anywhere, and
// a place that cannot be drawn at is simply off the picture.
int position(long long a, long long b, long long c = 0) {
    return static_cast<int>(std::clamp<long long>(a + b + c, INT32_MIN / 2, INT32_MAX / 2));
}

// The shadow lies Size / 24 + 1 pixels right of and below the text, at most 4.
int shadowOffset(const TFont& font) {
    const int d = font.Size / 24 + 1;
    return d > 4 ? 4 : d;
}

} // namespace

void TMessageOut::PlayNode(TImage* image, TMsgNode* node, const AnsiString& text, bool draw,
                           bool planes) {
    // Inside a run the target is the run's; a host calling this on its own gets one for image.
    if (target_) {
        performBlocking(*target_, playNode(target_, node, text, draw, planes), node);
        return;
    }
    TImageTarget own(*image);
    performBlocking(own, playNode(&own, node, text, draw, planes), node);
}

TPlayRequest TMessageOut::PlayStep(TMsgNode* node, const AnsiString& text) {
    return playNode(target_, node, text, true, RunHasPlanes());
}

TPlayRequest TMessageOut::playNode(TDrawTarget* target, TMsgNode* node, const AnsiString& text,
                                   bool draw, bool planes) {
    TCanvas* canvas = target ? target->Canvas() : this->canvas();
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
            drawText(*target, node, text, planes);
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
        if (draw && FUseWait) {
            FKeyWaiting = true;
            return {TPlayRequest::prKeyWait, 0};
        }
        break;
    case NODE_WAIT:
        if (draw && FUseWait)
            return {TPlayRequest::prTimedWait, node->Value * 100};
        break;
    case NODE_CHARWAIT:
        if (draw && FUseWait)
            return {TPlayRequest::prTimedWait, node->Value};
        break;
    case NODE_LINE:
        *prevLineHeight_ = *lineHeight_;
        *lineHeight_ = node->Value;
        break;
    case NODE_CLEAR:
        // Not shown here: the next run drawn shows the cleared page.
        RestoreBackground();
        if (target)
            target->Invalidate(target->Whole());
        FLineTop = 0;
        break;
    case NODE_NEWLINE:
        FLineTop = position(FLineTop, *prevLineHeight_);
        break;
    case NODE_SCROLL:
        if (draw && planes)
            scroll(*target);
        break;
    default:
        break;
    }
    return {};
}

void TMessageOut::drawText(TDrawTarget& target, const TMsgNode* node, const AnsiString& text,
                           bool planes) {
    TCanvas* canvas = target.Canvas();
    const AnsiString s = text.SubString(node->Start, node->Length);
    const int x = position(FLeft, node->X);
    const int foot = *lineHeight_ != 0 ? *lineHeight_ - canvas->TextHeight(s) : 0;
    const int y = position(FTop, FLineTop, foot);
    TRect changed = canvas->TextBounds(x, y, s);

    // The shadow goes first, so the text is drawn over it in the same font.
    if (FShadow) {
        const int d = shadowOffset(*canvas->Font);
        const TColor textColor = canvas->Font->Color;
        canvas->Font->Color = FShadowColor;
        canvas->TextOut(x + d, y + d, s);
        changed = changed.United(canvas->TextBounds(x + d, y + d, s));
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
    target.Refresh(changed);
    if (planes) {
        FColorPlane->Canvas()->TextOut(x, y, s);
        FMaskPlane->Canvas()->TextOut(x, y, s);
    }
}

TRect TMessageOut::KeyWaitCursorRect(const TMsgNode* node) {
    return cursorRect(*canvas(), node);
}

TRect TMessageOut::cursorRect(TCanvas& canvas, const TMsgNode* node) {
    const int x = position(FLeft, node->X);
    const int y = position(FTop, FLineTop);
    return TRect{x, y, x + canvas.TextWidth(FKeyWaitChar), y + *lineHeight_};
}

void TMessageOut::ShowKeyWaitCursor(const TMsgNode* node, bool shown) {
    showCursor(*target_, node, shown);
}

void TMessageOut::showCursor(TDrawTarget& target, const TMsgNode* node, bool shown) {
    TCanvas* canvas = target.Canvas();
    const int x = position(FLeft, node->X);
    if (shown) {
        const int foot = *lineHeight_ != 0 ? *lineHeight_ - canvas->TextHeight(FKeyWaitChar) : 0;
        const int y = position(FTop, FLineTop, foot);
        canvas->TextOut(x, y, FKeyWaitChar);
        target.Refresh(canvas->TextBounds(x, y, FKeyWaitChar).United(cursorRect(*canvas, node)));
    } else {
        eraseCursor(target, node);
        target.Refresh(cursorRect(*canvas, node));
    }
}

void TMessageOut::eraseCursor(TDrawTarget& target, const TMsgNode* node) {
    if (!FBackground)
        return;
    const TRect r = cursorRect(*target.Canvas(), node);
    BitBlt(target.Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(),
           FBackground->Canvas()->Handle(), r.Left, r.Top, SRCCOPY);
}
