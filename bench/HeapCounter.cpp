/*
 * Keeps a running total of usable heap bytes and its highest value by wrapping the C allocation
 * functions. Each wrapper gets its block from the C library, directly or through another wrapper,
 * and each block is added once and subtracted before it is freed. The two atomic totals are shared
 * by all threads.
 */
#include "bench/HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <malloc.h>
#include <unistd.h>

// The C library's allocator under its own names, which replacing malloc leaves reachable.
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* p);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// Constant-initialised, so allocations made before other static constructors run are counted
// correctly.
std::atomic<long long> held{0};
std::atomic<long long> highest{0};

void counted(void* p) {
    if (!p)
        return;
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = held.fetch_add(size, std::memory_order_relaxed) + size;
    long long seen = highest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (now > seen && !highest.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void released(void* p) {
    if (p)
        held.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace

namespace heap {
std::size_t current() {
    const long long now = held.load(std::memory_order_relaxed);
    // A negative balance reads as zero instead of wrapping to a huge unsigned value.
    return now > 0 ? static_cast<std::size_t>(now) : 0;
}
std::size_t peak() {
    const long long most = highest.load(std::memory_order_relaxed);
    return most > 0 ? static_cast<std::size_t>(most) : 0;
}
void resetPeak() {
    highest.store(held.load(std::memory_order_relaxed), std::memory_order_relaxed);
}
} // namespace heap

// The replacements. glibc documents that a program replacing malloc must replace all of these,
// so that no block is made by one allocator and freed by another.
extern "C" {

void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    counted(p);
    return p;
}

void free(void* p) {
    // The size can be read only while the block is still allocated, so this comes before the free.
    released(p);
    __libc_free(p);
}

void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    counted(p);
    return p;
}

void* realloc(void* p, std::size_t size) {
    if (!p)
        return malloc(size);
    if (size == 0) {
        free(p);
        return nullptr;
    }
    // Read beforehand because p is no longer valid after a successful call.
    const auto before = static_cast<long long>(malloc_usable_size(p));
    void* q = __libc_realloc(p, size);
    // On failure the old block lives on and the total stays unchanged. Subtracting first makes
    // growth from 100 to 150 bytes peak at 150, not 250.
    if (q) {
        held.fetch_sub(before, std::memory_order_relaxed);
        counted(q);
    }
    return q;
}

void* reallocarray(void* p, std::size_t count, std::size_t size) {
    std::size_t total = 0;
    // An overflowing product fails here and leaves p untouched.
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, total);
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    counted(p);
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    // The alignment must be a power of two: 24 & 23 is 16, so 24 is refused. Errors are returned,
    // and out is written only on success.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size) {
    return memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(std::size_t size) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    return memalign(page, (size + page - 1) / page * page);
}

} // extern "C"
