#include "FontFiles.h"

#include "FontCatalog.h"
#include "FontKnownFaces.h"
#include "FontSet.h"
#include "FreeTypeFace.h"
#include "SysUtils.h"
#include "TextMetrics.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& text) {
    throw EFOpenError(Utf8ToAnsi(text));
}

// Checks that path names a regular file this process may read, without ever opening anything
// else: opening a FIFO would wait for a writer.
void checkReadableFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            fail("font file " + path + " does not exist");
        fail("cannot read font file " + path + ": " + std::strerror(err));
    }
    if (S_ISDIR(st.st_mode))
        fail("font file " + path + " is a directory, not a file");
    if (!S_ISREG(st.st_mode))
        fail("font file " + path + " is not a regular file");
    // Opened without waiting, and checked again, in case the path changed in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail("cannot read font file " + path + ": " + std::strerror(errno));
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    ::close(fd);
    if (!regular)
        fail("font file " + path + " is not a regular file");
}

} // namespace

AnsiString AddFontFile(const std::string& path) {
    static std::map<std::string, AnsiString> loaded;
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto it = loaded.find(path); it != loaded.end())
        return it->second;

    checkReadableFile(path);
    // FreeType decides what is a font; fontconfig then describes the faces it finds.
    if (!FontFile::open(path, 0))
        throw Exception(Utf8ToAnsi(path + " is not a font file (FreeType cannot read it)"));
    const std::vector<std::string> families = AddCatalogFile(path);
    if (families.empty())
        throw Exception(Utf8ToAnsi(path + " holds no font face that can be used"));
    // Fonts resolved before may now resolve to the new faces, which may take a known family's
    // name.
    ForgetKnownFaces();
    ForgetFontSets();
    ForgetFaces();
    const AnsiString name = Utf8ToAnsi(families.front());
    loaded.emplace(path, name);
    return name;
}
