#pragma once
// The history a host's backlog screen shows: every message played, its lines as they were laid
// out, each telling a '#' from a wrap, with the speaker the host named. Followed from the nodes
// the run core reports as played, so it holds what was shown and nothing more; past its limit
// of lines the oldest go first.
#include "engine/MsgView3.h"
#include "player/Player.h"

#include <string_view>
#include <vector>

namespace msgview {

class History {
public:
    // A message begins: a new entry, its lines to come. From now on at most lineLimit lines are
    // kept (0 or less: every line).
    void begin(long long message, std::string speaker, long long lineLimit);
    // node has just been played from text; for a text node, shown is what it showed (UTF-8).
    void played(const TMsgNode& node, std::string_view shown, const AnsiString& text);
    // Whether played does anything with a node of kind: the others need not be handed over.
    static constexpr bool follows(std::int32_t kind) {
        return kind == NODE_LINE || kind == NODE_TEXT;
    }
    void clear();
    // Held to the limit.
    const std::vector<HistoryEntry>& entries();

private:
    // What an entry counts against the limit: its lines, and one for an entry with none, so
    // that messages which show nothing do not pile up either.
    static long long weight(const HistoryEntry& entry);
    // Drops the oldest lines until at most limit_ are left.
    void trim();

    std::vector<HistoryEntry> entries_;
    long long limit_ = 0;
    long long weight_ = 0;      // the entries' weights together
    bool open_ = false;         // the entry's last line may still grow
    long long nextByte_ = 0;    // the first byte of the message not yet in a line or its '#'
    std::size_t lineBytes_ = 0; // the text of the last line completed, in bytes
};

} // namespace msgview
