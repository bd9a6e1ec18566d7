// Font files a program ships: their family names, and the errors for paths that hold no font.
#include "platform/FontFiles.h"
#include "platform/Canvas.h"
#include "platform/FontResolver.h"
#include "platform/SysUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a temporary directory of its own, puts one kind of file system entry in it and
// passes the path to AddFontFile. On success the returned family name must work in a TFont and on
// a canvas; on failure the exception's message must name the path and the reason. The failure
// helper turns the exception into text for those searches, and TearDown removes the directory
// whatever the test left in it.
class FontFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's with the name it picked, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/fontfiles.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The error_code overloads report problems without throwing, so a cleanup that fails does
        // not fail the test.
        std::error_code ignored;
        // Owner rights come first, because remove_all cannot list or empty a directory that lacks
        // them.
        fs::permissions(dir, fs::perms::owner_all, ignored);
        fs::remove_all(dir, ignored);
    }
    // The message of the exception AddFontFile(path) throws, or empty when it throws none.
    template <typename E> std::string failure(const std::string& path) {
        // An exception that is not an E passes through and fails the test. When nothing is thrown,
        // the empty result makes the callers' searches fail.
        try {
            AddFontFile(path);
        } catch (const E& e) {
            return AnsiToUtf8(e.Message);
        }
        return {};
    }
    std::string dir;
};

TEST_F(FontFilesTest, AShippedFileGivesItsFamilyAndTheFaceDrawsFromIt) {
    const std::string path = dir + "/shipped.ttf";
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", path);
    const AnsiString name = AddFontFile(path);
    // The name comes from inside the font, not from the file name "shipped.ttf".
    EXPECT_EQ(name, AnsiString("DejaVu Sans Mono"));
    EXPECT_EQ(AddFontFile(path), name); // again: the same, and cheap
    TFont f;
    f.Name = name;
    EXPECT_EQ(ResolveFace(f).family, "DejaVu Sans Mono");
    TCanvas canvas(nullptr);
    canvas.Font->Name = name;
    // A fixed-pitch face: every character as wide as the next.
    EXPECT_EQ(canvas.TextWidth("iiii"), canvas.TextWidth("WWWW"));
}

TEST_F(FontFilesTest, AMissingFileIsNamedInTheError) {
    const std::string message = failure<EFOpenError>(dir + "/none.ttf");
    EXPECT_NE(message.find(dir + "/none.ttf"), std::string::npos) << message;
    EXPECT_NE(message.find("does not exist"), std::string::npos) << message;
}

TEST_F(FontFilesTest, ADirectoryIsNoFontFile) {
    // On Linux a directory can be opened for reading, so a successful open would not be enough to
    // tell it from a file.
    const std::string message = failure<EFOpenError>(dir);
    EXPECT_NE(message.find(dir), std::string::npos) << message;
    EXPECT_NE(message.find("directory"), std::string::npos) << message;
}

TEST_F(FontFilesTest, AFifoIsRefusedWithoutWaitingForAWriter) {
    const std::string path = dir + "/pipe.ttf";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // does here, so a plain open would hang the test.
    const std::string message = failure<EFOpenError>(path);
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
}

TEST_F(FontFilesTest, AnUnreadableFileIsNamedInTheError) {
    if (geteuid() == 0)
        GTEST_SKIP() << "every file is readable to root";
    const std::string path = dir + "/locked.ttf";
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", path);
    // TearDown can still delete this file, since removal depends on the rights of the directory
    // and not on those of the file.
    fs::permissions(path, fs::perms::none);
    const std::string message = failure<EFOpenError>(path);
    EXPECT_NE(message.find("cannot read font file " + path), std::string::npos) << message;
}

TEST_F(FontFilesTest, AFileThatIsNoFontIsNamedInTheError) {
    const std::string path = dir + "/notes.ttf";
    std::ofstream(path) << "these are not the glyphs you are looking for\n";
    // This file exists and can be read, and just its content is wrong, so the test accepts the
    // general Exception instead of insisting on EFOpenError.
    const std::string message = failure<Exception>(path);
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("not a font file"), std::string::npos) << message;
}

} // namespace
