// Writing a file whole or not at all: what the name holds afterwards, whatever it held before,
// and that nothing is left behind when the write fails.
#include "tools/FileReplacement.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of its own for each case, removed afterwards.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "replace-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The names in folder, hidden ones included, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ReplaceCase {
    const char* name;
    // Makes what the folder holds before and returns the path to write.
    std::function<fs::path(const fs::path& folder)> before;
    const char* reason; // "" when the write succeeds
    // The names the folder holds afterwards.
    std::vector<std::string> after;
};

const std::string bytes = "the new bytes";

const ReplaceCase replaceCases[] = {
    {"a new name", [](const fs::path& d) { return d / "a.png"; }, "", {"a.png"}},
    {"an old file",
     [](const fs::path& d) {
         writeText(d / "a.png", "an old picture that is longer than the new one");
         return d / "a.png";
     },
     "",
     {"a.png"}},
    {"a symbolic link to a file",
     [](const fs::path& d) {
         writeText(d / "victim", "victim");
         fs::create_symlink(d / "victim", d / "a.png");
         return d / "a.png";
     },
     "",
     {"a.png", "victim"}},
    {"a symbolic link to nothing",
     [](const fs::path& d) {
         fs::create_symlink(d / "elsewhere" / "b.png", d / "a.png");
         return d / "a.png";
     },
     "",
     {"a.png"}},
    {"a name as long as a name may be",
     [](const fs::path& d) { return d / (std::string(251, 'n') + ".png"); },
     "",
     {std::string(251, 'n') + ".png"}},
    {"a folder",
     [](const fs::path& d) {
         fs::create_directory(d / "a.png");
         return d / "a.png";
     },
     "Is a directory",
     {"a.png"}},
    {"a folder that does not exist",
     [](const fs::path& d) { return d / "missing" / "a.png"; },
     "No such file or directory",
     {}},
};

class Replace : public ::testing::TestWithParam<int> {};

TEST_P(Replace, TheNameHoldsTheWholeFileOrWhatItHeld) {
    const ReplaceCase& c = replaceCases[GetParam()];
    Folder folder;
    const fs::path path = c.before(folder.path());
    const fs::file_status old = fs::symlink_status(path);
    EXPECT_EQ(replaceFile(path.string(), bytes.data(), bytes.size()), c.reason) << c.name;
    // No hidden file is left, whether the write succeeded or not.
    EXPECT_EQ(namesIn(folder.path()), c.after) << c.name;
    if (*c.reason) {
        EXPECT_EQ(fs::symlink_status(path).type(), old.type()) << c.name;
        return;
    }
    EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular) << c.name;
    EXPECT_EQ(contentsOf(path), bytes) << c.name;
    if (fs::exists(folder.path() / "victim")) {
        EXPECT_EQ(contentsOf(folder.path() / "victim"), "victim") << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, Replace,
                         ::testing::Range(0, static_cast<int>(std::size(replaceCases))));

// A limit on the size of the files this process writes, as a nearly full disk sets one: the
// kernel refuses the bytes past it (EFBIG), with SIGXFSZ ignored so that it does not end the
// process. Restored when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        const rlimit limit{bytes, before_.rlim_max};
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit before_{};
    bool set_ = false;
    void (*handler_)(int) = nullptr;
};

TEST(ReplaceFailure, AWriteCutShortLeavesNoFileAndSaysWhy) {
    Folder folder;
    const fs::path path = folder.path() / "a.png";
    const std::string large(10000, 'x');
    std::string reason;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.set());
        reason = replaceFile(path.string(), large.data(), large.size());
    }
    EXPECT_EQ(reason, "File too large");
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST(ReplaceFailure, AWriteCutShortLeavesTheOldFileWhole) {
    Folder folder;
    const fs::path path = folder.path() / "a.png";
    writeText(path, "the old picture");
    const std::string large(10000, 'x');
    std::string reason;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.set());
        reason = replaceFile(path.string(), large.data(), large.size());
    }
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(contentsOf(path), "the old picture");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"a.png"});
}

} // namespace
