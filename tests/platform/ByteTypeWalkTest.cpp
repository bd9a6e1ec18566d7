// ByteType answers from the start of the text, whatever order it is asked in, although it
// remembers the last character start it found and judges from there: walked forward, backward,
// in strides and at random, over byte strings where the pairing of lead and trail bytes is easy
// to get wrong: 0x5C and other ASCII-looking trail bytes, runs of lead-range bytes, and a lead
// byte cut off by the end of the text.
#include "platform/AnsiString.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// The classification by its definition: pair the lead bytes from the first byte on.
std::vector<TMbcsByteType> fromTheStart(const std::string& bytes) {
    std::vector<TMbcsByteType> types;
    for (std::size_t i = 0; i < bytes.size();) {
        if (IsLeadByte(static_cast<unsigned char>(bytes[i]))) {
            types.push_back(mbLeadByte);
            if (i + 1 < bytes.size())
                types.push_back(mbTrailByte);
            i += 2;
        } else {
            types.push_back(mbSingleByte);
            ++i;
        }
    }
    return types;
}

const std::vector<std::string>& trickyTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t = {
            "",
            "a",
            "\x81",                         // a lead byte cut off by the end
            "a\x81",                        // the same after a single byte
            "\x95\x5C",                     // 0x5C trail byte: "表"
            "\x95\x5C\x5C",                 // a trail 0x5C, then a real backslash
            "\\\x95\x5C\\<",                // backslashes around one
            "\x81\x81\x81",                 // lead-range bytes pairing up, one left over
            "\x81\x81\x81\x81\x40",         // an even run before a single byte
            "\xE0\x40\xFC\xFC\xFC",         // high lead bytes, a cut at the end
            "\xA0\xB1\xDF\x81\x40",         // half-width kana are single bytes
            "<\x81>#\x82\xA0<B>",           // a lead byte whose trail is '>'
            "\x88\x9F\x88\xE0\x9F\x40\x41", // trail bytes inside the lead ranges
        };
        // A long run of lead-range bytes, past how far the forward step reaches, and a mix.
        t.push_back(std::string(101, '\x89'));
        std::string mixed;
        std::mt19937 random(7);
        const unsigned char pool[] = {0x41, 0x5C, 0x3C, 0x3E, 0x23, 0x81, 0x9F, 0xA0,
                                      0xE0, 0xFC, 0x40, 0x7F, 0x80, 0xFD, 0x88, 0x95};
        for (int i = 0; i < 400; ++i)
            mixed += static_cast<char>(pool[random() % sizeof pool]);
        t.push_back(mixed);
        return t;
    }();
    return texts;
}

// The orders ByteType is asked in, as 1-based positions.
std::vector<std::vector<int>> orders(int length) {
    std::vector<int> forward, backward, strides, random;
    for (int i = 1; i <= length; ++i)
        forward.push_back(i);
    backward.assign(forward.rbegin(), forward.rend());
    for (int step : {3, 17, 40})
        for (int i = 1; i <= length; i += step)
            strides.push_back(i);
    std::mt19937 shuffle(11);
    random = forward;
    random.insert(random.end(), forward.begin(), forward.end());
    std::shuffle(random.begin(), random.end(), shuffle);
    // Outside the text, and back in.
    std::vector<int> edges = {0, length + 1, length, 1, -5, length};
    return {forward, backward, strides, random, edges};
}

TEST(ByteTypeWalkTest, AnyOrderGivesTheClassificationFromTheStart) {
    for (const std::string& bytes : trickyTexts()) {
        const std::vector<TMbcsByteType> expected = fromTheStart(bytes);
        for (const std::vector<int>& order : orders(static_cast<int>(bytes.size()))) {
            const AnsiString text(bytes); // a fresh text: nothing known yet
            for (const int i : order) {
                const TMbcsByteType want = i >= 1 && i <= static_cast<int>(bytes.size())
                                               ? expected[static_cast<std::size_t>(i - 1)]
                                               : mbSingleByte;
                ASSERT_EQ(ByteType(text, i), want)
                    << "text of " << bytes.size() << " bytes, position " << i;
            }
        }
    }
}

} // namespace
