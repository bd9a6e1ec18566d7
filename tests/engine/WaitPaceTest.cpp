// The pace of timed waits: a wait's deadline follows from the one before while playback keeps
// up, starts again from the moment the wait begins once playback has fallen behind or after a
// restart, and is never pulled earlier to make up for lost time.
#include "engine/WaitPace.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

struct PaceStep {
    bool restart;         // Restart() before this wait
    long long beginsAtUs; // when the wait begins, from the start
    int lengthMs;         // its length
    long long deadlineUs; // the deadline it must get
};

TEST(WaitPaceTest, DeadlinesFollowThePaceWhilePlaybackKeepsUp) {
    const PaceStep steps[] = {
        {false, 0, 60, 60000},       // the first wait is measured from its start
        {false, 60300, 60, 120000},  // begun late by drawing: still one length after the last
        {false, 119900, 60, 180000}, // begun early: the same
        {false, 180000, 60, 240000}, // begun on the deadline
        {false, 245000, 20, 260000}, // a faster speed keeps the pace as well
        {false, 330000, 60, 390000}, // behind (260 + 60 < 330): again from when it began
        {false, 391000, 60, 450000},
        {true, 450000, 60, 510000}, // after a restart, from when it begins
        {true, 700000, 60, 760000},
        {false, 2000000, 100, 2100000}, // long behind: never hurried to catch up
        {false, 2100050, 100, 2200000},
    };
    const TSteadyTime start = SteadyNow();
    TWaitPace pace;
    int i = 0;
    for (const PaceStep& s : steps) {
        SCOPED_TRACE(i++);
        if (s.restart)
            pace.Restart();
        const TSteadyTime deadline =
            pace.Next(start + microseconds(s.beginsAtUs), milliseconds(s.lengthMs));
        EXPECT_EQ(std::chrono::duration_cast<microseconds>(deadline - start).count(), s.deadlineUs);
    }
}

} // namespace
