#pragma once
// The end of a display list under construction, shared by the line builder and the paginator:
// the current node is always the last, empty one.
#include "engine/MsgView3.h"

#include <cstdint>

class TListBuilder {
public:
    TListBuilder(TMessageOut& engine, TMsgNode* current) : engine_(engine), current_(current) {}

    TMsgNode* current() const { return current_; }
    void setCurrent(TMsgNode* node) { current_ = node; }

    // Fills in the current node, links a fresh one behind it and makes that current.
    void append(std::int32_t kind, std::int32_t value, std::int32_t x, std::int32_t start = 0,
                std::int32_t length = 0) {
        current_->Kind = kind;
        current_->Value = value;
        current_->X = x;
        current_->Start = start;
        current_->Length = length;
        appendCurrent();
    }
    // Keeps what the current node holds and links a fresh one behind it.
    void appendCurrent() {
        TMsgNode* fresh = engine_.NewNode();
        current_->Next = fresh;
        current_ = fresh;
    }

private:
    TMessageOut& engine_;
    TMsgNode* current_;
};
