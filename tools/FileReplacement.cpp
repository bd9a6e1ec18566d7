#include "tools/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// At most this many bytes of the final name go into the hidden name, so that the hidden name
// stays within the 255 bytes a name may have wherever the final name does.
constexpr std::size_t MaxKeptNameBytes = 200;

// A name taken by a file left by a killed run (the same process id, reused) is skipped; this
// many such names in a row mean something else is wrong.
constexpr int MaxNameAttempts = 1000;

std::string reasonOf(int error) {
    return std::strerror(error);
}

// The hidden name for attempt in path's folder: ".NAME.PID-ATTEMPT.tmp".
std::string hiddenNameFor(const std::string& path, int attempt) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name =
        (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, MaxKeptNameBytes);
    return folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
           ".tmp";
}

// Opens a new file of a hidden name beside path; -1 with errno set when none can be made.
int openHidden(const std::string& path, std::string& hidden) {
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        hidden = hiddenNameFor(path, attempt);
        // O_EXCL: never a file or a link that is already there.
        const int fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes all the bytes; a short write is followed by another, which gives the reason.
bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string replaceFile(const std::string& path, const void* data, std::size_t size) {
    if (path.empty())
        return reasonOf(ENOENT);
    std::string hidden;
    const int fd = openHidden(path, hidden);
    if (fd < 0)
        return reasonOf(errno);
    // A local file system refuses at write() what it has no room for (it reserves the space
    // there); a network one may say so only at close(), which is why that is checked too.
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size);
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // rename() replaces the name itself, a symbolic link included, and at once.
    if (ok && std::rename(hidden.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok)
        return {};
    ::unlink(hidden.c_str());
    return reasonOf(error);
}
