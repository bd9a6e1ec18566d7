#include "player/History.h"

#include "player/MessageGaps.h"

#include <algorithm>
#include <new>

namespace msgview {

void History::begin(long long message, std::string speaker, long long lineLimit,
                    TTextEncoding encoding) {
    entries_.push_back({message, std::move(speaker), {}});
    weight_ += weight(entries_.back());
    limit_ = std::max(lineLimit, 0LL);
    open_ = false;
    nextByte_ = 0;
    encoding_ = encoding;
    // Made into strings before the text they stood in went (makeStrings): nothing is left.
    pieces_.clear();
    joinable_ = false;
    openLine_ = -1;
    grownLine_ = 0;
}

void History::clear() {
    entries_.clear();
    weight_ = 0;
    pieces_.clear();
    joinable_ = false;
    openLine_ = -1;
}

long long History::weight(const HistoryEntry& entry) {
    return std::max<long long>(static_cast<long long>(entry.lines.size()), 1);
}

const std::vector<HistoryEntry>& History::entries(const AnsiString& text) {
    // Held to the limit first, so that no string is made for a line about to go.
    if (limit_ > 0 && weight_ > limit_)
        trim();
    // Strings that run out of memory are made at the next call; those made so far are there.
    try {
        makeStrings(text);
    } catch (const std::bad_alloc&) {
    }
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
    if (entries_.size() == 1)
        dropPiecesOfDroppedLines();
}

void History::dropPiecesOfDroppedLines() {
    const long long first = entries_.back().linesDropped;
    const auto kept = std::find_if(pieces_.begin(), pieces_.end(),
                                   [first](const Piece& piece) { return piece.line >= first; });
    pieces_.erase(pieces_.begin(), kept);
}

void History::makeStrings(const AnsiString& text) {
    if (pieces_.empty())
        return;
    if (!entries_.empty()) {
        HistoryEntry& entry = entries_.back();
        std::vector<HistoryLine>& lines = entry.lines;
        const auto lineOf = [&entry](long long line) {
            return static_cast<std::size_t>(line - entry.linesDropped);
        };
        long long from = std::max(std::min(grownLine_, pieces_.front().line), entry.linesDropped);
        // A piece goes once it is in its line's string: should memory run out part way, the
        // rest are made next time, and none twice.
        for (; !pieces_.empty(); pieces_.pop_front()) {
            const Piece& piece = pieces_.front();
            if (piece.line >= entry.linesDropped)
                lines[lineOf(piece.line)].text += TextToUtf8(
                    text.SubView(static_cast<int>(piece.start + 1), static_cast<int>(piece.length)),
                    encoding_);
        }
        // Complete lines keep no room to grow, which a long message would pay for in every
        // line; the last may grow on.
        for (; lineOf(from) + 1 < lines.size(); ++from)
            lines[lineOf(from)].text.shrink_to_fit();
        grownLine_ = from;
    }
    pieces_.clear();
    joinable_ = false;
}

void History::lineBegun(const AnsiString& text) {
    if (entries_.empty())
        return;
    HistoryEntry& entry = entries_.back();
    std::vector<HistoryLine>& lines = entry.lines;
    // The new line comes first: should it run out of memory, nothing has changed.
    lines.push_back({});
    const std::size_t before = lines.size() - 1;
    // The line before ends here: at a '#' when one stands between it and what follows.
    if (open_ && before > 0) {
        const long long hash = FirstBreakByte(text.view(), nextByte_);
        lines[before - 1].end = hash >= 0 ? LineEnd::Break : LineEnd::Wrap;
        if (hash >= 0)
            nextByte_ = hash + 1;
    }
    if (before > 0)
        ++weight_;
    open_ = true;
    openLine_ = entry.linesDropped + static_cast<long long>(lines.size()) - 1;
    joinable_ = false;
    // Pieces that did not join (a tag between every character, bytes that are no character)
    // cost more than the text they stand for: past a bound they are made into strings.
    if (pieces_.size() >= 4096)
        makeStrings(text);
    // Held to the limit a share of it late, so that the lines before move once a share rather
    // than once a line; history() holds it to the line.
    if (limit_ > 0 && weight_ > limit_ + limit_ / 4 + 16)
        trim();
}

} // namespace msgview
