// The one way the game and teskcfg write their files; see fileio.h.
#include "shared/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "shared/fileerror.h"

namespace {

// The directory part of a path ("." for a bare name).
std::string FileIoDirectory(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::optional<std::string> FileIoRealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

// Where a write to `path` may go: the path itself when it is no link (or
// does not exist yet), the link's target when that lies in the link's own
// directory, nothing (errno EACCES) when it leads anywhere else.  A link
// whose target does not exist yet is followed only when the target's
// directory is the link's.
std::optional<std::string> FileIoWriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::optional<std::string> home = FileIoRealPath(FileIoDirectory(path));
  std::optional<std::string> target = FileIoRealPath(path);
  if (!target && home) {
    // A dangling link: judge it by where its target would be.
    char text[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), text, sizeof text - 1);
    if (n > 0) {
      std::string to(text, static_cast<size_t>(n));
      if (to.front() != '/') to = FileIoDirectory(path) + "/" + to;
      std::optional<std::string> toHome = FileIoRealPath(FileIoDirectory(to));
      if (toHome && *toHome == *home) target = *toHome + "/" + to.substr(to.rfind('/') + 1);
    }
  }
  if (home && target && FileIoDirectory(*target) == *home) return target;
  errno = EACCES;
  return std::nullopt;
}

[[noreturn]] void FileIoFail(int err, const std::string& what, const std::string& path) {
  FileError(err, FileOp::Write, what + " " + path);
}

}  // namespace

int WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  if (int err = WriteAllTo(fd, bytes)) FileIoFail(err, "write", path);
}

int OpenForWriting(const std::string& path, int flags, mode_t mode) {
  std::optional<std::string> target = FileIoWriteTarget(path);
  if (!target) return -1;
  int fd;
  do fd = ::open(target->c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ELOOP) errno = EACCES;   // a link put there since the look
  return fd;
}

void AppendRecord(const std::string& path, std::string_view record, std::string_view heading,
                  const std::string& what) {
  int fd = OpenForWriting(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) FileIoFail(errno, what, path);
  std::string joined;
  std::string_view bytes = record;
  if (!heading.empty()) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size == 0) {
      joined.reserve(heading.size() + record.size());
      joined.append(heading).append(record);
      bytes = joined;
    }
  }
  int err = WriteAllTo(fd, bytes);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) FileIoFail(err, what, path);
}

void ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options) {
  std::optional<std::string> target = FileIoWriteTarget(path);
  if (!target) FileIoFail(EACCES, "replace", path);
  struct stat old {};
  const bool exists = ::stat(target->c_str(), &old) == 0;

  const std::string temp = *target + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) FileIoFail(errno, "create", temp);
  auto fail = [&](int err, const char* what, const std::string& name) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    FileIoFail(err, what, name);
  };
  if (int err = WriteAllTo(fd, bytes)) fail(err, "write", temp);

  // The new file takes the old one's permissions; a new one keeps what the
  // umask gave it.  An executable one may be run by whoever may read it.
  mode_t mode = 0;
  if (exists) {
    mode = old.st_mode & 07777;
  } else {
    struct stat now {};
    if (::fstat(fd, &now) == 0) mode = now.st_mode & 07777;
  }
  if (options.executable) mode |= (mode & 0444) >> 2 | S_IXUSR;
  if ((exists || options.executable) && ::fchmod(fd, mode) != 0) fail(errno, "set the permissions of", temp);
  if (options.durable && ::fsync(fd) != 0) fail(errno, "write", temp);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) fail(errno, "write", temp);
  if (::rename(temp.c_str(), target->c_str()) != 0) fail(errno, "replace", path);
  if (options.syncDirectory) {
    int dir = ::open(FileIoDirectory(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);   // durability only: the rename itself succeeded
      ::close(dir);
    }
  }
}

std::optional<std::string> ReadBounded(const std::string& path, size_t limit) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    FileError(errno, FileOp::Read, "open " + path);
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      FileError(err, FileOp::Read, "read " + path);
    }
    if (n == 0) break;
    if (text.size() + static_cast<size_t>(n) > limit) {
      ::close(fd);
      FileError(0, FileOp::Read, path + " is longer than " + std::to_string(limit) + " bytes");
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}
