#pragma once
// The history a host's backlog screen shows: every message played, its lines as they were laid
// out, each telling a '#' from a wrap, with the speaker the host named. Followed from the nodes
// the run core reports as played, so it holds what was shown and nothing more.
#include "engine/MsgView3.h"
#include "player/Player.h"

#include <vector>

namespace msgview {

class History {
public:
    // A message begins: a new entry, its lines to come.
    void begin(long long message, std::string speaker);
    // node has just been played from text, in encoding.
    void played(const TMsgNode& node, const AnsiString& text, TTextEncoding encoding);
    void clear() { entries_.clear(); }
    const std::vector<HistoryEntry>& entries() const { return entries_; }

private:
    std::vector<HistoryEntry> entries_;
    bool open_ = false;      // the entry's last line may still grow
    long long nextByte_ = 0; // the first byte of the message not yet in a line or its '#'
};

} // namespace msgview
