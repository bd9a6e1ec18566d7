// Counted Shift-JIS text: 1-based byte positions, total accessors, and the character
// structure that ByteType reports.
#include "platform/AnsiString.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Pins the edges of AnsiString's byte operations and then of ByteType, which tells whether a byte
// is single, lead or trail. Table cases fix answers by hand; larger texts are checked against
// naiveByteTypes, a plain scan from the first byte. Several tests query one string repeatedly or
// edit it between queries, because ByteType remembers earlier positions and a remembered answer
// must not change the result.
struct SubStringCase {
    const char* text;
    int pos, count;
    const char* expected;
};

// The range is laid out first and then clipped to the text, so positions before 1 still use up the
// count: pos -1 with count 4 covers -1, 0, 1, 2 and gives "ab". With pos 1 and the largest int,
// pos + count does not fit in an int, so the end can't be found by plain addition.
TEST(AnsiStringTest, SubStringTakesBytesFromOneBasedPositions) {
    const SubStringCase cases[] = {
        {"abcdef", 1, 3, "abc"},       {"abcdef", 2, 2, "bc"}, {"abcdef", 6, 1, "f"},
        {"abcdef", 5, 10, "ef"},       {"abcdef", 7, 1, ""},   {"abcdef", 100, 5, ""},
        {"abcdef", 3, 0, ""},          {"abcdef", 3, -4, ""},  {"abcdef", 0, 3, "ab"},
        {"abcdef", -1, 4, "ab"},       {"abcdef", -5, 3, ""},  {"", 1, 1, ""},
        {"abc", 1, 2147483647, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiString(c.text).SubString(c.pos, c.count).str(), c.expected)
            << c.text << " pos " << c.pos << " count " << c.count;
}

// Zero can mean not found because positions start at 1. An empty search text also gives 0, not 1.
TEST(AnsiStringTest, PosFindsFirstOccurrenceOrZero) {
    const AnsiString s("ab>cd>");
    EXPECT_EQ(s.Pos(">"), 3);
    EXPECT_EQ(s.Pos("cd>"), 4);
    EXPECT_EQ(s.Pos("ab>cd>"), 1);
    EXPECT_EQ(s.Pos("x"), 0);
    EXPECT_EQ(s.Pos(""), 0);
    EXPECT_EQ(AnsiString().Pos(">"), 0);
    EXPECT_EQ(s.Pos("ab>cd>e"), 0);
}

struct DeleteCase {
    const char* text;
    int index, count;
    const char* expected;
};

// Unlike SubString, an index below 1 is not clipped but makes the call do nothing: index 0 with
// count 2 leaves "abcdef". A count past the end is clipped, so 4 with 99 leaves "abc".
TEST(AnsiStringTest, DeleteRemovesOnlyInsideTheText) {
    const DeleteCase cases[] = {
        {"abcdef", 1, 2, "cdef"},    {"abcdef", 3, 2, "abef"},
        {"abcdef", 6, 1, "abcde"},   {"abcdef", 4, 99, "abc"},
        {"abcdef", 7, 1, "abcdef"},  {"abcdef", 0, 2, "abcdef"},
        {"abcdef", -3, 5, "abcdef"}, {"abcdef", 2, 0, "abcdef"},
        {"abcdef", 2, -1, "abcdef"}, {"", 1, 1, ""},
    };
    for (const auto& c : cases) {
        AnsiString s(c.text);
        s.Delete(c.index, c.count);
        EXPECT_EQ(s.str(), c.expected) << c.text << " index " << c.index << " count " << c.count;
    }
}

TEST(AnsiStringTest, IndexingOutsideGivesZero) {
    const AnsiString s("ab");
    EXPECT_EQ(s[1], 'a');
    EXPECT_EQ(s[2], 'b');
    EXPECT_EQ(s[0], '\0');
    EXPECT_EQ(s[3], '\0');
    EXPECT_EQ(s[-7], '\0');
}

// What ByteType must answer, computed the slow way: a walk from the first byte.
std::vector<TMbcsByteType> naiveByteTypes(const std::string& bytes) {
    std::vector<TMbcsByteType> types(bytes.size());
    // A lead byte claims the next byte whatever its value, so 82 82 82 gives lead, trail, lead.
    // The step of 2 may pass the end when the last byte is a lead; the loop then stops, and only
    // the trail write needs a bounds check.
    for (std::size_t i = 0; i < bytes.size();) {
        if (IsLeadByte(static_cast<unsigned char>(bytes[i]))) {
            types[i] = mbLeadByte;
            if (i + 1 < bytes.size())
                types[i + 1] = mbTrailByte;
            i += 2;
        } else {
            types[i++] = mbSingleByte;
        }
    }
    return types;
}

struct ByteTypeCase {
    const char* name;
    std::string bytes;
    std::vector<TMbcsByteType> expected;
};

// Whether a byte in the lead range is a lead or a trail depends on the run before it, so runs of
// even and odd length both appear.
TEST(ByteTypeTest, JudgesEachByteFromTheStart) {
    const auto S = mbSingleByte, L = mbLeadByte, T = mbTrailByte;
    const ByteTypeCase cases[] = {
        {"ascii", "ab", {S, S}},
        {"one character", "\x82\xA0", {L, T}},
        {"trail in lead range", "\x82\x82\x82", {L, T, L}},
        {"lead at the end", "a\x82", {S, L}},
        {"lone lead before ascii",
         "\x82"
         "a"
         "b",
         {L, T, S}},
        {"trail value is not checked", std::string("\x81\x00a", 3), {L, T, S}},
        {"half-width kana are single", "\xB1\xB2", {S, S}},
        {"0x80 0xA0 0xFD 0xFF are single", "\x80\xA0\xFD\xFF", {S, S, S, S}},
        {"range ends", "\x81\x40\x9F\x40\xE0\x40\xFC\x40", {L, T, L, T, L, T, L, T}},
        {"run of four lead-range bytes", "a\x88\x88\x88\x88", {S, L, T, L, T}},
        {"run of five lead-range bytes", "a\x88\x88\x88\x88\x88", {S, L, T, L, T, L}},
    };
    for (const auto& c : cases) {
        const AnsiString s(c.bytes);
        // Guards the table itself: a list of the wrong length would make the lookups below read
        // past its end.
        ASSERT_EQ(c.expected.size(), c.bytes.size()) << c.name;
        // Back to front first, so that the backward path answers before the cache has seen
        // the text, then front to back.
        for (int i = s.Length(); i >= 1; --i)
            EXPECT_EQ(ByteType(s, i), c.expected[static_cast<std::size_t>(i - 1)])
                << c.name << " at " << i << " (backward)";
        for (int i = 1; i <= s.Length(); ++i)
            EXPECT_EQ(ByteType(s, i), c.expected[static_cast<std::size_t>(i - 1)])
                << c.name << " at " << i << " (forward)";
    }
}

TEST(ByteTypeTest, PositionsOutsideAreSingleBytes) {
    const AnsiString s("\x82\xA0");
    EXPECT_EQ(ByteType(s, 0), mbSingleByte);
    EXPECT_EQ(ByteType(s, 3), mbSingleByte);
    EXPECT_EQ(ByteType(AnsiString(), 1), mbSingleByte);
}

// Random bytes weighted towards the lead ranges, so that long ambiguous runs occur.
std::string randomShiftJisLike(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> kind(0, 9), any(0, 255), lead(0x81, 0x9F);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(kind(rng) < 6 ? lead(rng) : any(rng));
    return s;
}

TEST(ByteTypeTest, AgreesWithScanFromTheStartInForwardAndRandomOrder) {
    const std::string bytes = randomShiftJisLike(100 * 1024, 12345);
    const std::vector<TMbcsByteType> expected = naiveByteTypes(bytes);
    const AnsiString s(bytes);

    // Stops at the first mismatch, since one wrong pairing can shift the answers for the whole run
    // after it.
    for (int i = 1; i <= s.Length(); ++i)
        ASSERT_EQ(ByteType(s, i), expected[static_cast<std::size_t>(i - 1)]) << "forward " << i;

    std::mt19937 rng(99);
    std::uniform_int_distribution<int> pos(1, s.Length());
    // The jumps go backwards as well as forwards, on a string the loop above has already walked to
    // its end.
    for (int k = 0; k < 20000; ++k) {
        const int i = pos(rng);
        ASSERT_EQ(ByteType(s, i), expected[static_cast<std::size_t>(i - 1)]) << "random " << i;
    }
}

TEST(ByteTypeTest, StaysExactAfterDeleteAndAppend) {
    // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
    // last escape.
    AnsiString s("\x88\x88\x88"
                 "a");
    EXPECT_EQ(ByteType(s, 3), mbLeadByte); // caches position 3 as a character start
    // Dropping one byte flips the pairing of the run, so what was learned before the edit can't
    // answer for the text after it.
    s.Delete(1, 1);                        // now 88 88 'a': position 3 is a single byte
    EXPECT_EQ(ByteType(s, 1), mbLeadByte);
    EXPECT_EQ(ByteType(s, 2), mbTrailByte);
    EXPECT_EQ(ByteType(s, 3), mbSingleByte);

    // The final 88 is a lead without a trail until the append, which makes 40 its trail. The text
    // a 88 40 88 88 then reads single, lead, trail, lead, trail.
    AnsiString t("a\x88");
    EXPECT_EQ(ByteType(t, 2), mbLeadByte);
    t += AnsiString("\x40\x88\x88");
    const std::vector<TMbcsByteType> expected = naiveByteTypes(t.str());
    for (int i = 1; i <= t.Length(); ++i)
        EXPECT_EQ(ByteType(t, i), expected[static_cast<std::size_t>(i - 1)]) << i;
}

TEST(ByteTypeTest, ForwardWalkOverLargeTextIsLinear) {
    // Ten megabytes of two-byte characters whose trail bytes are also lead-range bytes: a
    // scan from the start, or back over the run, per call would take hours.
    std::string bytes;
    bytes.reserve(10 * 1024 * 1024);
    while (bytes.size() < 10 * 1024 * 1024)
        bytes += "\x82\x9F";
    const AnsiString s(bytes);
    int leads = 0;
    for (int i = 1; i <= s.Length(); ++i)
        leads += ByteType(s, i) == mbLeadByte;
    // Each pair has exactly one lead, so half the bytes must be leads. No clock is read: a slow
    // walk shows as a test that hardly ends.
    EXPECT_EQ(leads, s.Length() / 2);
}

} // namespace
