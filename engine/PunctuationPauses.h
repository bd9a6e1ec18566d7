#pragma once
// Pauses after punctuation, as character-by-character displays make them: a short one after a
// comma (、，､ and ,) and a long one after a full stop, an exclamation or question mark or an
// ellipsis (。．｡！？… and .!?).
//
// A pause follows the last character of a cluster: punctuation directly followed by more
// punctuation or by closing brackets and quotes pauses once, after all of them, as long as its
// longest member asks ("……", "！？", "。」"). The ASCII marks pause only when no letter or digit
// follows the cluster, so that "3.14" and "e.g" run on.
#include "platform/AnsiString.h"
#include "platform/TextEncoding.h"

#include <cstdint>

class TPunctuationPauses {
public:
    TPunctuationPauses(std::int32_t shortMs, std::int32_t longMs, TTextEncoding encoding)
        : shortMs_(shortMs), longMs_(longMs), encoding_(encoding) {}

    // Milliseconds to wait right after the character of length bytes at 1-based position pos
    // of text; 0 for none. Called for each character shown, in the order of the text: a pause
    // waits for the closing brackets behind its mark. A copy keeps that state, so that the
    // layout can go back to the start of a line.
    std::int32_t after(const AnsiString& text, int pos, int length);

private:
    enum Strength { psNone, psShort, psLong };
    std::int32_t millis(Strength s) const {
        return s == psLong ? longMs_ : s == psShort ? shortMs_ : 0;
    }

    std::int32_t shortMs_;
    std::int32_t longMs_;
    TTextEncoding encoding_;
    // Of the marks earlier in the cluster, apart for the ASCII ones, which may not count.
    Strength carriedWide_ = psNone;
    Strength carriedAscii_ = psNone;
    int pendingEnd_ = 0; // the cluster's last byte, while its closers are still to come
    Strength pending_ = psNone;
};
