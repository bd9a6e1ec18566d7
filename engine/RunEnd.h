#pragma once
// For code that walks a run's list itself, step by step (tests, fuzzing): frees the list and ends
// the run however the walk is left, a failed assertion or an exception included.
#include "engine/MsgView3.h"

class TRunEnd {
public:
    // head is what BeginRun returned (null frees nothing); the engine must outlive this.
    TRunEnd(TMessageOut& engine, TMsgNode* head) : engine_(engine), head_(head) {}
    ~TRunEnd() {
        engine_.FreeList(head_);
        engine_.EndRun();
    }
    TRunEnd(const TRunEnd&) = delete;
    TRunEnd& operator=(const TRunEnd&) = delete;

private:
    TMessageOut& engine_;
    TMsgNode* head_;
};
