#pragma once
// The backlog of the message being played (Player::backlog): what it has shown, one entry a
// page (a line where each line is an entry of its own), kept as places in the message's text
// rather than as a second copy of it. The strings are made only when the host asks for them,
// and only for what was shown since it last asked, so a host that never asks pays a few bytes
// a line and one that asks every frame pays for the new text alone.
#include "engine/MsgView3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace msgview {

class Backlog {
public:
    // A run of a message in encoding begins: one empty entry. With linesAreEntries every new
    // line begins an entry, as a run that draws on planes keeps them.
    void begin(TTextEncoding encoding, bool linesAreEntries);
    // Nothing is kept: no run.
    void clear();
    // node has just been played; for a text node, clean says that its bytes convert cleanly
    // (ConvertsCleanly).
    void played(const TMsgNode& node, bool clean) {
        if (node.Kind == NODE_TEXT)
            textShown(node, clean);
        else if (follows(node.Kind))
            separated(node.Kind);
    }
    // Whether played does anything with a node of kind: the others need not be handed over.
    static constexpr bool follows(std::int32_t kind) {
        return kind == NODE_TEXT || kind == NODE_NEWLINE || kind == NODE_SCROLL ||
               kind == NODE_CLEAR;
    }
    // The entries up to now, text being the message the nodes were laid from. Should memory run
    // out, those made so far: the rest come with the next call.
    const std::vector<std::string>& entries(const AnsiString& text);

private:
    enum Op : std::uint8_t { Text = 0, LineBreak = 1, NewEntry = 2 };
    // A character's text node is what a message plays most: here, without a call.
    void textShown(const TMsgNode& node, bool clean) {
        if (node.Length <= 0)
            return;
        const long long start = static_cast<long long>(node.Start) - 1;
        if (open_ && openClean_ && start == openStart_ + openLength_) {
            openLength_ += node.Length;
        } else {
            flushPiece();
            open_ = true;
            openStart_ = start;
            openLength_ = node.Length;
        }
        // A byte that did not convert may take its meaning from the bytes after it when the two
        // are converted together: nothing joins a piece after it.
        openClean_ = clean;
    }
    // A new line, a page cleared or a scroll (kind).
    void separated(std::int32_t kind);
    void flushPiece();
    void put(std::uint64_t value);
    // What entries returns, made; throws std::bad_alloc, leaving what was made.
    void makeStrings(const AnsiString& text);
    std::uint64_t get();
    void append(const AnsiString& text, long long start, long long length);

    TTextEncoding encoding_ = teShiftJis;
    bool linesAreEntries_ = false;
    // What was shown, in order, not yet made into strings: varints, each an Op in its low two
    // bits; a text piece's holds its start's distance from the piece before's end (zigzag), and
    // is followed by its length.
    std::vector<std::uint8_t> ops_;
    long long writtenEnd_ = 0; // the end of the last piece in ops_, 0-based
    // The piece still growing: text nodes that follow each other in the message with nothing
    // between them are one piece, as long as each before the last converted cleanly (so that
    // converting them together gives the text converting each gave).
    bool open_ = false;
    bool openClean_ = false;
    long long openStart_ = 0;
    long long openLength_ = 0;

    // The strings made so far, and how far into ops_ and into the growing piece they reach.
    std::vector<std::string> entries_;
    std::size_t read_ = 0;
    long long readEnd_ = 0;
    long long madeOfNext_ = 0; // bytes of the next piece already in entries_
};

} // namespace msgview
