#pragma once
// Writing a file so that its name never names a part of it: the bytes go to a new file of a
// hidden name in the same folder, every write and the close are checked, and only then is that
// file renamed to the name asked for. So a full disk, a quota or a file size limit leaves the
// name as it was (absent, or the old file whole) instead of a cut file that looks written, and a
// name that is a symbolic link is replaced by the file, never followed.
//
// The file is not forced out to the disk (no fsync): file systems refuse at write or at close
// what they cannot store, and forcing out each of thousands of pictures made a run ten times
// slower. A crash of the whole machine may still lose a file that was reported written.
#include <cstddef>
#include <string>

// Writes size bytes from data as the file path, replacing what path names now (a file or a
// symbolic link; not a folder). The new file's permissions are those of any new file (0666 less
// the umask), not those of a file it replaces. Returns "" once the file is in place; otherwise
// the reason as the system gives it ("No space left on device"), and nothing is left behind:
// the hidden file is removed and path is untouched.
std::string replaceFile(const std::string& path, const void* data, std::size_t size);
