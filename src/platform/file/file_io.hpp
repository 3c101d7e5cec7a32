#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Files from outside the game: a path may name a FIFO, a device or a file that never ends, so
// nothing here waits on one or reads without bound.
namespace rw::file {

// Reads `path` whole into `text` when it is a regular file of at most `maxBytes`. Opened
// without blocking, so a FIFO is refused at once, never waited on. On failure `error` says
// why, without the path ("is not a regular file", "is 9000 bytes, more than the 8192 ...").
bool ReadRegular(const std::filesystem::path& path, size_t maxBytes, std::string& text,
                 std::string& error);

// Opens `path` for appending (created when missing): a descriptor, or -1 with `error` set. A
// FIFO or device there is refused instead of blocking the caller until someone reads it.
int OpenRegularForAppend(const std::filesystem::path& path, std::string& error);

// write(2) until all of it is written; false on the first error (errno says which). Uses
// nothing but write(2), so a signal handler may call it.
bool WriteAll(int fd, const char* data, size_t size);

// Replaces `path` with `contents` through "<path>.tmp" and a rename, so a reader sees the old
// file or the new one, never half of one. Every byte is written and the file closed before
// the rename: on a full disk the old file stays, and `error` says why.
bool Replace(const std::filesystem::path& path, std::string_view contents, std::string& error);

}  // namespace rw::file
