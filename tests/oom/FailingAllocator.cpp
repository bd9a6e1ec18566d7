/*
 * Every replaced operator new goes through take or takeAligned, which ask failsNow whether to
 * refuse before turning to the C heap. The countdown lives in thread-local variables rather than
 * in members, so one thread can use only one AllocationFailure at a time. Its constructor arms the
 * countdown, Counting lets it run, Pause suspends it and the destructor disarms it. Memory comes
 * from malloc or aligned_alloc alone, so every operator delete can hand it to free.
 */
#include "FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread, so that a library's own threads allocate as they always do.
thread_local std::int64_t remaining = 0; // allocations until the one that fails; 0: none
thread_local bool counting = false;
thread_local bool failedOne = false;

bool failsNow() {
    if (!counting || remaining == 0)
        return false;
    // With remaining at 3, two calls lower it to 2 and 1 and succeed; the third reaches 0 and
    // fails. The test above then lets later allocations through.
    if (--remaining != 0)
        return false;
    failedOne = true;
    return true;
}

void* take(std::size_t n) {
    // malloc(0) may return null, which takeOrThrow would take for a failure, so an empty request
    // asks for one byte.
    return failsNow() ? nullptr : std::malloc(n ? n : 1);
}

void* takeAligned(std::size_t n, std::align_val_t align) {
    if (failsNow())
        return nullptr;
    // For 20 bytes aligned to 16, (20 + 15) / 16 * 16 gives 32; a size of 0 counts as 1 and gives
    // 16.
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((n ? n : 1) + a - 1) / a * a;
    return std::aligned_alloc(a, rounded);
}

void* takeOrThrow(std::size_t n) {
    if (void* p = take(n))
        return p;
    throw std::bad_alloc();
}

void* takeAlignedOrThrow(std::size_t n, std::align_val_t align) {
    if (void* p = takeAligned(n, align))
        return p;
    throw std::bad_alloc();
}

} // namespace

AllocationFailure::AllocationFailure(std::int64_t nth) {
    remaining = nth;
    failedOne = false;
}

AllocationFailure::~AllocationFailure() {
    remaining = 0;
    counting = false;
}

bool AllocationFailure::failed() const {
    return failedOne;
}

// The earlier value is kept so that a pause made outside a counted stretch, or inside another
// pause, does not switch counting on when it ends.
AllocationFailure::Pause::Pause() : counting_(counting) {
    counting = false;
}

AllocationFailure::Pause::~Pause() {
    counting = counting_;
}

AllocationFailure::Counting::Counting() {
    counting = true;
}

AllocationFailure::Counting::~Counting() {
    counting = false;
}

void* operator new(std::size_t n) {
    return takeOrThrow(n);
}
void* operator new[](std::size_t n) {
    return takeOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return take(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return take(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return takeAlignedOrThrow(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return takeAlignedOrThrow(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return takeAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return takeAligned(n, a);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
