// Playback: what each node of the display list does, one node at a time. Drawing happens here;
// waiting is left to the driver (BlockingPlayback.cpp for Execute, the frame-driven player for
// games), which gets back what the node asks for.
#include "engine/MsgView3.h"

#include "engine/OutlineTag.h"
#include "engine/Ruby.h"
#include "engine/VerticalLayout.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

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

using Offset = TCanvas::Offset;

// Where copies of a glyph go to outline it width pixels wide: a disc of radius width + 1/2
// around it (width 1 is the eight neighbours), with or without the centre. For width 0 the
// centre alone, or nothing.
const std::vector<Offset>& outlineOffsets(int width, bool centre) {
    static const std::array<std::vector<Offset>, 10> tables = [] {
        std::array<std::vector<Offset>, 10> t;
        for (int w = 0; w <= 4; ++w) {
            t[2 * w + 1].push_back({0, 0});
            for (int dy = -w; dy <= w; ++dy) {
                for (int dx = -w; dx <= w; ++dx) {
                    if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= w * w + w) {
                        t[2 * w].push_back({dx, dy});
                        t[2 * w + 1].push_back({dx, dy});
                    }
                }
            }
        }
        return t;
    }();
    return tables[static_cast<std::size_t>(2 * std::clamp(width, 0, 4) + (centre ? 1 : 0))];
}

} // namespace

TPlayRequest TMessageOut::PlayStep(TMsgNode* node, const AnsiString& text) {
    giveImagePicture();
    return playNode(target_, node, text, true, RunHasPlanes());
}

void TMessageOut::FollowStep(TMsgNode* node, const AnsiString& text) {
    giveImagePicture();
    playNode(target_, node, text, false, false);
}

void TMessageOut::giveImagePicture() {
    // Whatever the node, an image control without a picture gets its blank one of its size, as
    // asking for its canvas gives it; a run's target has had its canvas since the run began.
    if (!target_ && FImage)
        FImage->Canvas();
}

void TMessageOut::changeFont(TDrawTarget* target, const TMsgNode& node, bool planes) {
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
    switch (node.Kind) {
    case NODE_SIZEUP:
        growBy(node.Value);
        break;
    case NODE_SIZEDOWN:
        growBy(-node.Value);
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
        canvas->Font->Color = node.Value;
        if (planes)
            colorFont->Color = node.Value;
        break;
    default:
        break;
    }
}

TPlayRequest TMessageOut::playNode(TDrawTarget* target, TMsgNode* node, const AnsiString& text,
                                   bool draw, bool planes) {
    switch (node->Kind) {
    case NODE_TEXT:
        if (draw)
            drawText(*target, node, text, planes);
        break;
    case NODE_SIZEUP:
    case NODE_SIZEDOWN:
    case NODE_PLAIN:
    case NODE_BOLD:
    case NODE_ITALIC:
    case NODE_COLOR:
        changeFont(target, *node, planes);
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
            if (FOutline)
                keepUnderCursor(*target, node);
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
    case NODE_RUBY:
        if (draw)
            drawRuby(*target, node, text, planes);
        break;
    case NODE_EMPHASIS:
        if (draw)
            drawEmphasis(*target, node, text, planes);
        break;
    case NODE_OUTLINE:
        outlineColor_ = node->Value;
        outlineWidth_ = HeldOutlineWidth(node->Length);
        break;
    default:
        break;
    }
    return {};
}

void TMessageOut::drawText(TDrawTarget& target, const TMsgNode* node, const AnsiString& text,
                           bool planes) {
    TCanvas* canvas = target.Canvas();
    const int cell = canvas->CellHeight();
    const int foot = *lineHeight_ != 0 ? *lineHeight_ - cell : 0;
    const TRect at = PlaceOnPage(*this, node->X, std::int64_t{FLineTop} + foot, 0, cell);
    if (plainRun(planes)) {
        // As most of a message types out: drawn and bounded in one look-up, from the message's
        // own bytes.
        target.Refresh(
            canvas->TextOutBounded(at.Left, at.Top, text.SubView(node->Start, node->Length)));
        return;
    }
    drawRun(target, at.Left, at.Top, text.SubString(node->Start, node->Length), planes);
}

void TMessageOut::drawRuby(TDrawTarget& target, const TMsgNode* node, const AnsiString& text,
                           bool planes) {
    // The reading's cell stands on the cell of its base, which stands on the line's foot.
    TCanvas* canvas = target.Canvas();
    // Vertical, the reading stands on the right of its base.
    const int foot = *lineHeight_ != 0 ? *lineHeight_ - canvas->TextHeight(AnsiString()) : 0;
    const std::int64_t baseTop = std::int64_t{FLineTop} + foot;
    const AnsiString s = text.SubString(node->Start, node->Length);
    TRubyFont small(canvas->Font, planes ? FColorPlane->Canvas()->Font : nullptr,
                    planes ? FMaskPlane->Canvas()->Font : nullptr);
    // The reading's cell comes just before the base's across the line: above it, or right of
    // it.
    const int cell = canvas->TextHeight(s);
    const TRect base = PlaceOnPage(*this, node->X, baseTop, 0, cell);
    drawRun(target, FVertical ? base.Left + cell : base.Left,
            FVertical ? base.Top : base.Top - cell, s, planes);
}

void TMessageOut::drawRun(TDrawTarget& target, int x, int y, const AnsiString& s, bool planes) {
    TCanvas* canvas = target.Canvas();
    if (plainRun(planes)) {
        target.Refresh(canvas->TextOutBounded(x, y, s));
        return;
    }
    TRect changed = canvas->TextBounds(x, y, s);
    const TColor textColor = canvas->Font->Color;
    const int w = outlineWidth_;

    // Copies of s in color around (x0, y0), on the target and the planes: the outline's ring,
    // and with centre the middle too.
    auto stamp = [&](int x0, int y0, TColor color, bool centre) {
        const std::span<const Offset> offsets(outlineOffsets(w, centre));
        canvas->Font->Color = color;
        canvas->TextOutAround(x0, y0, s, offsets);
        const TRect r = canvas->TextBounds(x0, y0, s);
        changed = changed.United(TRect{r.Left - w, r.Top - w, r.Right + w, r.Bottom + w});
        if (planes) {
            TCanvas* colorPlane = FColorPlane->Canvas();
            colorPlane->Font->Color = color;
            colorPlane->TextOutAround(x0, y0, s, offsets);
            colorPlane->Font->Color = textColor;
            FMaskPlane->Canvas()->TextOutAround(x0, y0, s, offsets);
        }
        canvas->Font->Color = textColor;
    };

    // The shadow goes first, then the outline, so the text is drawn over both in the same font;
    // an outlined glyph casts the shadow of its outline.
    if (FShadow) {
        const int d = shadowOffset(*canvas->Font);
        stamp(x + d, y + d, FShadowColor, true);
    }
    if (w > 0)
        stamp(x, y, outlineColor_, false);
    canvas->TextOut(x, y, s);
    target.Refresh(changed);
    if (planes) {
        FColorPlane->Canvas()->TextOut(x, y, s);
        FMaskPlane->Canvas()->TextOut(x, y, s);
    }
}

void TMessageOut::resetOutline() {
    outlineColor_ = FOutlineColor;
    outlineWidth_ = FOutline ? HeldOutlineWidth(FOutlineWidth) : 0;
}

TRect TMessageOut::KeyWaitCursorRect(const TMsgNode* node) {
    return cursorRect(*canvas(), node);
}

TRect TMessageOut::cursorRect(TCanvas& canvas, const TMsgNode* node) {
    return PlaceOnPage(*this, node->X, FLineTop, canvas.TextWidth(FKeyWaitChar), *lineHeight_);
}

void TMessageOut::ShowKeyWaitCursor(const TMsgNode* node, bool shown) {
    showCursor(*target_, node, shown);
}

void TMessageOut::showCursor(TDrawTarget& target, const TMsgNode* node, bool shown) {
    TCanvas* canvas = target.Canvas();
    if (shown) {
        const int cell = canvas->TextHeight(FKeyWaitChar);
        const int foot = *lineHeight_ != 0 ? *lineHeight_ - cell : 0;
        const TRect at = PlaceOnPage(*this, node->X, std::int64_t{FLineTop} + foot, 0, cell);
        const int x = at.Left;
        const int y = at.Top;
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
    if (FOutline && underCursor_) {
        BitBlt(target.Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(),
               underCursor_->Canvas()->Handle(), 0, 0, SRCCOPY);
        return;
    }
    BitBlt(target.Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(),
           FBackground->Canvas()->Handle(), r.Left, r.Top, SRCCOPY);
}

void TMessageOut::keepUnderCursor(TDrawTarget& target, const TMsgNode* node) {
    const TRect r = cursorRect(*target.Canvas(), node);
    underCursor_ = std::make_unique<TBitmap>();
    if (target.HasAlpha())
        underCursor_->SetAlphaFormat(afPremultiplied);
    underCursor_->SetSize(std::max(r.Width(), 0), std::max(r.Height(), 0));
    BitBlt(underCursor_->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), target.Canvas()->Handle(),
           r.Left, r.Top, SRCCOPY);
}
