// The look at the system's font rules running out of memory part way: every directory and file it
// opened is closed again, and looking once more gives what it would have given.
#include "FailingAllocator.h"

#include "platform/FontKnownFaces.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The iterator's own descriptor on the directory is counted too, the same in every call, so
// results are only good for comparing with each other.
std::size_t openDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

struct RuleFile {
    std::string name;
    std::string text;
};

struct Case {
    const char* name;
    std::vector<RuleFile> files;
    // The answer SystemRulesLeaveKnownFaces must give for these files.
    bool leaves;
};

TEST(KnownFacesOomTest, RunningOutOfMemoryClosesWhatTheRulesCheckOpened) {
    const Case cases[] = {
        {"rules of other faces only",
         {{"10-yes-antialias.conf", "<fontconfig><!-- antialias --></fontconfig>"},
          {"30-metric-aliases.conf", "<fontconfig><alias><family>A</family></alias></fontconfig>"},
          {"45-latin.conf", "<fontconfig><alias><family>B</family></alias></fontconfig>"}},
         true},
        {"a rule on hinting",
         {{"30-metric-aliases.conf", "<fontconfig><alias><family>A</family></alias></fontconfig>"},
          {"10-hinting.conf", "<fontconfig><edit name=\"autohint\"/></fontconfig>"}},
         false},
    };
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path root =
        fs::temp_directory_path() / ("oom-known-faces-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share root: without this, the first case's 10-yes-antialias.conf and
        // 45-latin.conf would still be there for the second.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const RuleFile& file : c.files)
            std::ofstream(root / file.name) << file.text;
        const std::string directory = root.string();
        // Asked once with no failure armed, before the descriptors are counted, so that anything a
        // first call keeps open belongs to the baseline.
        ASSERT_EQ(SystemRulesLeaveKnownFaces(directory), c.leaves);
        const std::size_t open = openDescriptors();
        const std::int64_t failures = ForEachAllocationFailure([&](AllocationFailure& f) {
            try {
                f.during([&] { SystemRulesLeaveKnownFaces(directory); });
            } catch (const std::bad_alloc&) {
            }
            // Both checks stand outside during(), so their own allocations neither move the
            // countdown nor fail. The descriptors are compared first, before another look can open
            // any.
            ASSERT_EQ(openDescriptors(), open);
            ASSERT_EQ(SystemRulesLeaveKnownFaces(directory), c.leaves);
        });
        // Zero would mean the first run met no failure, so the checks above had tested nothing.
        EXPECT_GT(failures, 0);
    }
    fs::remove_all(root);
}

} // namespace
