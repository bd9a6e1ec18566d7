#pragma once
// What a host sees appear as a run plays its nodes: each character with its place, each line
// and page as it begins, and where a mark stands. Followed from the nodes the run core reports
// as played, on the canvas that drew them, so the places are where the text was drawn.
#include "engine/MsgView3.h"
#include "player/Player.h"

#include <vector>

namespace msgview {

class TextEvents {
public:
    // A new run in box; with places, the rectangles of characters are measured (otherwise only
    // counted, and nothing is reported but the marks).
    void begin(const Rect& box, bool places);
    // node has just been played by engine on canvas, showing characters characters (a text
    // node; the run counts them); appends what appeared, in order, to out (Character,
    // LineBegun and PageBegun events, without their times).
    void played(const TMsgNode& node, long long characters, const AnsiString& text,
                const TMessageOut& engine, TCanvas& canvas, std::vector<Event>& out) {
        // Without places a text node is only counted, and the line it begins reported to no
        // one: the most a typed character asks, here without a call.
        if (node.Kind == NODE_TEXT && !places_ && node.Length > 0) {
            linePending_ = false;
            shown_ += characters;
            return;
        }
        follow(node, characters, text, engine, canvas, out);
    }
    // Whether played does anything with a node of kind: the others need not be handed over.
    static constexpr bool follows(std::int32_t kind) {
        return kind == NODE_LINE || kind == NODE_CLEAR || kind == NODE_TEXT || kind == NODE_MARK;
    }
    // The run has ended: a line that began and showed nothing is reported now.
    void finished(const TMessageOut& engine, std::vector<Event>& out);

    // The characters shown so far in this run.
    long long shown() const { return shown_; }
    // The last mark played: the index of the character after it and a rectangle of no width
    // where that character will stand, as high as the line.
    long long markIndex() const { return markIndex_; }
    Rect markPlace() const { return markPlace_; }

private:
    void follow(const TMsgNode& node, long long characters, const AnsiString& text,
                const TMessageOut& engine, TCanvas& canvas, std::vector<Event>& out);
    void lineBegun(const TMessageOut& engine, std::vector<Event>& out);
    // Each character of a text node with its place, counted as it goes.
    void placeCharacters(const TMsgNode& node, const AnsiString& text, const TMessageOut& engine,
                         TCanvas& canvas, std::vector<Event>& out);

    Rect box_;
    bool places_ = false;
    long long shown_ = 0;
    // The line whose NODE_LINE was played and which has shown nothing yet: its separator (a new
    // line, a page cleared, a scroll) may still move it, so it is reported as its first
    // character or mark appears.
    bool linePending_ = false;
    bool pagePending_ = false;
    int lineHeight_ = 0;
    long long markIndex_ = 0;
    Rect markPlace_;
};

} // namespace msgview
