#pragma once
// One pass of each layout that the layout benchmarks compare: the engine's BuildList (with the
// FreeList that gives its list back, as every run pays for both) and QTextLayout breaking the same
// text, without its tags but in the fonts its tags give it, into lines of the same width.
#include "bench/MessageGenerator.h"

#include <cstddef>
#include <cstdint>

class TMessageOut;
class TImageWidget;

// The test program's image and engine, ready for layout passes.
struct EngineLayout {
    EngineLayout();
    ~EngineLayout();
    // Lays message out once in effect and frees the list; returns the number of nodes it had.
    std::size_t pass(const GeneratedMessage& message, std::int32_t effect);

private:
    struct Parts;
    Parts* parts_;
};

// Breaks every paragraph of message into lines 409 pixels wide; returns the number of lines.
std::size_t qtLayoutPass(const GeneratedMessage& message);

// The benchmarks' two texts: about 1 MB of message, and one page of 2,500 characters.
const GeneratedMessage& longMessage();
const GeneratedMessage& onePage();
