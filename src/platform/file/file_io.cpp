/*
 * Reads, appends to and replaces files through POSIX descriptors, with the shared open step
 * refusing whatever is not a regular file. Failures come back as a return value plus a reason, and
 * the descriptor is closed on the way out except where it is the result. Reading is capped twice,
 * by the reported size and by the bytes that arrive; replacing writes a sibling file first and
 * renames it last.
 */
#include "platform/file/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace rw::file {
namespace {

std::string Reason() {
  return std::strerror(errno);
}

// Opens without blocking and keeps the descriptor only for a regular file.
int OpenRegular(const std::filesystem::path& path, int flags, std::string& error) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A FIFO opened for writing with nobody reading answers ENXIO.
    error = errno == ENXIO ? "is not a regular file" : "cannot be opened (" + Reason() + ")";
    return -1;
  }
  // The type is asked of the open descriptor, not of the path, so the answer holds for the very
  // file that is used even if the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "is not a regular file";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Non-blocking mode served only the open; the caller gets a descriptor with ordinary blocking
  // reads and writes.
  return fd;
}

}  // namespace

bool ReadRegular(const std::filesystem::path& path, size_t maxBytes, std::string& text,
                 std::string& error) {
  text.clear();
  const int fd = OpenRegular(path, O_RDONLY, error);
  if (fd < 0) return false;
  auto tooBig = [&](const std::string& size) {
    error = "is " + size + " bytes, more than the " + std::to_string(maxBytes) + " it may hold";
    ::close(fd);
    text.clear();
    return false;
  };
  struct stat st {};
  // Refuses a big file before reading it. Should this fstat fail, the check in the loop still
  // holds the limit.
  if (::fstat(fd, &st) == 0 && static_cast<uintmax_t>(st.st_size) > maxBytes)
    return tooBig(std::to_string(st.st_size));
  // No more than the limit even if the file grows meanwhile.
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot be read (" + Reason() + ")";
      ::close(fd);
      text.clear();
      return false;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<size_t>(n));
    // With a limit of 8192, a file of 8192 bytes passes and one of 8193 fails; text overshoots by
    // at most one chunk before it is cleared.
    if (text.size() > maxBytes) return tooBig("over " + std::to_string(maxBytes));
  }
  ::close(fd);
  return true;
}

int OpenRegularForAppend(const std::filesystem::path& path, std::string& error) {
  return OpenRegular(path, O_WRONLY | O_CREAT | O_APPEND, error);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, or the loop could spin forever.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool Replace(const std::filesystem::path& path, std::string_view contents, std::string& error) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  // O_TRUNC empties a temporary file left by an earlier run.
  const int fd = OpenRegular(temp, O_WRONLY | O_CREAT | O_TRUNC, error);
  if (fd < 0) {
    error = temp.string() + " " + error;
    return false;
  }
  const bool written = WriteAll(fd, contents.data(), contents.size());
  // Taken before close, which may overwrite errno.
  const std::string writeReason = written ? "" : Reason();
  // close(2) reports what a network or delayed-allocation file system could not keep.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    error = "cannot write " + temp.string() + " (" + (written ? Reason() : writeReason) + ")";
    ::unlink(temp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + " (" + ec.message() + ")";
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace rw::file
