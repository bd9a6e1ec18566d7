#pragma once
// Allocation failure on demand, for the tests of what lack of memory leaves behind. The test
// binary replaces the global operator new and delete (every form) with ones that take memory
// from malloc, and that can be told to fail the nth allocation made on this thread inside the
// stretches a test marks, the way the heap fails when memory runs out: the throwing forms throw
// std::bad_alloc, the nothrow forms give null. Only that one allocation fails; the ones after it
// succeed again, as they may once a failure has given memory back.
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>

class AllocationFailure {
public:
    // The nth allocation (1: the first) made inside during() fails; 0 fails none.
    explicit AllocationFailure(std::int64_t nth);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // Runs f with the count of allocations going on, and whatever it throws passes through.
    template <class F> void during(F&& f) {
        const Counting counting;
        std::forward<F>(f)();
    }
    // Whether the allocation chosen has failed.
    bool failed() const;

    // Held where a stretch calls back into the test (an event handler), whose own allocations
    // are not what is tested.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        bool counting_;
    };

private:
    struct Counting {
        Counting();
        ~Counting();
        Counting(const Counting&) = delete;
        Counting& operator=(const Counting&) = delete;
    };
};

// Runs scenario(failure) for n = 1, 2, 3 ... with the nth allocation inside the failure's
// stretches failing, until a run passes where none failed; returns how many runs failed one.
// With a step, only every step-th allocation is failed (n = 1, 1 + step, ...), for a stretch
// too long to fail at every one. Stops early at the first fatal test failure, or after limit
// runs.
template <class Scenario>
std::int64_t ForEachAllocationFailure(Scenario&& scenario, std::int64_t step = 1,
                                      std::int64_t limit = 200000) {
    std::int64_t runs = 0;
    for (std::int64_t n = 1; runs < limit; n += step, ++runs) {
        AllocationFailure failure(n);
        scenario(failure);
        if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "with allocation " << n << " failing";
            return runs + 1;
        }
        if (!failure.failed())
            return runs;
    }
    return limit;
}
