#pragma once
// How the canvas sets text for the engine's options: across, or down a column with digits set
// across where asked. A run sets it for its whole length, a layout for the piece it lays; each
// puts back what the canvas held before, however it ends.
#include "engine/MsgView3.h"

class TTextFlowScope {
public:
    TTextFlowScope(TCanvas& canvas, const TMessageOut& engine)
        : canvas_(canvas), vertical_(canvas.Vertical), digitsAcross_(canvas.DigitsAcross) {
        canvas.Vertical = engine.FVertical;
        canvas.DigitsAcross = engine.FVertical && engine.FDigitsAcross;
    }
    ~TTextFlowScope() {
        canvas_.Vertical = vertical_;
        canvas_.DigitsAcross = digitsAcross_;
    }
    TTextFlowScope(const TTextFlowScope&) = delete;
    TTextFlowScope& operator=(const TTextFlowScope&) = delete;

private:
    TCanvas& canvas_;
    const bool vertical_, digitsAcross_;
};
