#pragma once
// Counts the bytes held on the heap by the whole process. Linking HeapCounter.cpp into a program
// replaces malloc and its relatives with versions that count every block (its usable size) and
// then hand it to the C library's own allocator, so operator new, Qt's containers and images
// are all counted.
#include <cstddef>

namespace heap {
// Bytes held now.
std::size_t current();
// The most bytes held at once since the last resetPeak (or since the start).
std::size_t peak();
// Starts a new peak from what is held now.
void resetPeak();
} // namespace heap
