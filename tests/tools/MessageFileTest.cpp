// How the bytes of a message file become the message: the encoding guess and the line joining.
#include "tools/MessageFile.h"
#include "platform/SysUtils.h"
#include "tools/Renderer.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Feeds raw bytes to the message decoder and checks what comes back: the text with its lines
// joined by '#', the encoding that was settled on, and the way back from a byte of the text to a
// line and column of the file. Most tests are a table and a loop, with the case name in each
// failure so that one broken row does not hide the next. The per-line decoder, the kept bad bytes
// and the errors follow on their own. The last tests go through readMessageFile with real paths,
// where size limits and system errors come in.
struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

// Several refused rows have lead and continuation bytes in the right pattern, so a check of the
// pattern alone would pass them. C0 AF works out to 2F, a plain slash that must be written in one
// byte; ED A0 80 gives the surrogate U+D800; F4 90 80 80 gives U+110000, one past the last code
// point.
TEST(MessageFile, RecognisesUtf8Strictly) {
    const Utf8Case cases[] = {
        {"empty", "", true},
        {"ascii", "abc<KEY>#def", true},
        {"two-byte", "\xC3\xA9", true},
        {"three-byte", "\xE3\x81\x82", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"cut at the end", "\xE3\x81", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lone continuation", "\x80", false},
        {"Shift-JIS a", "\x82\xA0", false},
        {"Shift-JIS triangle", "\x81\xA5", false},
    };
    for (const Utf8Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
}

// The expected message is compared byte for byte in the encoding of the input, since joining
// converts nothing.
struct JoinCase {
    const char* name;
    std::string bytes;
    std::string message; // Shift-JIS
};

// A line break between two lines becomes '#', a break at the very end adds nothing, and an empty
// line becomes one space. So "abc", an empty line and "def" give "abc# #def", and a lone line
// break is one empty line, hence " ", while an empty file has no line at all and gives "".
TEST(MessageFile, JoinsLinesLikeTheMemo) {
    const JoinCase cases[] = {
        {"empty file", "", ""},
        {"one line", "abc", "abc"},
        {"final line break adds nothing", "abc\n", "abc"},
        {"empty line is a space", "abc\n\ndef\n", "abc# #def"},
        {"only a line break", "\n", " "},
        {"CRLF", "a\r\nb\r\n", "a#b"},
        {"hash kept", "a#b\nc", "a#b#c"},
        {"UTF-8 stays UTF-8", "\xE3\x81\x82\n\xE2\x80\xA6", "\xE3\x81\x82#\xE2\x80\xA6"},
        {"byte order mark dropped",
         "\xEF\xBB\xBF"
         "a",
         "a"},
        {"Shift-JIS kept as it is", "\x82\xA0\r\n\x81\xA5", "\x82\xA0#\x81\xA5"},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(decodeMessage(c.bytes, MessageEncoding::Auto, "m.txt").text.str(), c.message)
            << c.name;
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    MessageEncoding encoding;
    MessageEncoding readAs;
    std::string message;                     // in the encoding it was read in
    std::vector<std::pair<int, int>> unheld; // line and column of each character with no
                                             // Shift-JIS form
};

// The guess takes UTF-8 whenever the bytes are valid as such, even if Shift-JIS was meant: CA B2
// is one UTF-8 character but two half-width kana, so only naming the encoding gets the kana.
// Shift-JIS also keeps EF BB BF, which is dropped as a byte order mark when read as UTF-8.
TEST(MessageFile, ReadsTheEncodingItIsTold) {
    const EncodingCase cases[] = {
        {"guess: UTF-8",
         "\xE3\x81\x82",
         MessageEncoding::Auto,
         MessageEncoding::Utf8,
         "\xE3\x81\x82",
         {}},
        {"guess: Shift-JIS",
         "\x82\xA0",
         MessageEncoding::Auto,
         MessageEncoding::ShiftJis,
         "\x82\xA0",
         {}},
        {"guess: Shift-JIS kana that are valid UTF-8",
         "\xCA\xB2",
         MessageEncoding::Auto,
         MessageEncoding::Utf8,
         "\xCA\xB2",
         {{1, 1}}},
        {"told: Shift-JIS kana",
         "\xCA\xB2",
         MessageEncoding::ShiftJis,
         MessageEncoding::ShiftJis,
         "\xCA\xB2",
         {}},
        {"told: UTF-8",
         "a\xC3\xA9\nb\r\n\xF0\x9F\x98\x80x\xE2\x80\xA6",
         MessageEncoding::Utf8,
         MessageEncoding::Utf8,
         "a\xC3\xA9#b#\xF0\x9F\x98\x80x\xE2\x80\xA6",
         {{1, 2}, {3, 1}}},
        {"told: ASCII as Shift-JIS",
         "abc",
         MessageEncoding::ShiftJis,
         MessageEncoding::ShiftJis,
         "abc",
         {}},
        {"Shift-JIS keeps a byte order mark as its bytes",
         "\xEF\xBB\xBF",
         MessageEncoding::ShiftJis,
         MessageEncoding::ShiftJis,
         "\xEF\xBB\xBF",
         {}},
    };
    for (const EncodingCase& c : cases) {
        const DecodedMessage m = decodeMessage(c.bytes, c.encoding, "m.txt");
        EXPECT_EQ(m.text.str(), c.message) << c.name;
        EXPECT_EQ(m.readAs, c.readAs) << c.name;
        // Reduced to pairs so that whole lists compare, order included. In the "told: UTF-8" row
        // the accent at 1,2 and the emoji at 3,1 are listed, but not the ellipsis, which Shift-JIS
        // can hold.
        std::vector<std::pair<int, int>> places;
        for (const UnheldCharacter& u : m.unheld)
            places.emplace_back(u.line, u.column);
        EXPECT_EQ(places, c.unheld) << c.name;
    }
}

// Columns count characters, not bytes: after the line break C3 A9 is one character in column 1, so
// the FF behind it stands in column 2. A character cut short is placed where it begins.
TEST(MessageFile, NotUtf8WhenToldUtf8NamesTheFirstBadPlace) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x82\xA0", "line 1, column 1"},
        {"ab\n\xC3\xA9\xFF", "line 2, column 2"},
        {"\xE3\x81", "line 1, column 1"},
    };
    for (const auto& [bytes, place] : cases) {
        try {
            decodeMessage(bytes, MessageEncoding::Utf8, "m.txt");
            // Reached only if nothing was thrown. ADD_FAILURE, unlike FAIL, does not leave the
            // test, so the remaining cases still run.
            ADD_FAILURE() << place << ": accepted";
        } catch (const RenderError& e) {
            EXPECT_EQ(std::string(e.what()), "message file 'm.txt' is not UTF-8 at " + place);
        }
    }
}

// Positions count bytes of the joined message from 1, not bytes of the file.
struct PlaceCase {
    const char* name;
    std::string bytes;
    std::vector<std::pair<int, SourcePlace>> places; // message position, line and column
};

TEST(MessageFile, PlacesEveryByteOnItsLineAndColumn) {
    const PlaceCase cases[] = {
        {"two lines", "ab\ncd", {{1, {1, 1}}, {2, {1, 2}}, {3, {1, 3}}, {4, {2, 1}}, {5, {2, 2}}}},
        {"the space of an empty line is no column",
         "a\n\nb",
         {{3, {2, 1}}, {4, {2, 1}}, {5, {3, 1}}}},
        {"columns count UTF-8 characters", "\xC3\xA9x\xE3\x81\x82y", {{3, {1, 2}}, {7, {1, 4}}}},
        {"a byte order mark is no column", "\xEF\xBB\xBFx\ny", {{1, {1, 1}}, {3, {2, 1}}}},
        {"columns count Shift-JIS characters", "\x82\xA0x\r\n\x82\xA0", {{3, {1, 2}}, {5, {2, 1}}}},
        {"CRLF", "a\r\nb", {{3, {2, 1}}}},
    };
    for (const PlaceCase& c : cases) {
        const DecodedMessage m = decodeMessage(c.bytes, MessageEncoding::Auto, "m.txt");
        std::vector<int> positions;
        std::vector<SourcePlace> expected;
        for (const auto& [position, place] : c.places) {
            positions.push_back(position);
            expected.push_back(place);
        }
        // The encoding is needed to count columns: the same bytes make a different number of
        // characters in UTF-8 and in Shift-JIS.
        const std::vector<SourcePlace> places = m.source.placesOf(m.text, m.encoding(), positions);
        // Must stop the test here, as the loop below uses the index of one list in the other.
        ASSERT_EQ(places.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].line, expected[i].line) << c.name << ", position " << positions[i];
            EXPECT_EQ(places[i].column, expected[i].column)
                << c.name << ", position " << positions[i];
        }
    }
}

TEST(MessageFile, EachLineAMessageOfItsOwn) {
    const std::vector<DecodedMessage> messages =
        decodeMessagePerLine("a\n\nb<KEY>\xC3\xA9\r\n", MessageEncoding::Auto, "m.txt");
    ASSERT_EQ(messages.size(), 2u); // the empty line is no message
    EXPECT_EQ(messages[0].text.str(), "a");
    EXPECT_EQ(messages[1].text.str(), "b<KEY>\xC3\xA9");
    EXPECT_EQ(messages[1].readAs, MessageEncoding::Utf8);
    const std::vector<SourcePlace> places =
        messages[1].source.placesOf(messages[1].text, teUtf8, {1, 7});
    EXPECT_EQ(places, (std::vector<SourcePlace>{{3, 1}, {3, 7}}));
    ASSERT_EQ(messages[1].unheld.size(), 1u);
    EXPECT_EQ(messages[1].unheld[0].line, 3);
    EXPECT_EQ(messages[1].unheld[0].column, 7);
}

// Keep matters only where UTF-8 was asked for: the FF stays in the text as it is, where the
// default is to throw.
TEST(MessageFile, BytesThatAreNoUtf8CanBeKeptForTheChecker) {
    const DecodedMessage m =
        decodeMessage("a\xFF\nb", MessageEncoding::Utf8, "m.txt", MalformedUtf8::Keep);
    EXPECT_EQ(m.text.str(), "a\xFF#b");
    EXPECT_EQ(m.readAs, MessageEncoding::Utf8);
    EXPECT_THROW(decodeMessage("a\xFF", MessageEncoding::Utf8, "m.txt"), RenderError);
    // The guess never reads such bytes as UTF-8.
    EXPECT_EQ(decodeMessage("a\xFF", MessageEncoding::Auto, "m.txt", MalformedUtf8::Keep).readAs,
              MessageEncoding::ShiftJis);
}

TEST(MessageFile, ReadsUpToTheLimitAndRefusesMore) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("limit.txt").toStdString();
    {
        // The block closes the stream, so all the bytes are in the file before it is read.
        std::ofstream out(path, std::ios::binary);
        out << std::string(MaxMessageFileBytes, 'a');
    }
    EXPECT_EQ(readMessageFile(path).text.Length(), static_cast<int>(MaxMessageFileBytes));
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << 'a';
    }
    EXPECT_THROW(readMessageFile(path), UsageError);
    // This device never ends, so the refusal has to come while reading, not after the end is
    // found.
    EXPECT_THROW(readMessageFile("/dev/zero"), UsageError);
}

TEST(MessageFile, MissingFileNamesTheFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("nothing-here.txt").toStdString();
    try {
        readMessageFile(path);
        FAIL() << "no error";
    } catch (const RenderError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
    }
}

// On Linux a directory can be opened for reading and fails only at the read, so a successful open
// does not prove that there is a file.
TEST(MessageFile, DirectoryIsRefused) {
    QTemporaryDir dir;
    EXPECT_THROW(readMessageFile(dir.path().toStdString()), RenderError);
}

TEST(MessageFile, ReadsTheSample) {
    const AnsiString message = readMessageFile(MSGRENDER_SAMPLE).text;
    // Six lines joined by five '#'; the fourth is a single space.
    int hashes = 0;
    for (char c : message.str())
        hashes += c == '#' ? 1 : 0;
    EXPECT_EQ(hashes, 5);
    EXPECT_NE(message.str().find("<KEY># #"), std::string::npos);
    EXPECT_EQ(message.str().substr(0, 4), "<+2>");
    // The ellipsis takes three bytes in UTF-8. As the text ends with it, the end of the file has
    // added no '#'.
    EXPECT_EQ(message.str().substr(message.str().size() - 3), "\xE2\x80\xA6"); // the ellipsis
}

} // namespace
