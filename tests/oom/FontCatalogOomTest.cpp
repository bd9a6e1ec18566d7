// The fonts' catalog, made anew once a font file is added, running out of memory part way: it
// is not kept half made, and its next use finds every family it would have found.
#include "FailingAllocator.h"

#include "platform/FontCatalog.h"

#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char* AddedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The families the catalog knows, as fontconfig sorts every installed font for a name it has
// no font of: a catalog that lacks some lacks them here.
std::vector<std::string> everyFamily() {
    return SortedFamilies("no such family", FaceSlant::Upright, "");
}

TEST(FontCatalogOomTest, ACatalogThatRunsOutOfMemoryBeingMadeIsMadeWholeAtItsNextUse) {
    ASSERT_FALSE(AddCatalogFile(AddedFont).empty());
    const std::vector<std::string> expected = everyFamily();
    ASSERT_GT(expected.size(), 1u);
    // Every installed font makes a few strings: failing one allocation in every so many still
    // fails in the middle of the catalog many times over.
    const std::int64_t failures = ForEachAllocationFailure(
        [&](AllocationFailure& f) {
            // Adding a file drops the catalog: the next use makes it anew.
            AddCatalogFile(AddedFont);
            try {
                f.during([] { everyFamily(); });
            } catch (const std::bad_alloc&) {
            }
            ASSERT_EQ(everyFamily(), expected);
        },
        97);
    EXPECT_GT(failures, 3);
}

} // namespace
