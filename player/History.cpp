#include "player/History.h"

#include "player/MessageGaps.h"

#include <algorithm>

namespace msgview {

void History::begin(long long message, std::string speaker, long long lineLimit) {
    entries_.push_back({message, std::move(speaker), {}});
    weight_ += weight(entries_.back());
    limit_ = std::max(lineLimit, 0LL);
    open_ = false;
    nextByte_ = 0;
    lineBytes_ = 0;
}

void History::clear() {
    entries_.clear();
    weight_ = 0;
}

long long History::weight(const HistoryEntry& entry) {
    return std::max<long long>(static_cast<long long>(entry.lines.size()), 1);
}

const std::vector<HistoryEntry>& History::entries() {
    if (limit_ > 0 && weight_ > limit_)
        trim();
    return entries_;
}

void History::trim() {
    // Whole entries first, the newest (the message being played) never.
    std::size_t whole = 0;
    while (whole + 1 < entries_.size() && weight_ - weight(entries_[whole]) >= limit_)
        weight_ -= weight(entries_[whole++]);
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(whole));
    if (weight_ <= limit_)
        return;
    // Then the first lines of the oldest left: fewer than it has, so it keeps a line.
    HistoryEntry& oldest = entries_.front();
    const long long over = weight_ - limit_;
    oldest.lines.erase(oldest.lines.begin(), oldest.lines.begin() + over);
    oldest.linesDropped += over;
    weight_ -= over;
}

void History::played(const TMsgNode& node, std::string_view shown, const AnsiString& text) {
    if (entries_.empty())
        return;
    std::vector<HistoryLine>& lines = entries_.back().lines;
    switch (node.Kind) {
    case NODE_LINE:
        // The line before ends here: at a '#' when one stands between it and what follows.
        if (open_ && !lines.empty()) {
            // Complete: it keeps no room to grow, which a long message would pay for in every
            // line.
            lineBytes_ = lines.back().text.size();
            lines.back().text.shrink_to_fit();
            const long long hash = FirstBreakByte(text.view(), nextByte_);
            lines.back().end = hash >= 0 ? LineEnd::Break : LineEnd::Wrap;
            if (hash >= 0)
                nextByte_ = hash + 1;
        }
        if (!lines.empty())
            ++weight_;
        lines.push_back({});
        // Room for a line as long as the one before, so that it grows in one step rather than
        // in several as its characters come.
        lines.back().text.reserve(lineBytes_);
        open_ = true;
        // Held to the limit a share of it late, so that the lines before move once a share
        // rather than once a line; history() holds it to the line. (lines is gone after.)
        if (limit_ > 0 && weight_ > limit_ + limit_ / 4 + 16)
            trim();
        break;
    case NODE_TEXT: {
        if (node.Length <= 0 || lines.empty())
            break;
        lines.back().text += shown;
        nextByte_ = static_cast<long long>(node.Start) - 1 + node.Length;
        break;
    }
    default:
        break;
    }
}

} // namespace msgview
