#pragma once
// The history a host's backlog screen shows: every message played, its lines as they were laid
// out, each telling a '#' from a wrap, with the speaker the host named. Followed from the nodes
// the run core reports as played, so it holds what was shown and nothing more; past its limit
// of lines the oldest go first.
//
// The text of the message being played is kept as places in the message (its pieces, as the
// backlog keeps them) and made into its lines' strings only when the history is asked for or
// the message's text is about to change, so that typing a character costs no conversion.
#include "engine/MsgView3.h"
#include "platform/TextEncoding.h"
#include "player/Player.h"

#include <deque>
#include <vector>

namespace msgview {

class History {
public:
    // A message in encoding begins: a new entry, its lines to come. From now on at most
    // lineLimit lines are kept (0 or less: every line). The message before has been made into
    // strings (makeStrings) while its text was there.
    void begin(long long message, std::string speaker, long long lineLimit, TTextEncoding encoding);
    // node has just been played from the message; for a text node, clean says that its bytes
    // convert cleanly (ConvertsCleanly).
    void played(const TMsgNode& node, bool clean, const AnsiString& text) {
        if (node.Kind == NODE_TEXT)
            textShown(node, clean);
        else if (node.Kind == NODE_LINE)
            lineBegun(text);
    }
    // Whether played does anything with a node of kind: the others need not be handed over.
    static constexpr bool follows(std::int32_t kind) {
        return kind == NODE_LINE || kind == NODE_TEXT;
    }
    // What the message being played has shown is put into its lines' strings, text being the
    // message: before that text changes or goes.
    void makeStrings(const AnsiString& text);
    void clear();
    // Held to the limit, its strings made from text, the message being played.
    const std::vector<HistoryEntry>& entries(const AnsiString& text);

private:
    // Bytes of the message that the newest entry's line (counted from the entry's first, the
    // dropped ones included) has shown and that are not in its string yet.
    struct Piece {
        long long line;
        long long start; // 0-based
        long long length;
    };

    // A character's text node is what a message plays most: here, without a call.
    void textShown(const TMsgNode& node, bool clean) {
        if (node.Length <= 0 || openLine_ < 0)
            return;
        const long long start = static_cast<long long>(node.Start) - 1;
        if (joinable_ && pieces_.back().start + pieces_.back().length == start)
            pieces_.back().length += node.Length;
        else
            pieces_.push_back({openLine_, start, node.Length});
        // A byte that did not convert may take its meaning from the bytes after it when the two
        // are converted together: nothing joins a piece after it.
        joinable_ = clean;
        nextByte_ = start + node.Length;
    }
    void lineBegun(const AnsiString& text);
    // What an entry counts against the limit: its lines, and one for an entry with none, so
    // that messages which show nothing do not pile up either.
    static long long weight(const HistoryEntry& entry);
    // Drops the oldest lines until at most limit_ are left.
    void trim();
    // The pieces of the lines the newest entry has dropped are forgotten.
    void dropPiecesOfDroppedLines();

    std::vector<HistoryEntry> entries_;
    long long limit_ = 0;
    long long weight_ = 0;   // the entries' weights together
    bool open_ = false;      // the entry's last line may still grow
    long long nextByte_ = 0; // the first byte of the message not yet in a line or its '#'
    TTextEncoding encoding_ = teShiftJis;
    // In order. Text nodes that follow each other in the message with nothing between them are
    // one piece, as long as each before the last converted cleanly (so that converting them
    // together gives the text converting each gave). In blocks of their own, so that the pieces
    // of a long message that no one asks for neither double their room in one as they grow nor
    // move as the oldest go.
    std::deque<Piece> pieces_;
    // The last piece is of the open line and converted cleanly: the next node may join it.
    bool joinable_ = false;
    // The newest entry's last line, counted as a piece's; -1 before its first or once cleared.
    long long openLine_ = -1;
    // The newest entry's line (counted as a piece's) that was still growing when strings were
    // last made: once complete, its string is cut to its size.
    long long grownLine_ = 0;
};

} // namespace msgview
