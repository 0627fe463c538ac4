// The one way the game and teskcfg write their files; see fileio.h.
#include "shared/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "doorkit/doorkit.h"
#include "shared/fileerror.h"
#include "shared/process.h"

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

[[noreturn]] void FileIoFail(int err, const std::string& what, const std::string& path) {
  FileError(err, FileOp::Write, what + " " + path);
}

}  // namespace

void EndOnFailure(const WriteFailure& failure) {
  if (failure) FileIoFail(failure.err, failure.what, failure.path);
}

std::optional<std::string> WriteTarget(const std::string& path) {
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

int WriteAllAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(n));
    at += n;
  }
  return 0;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  if (int err = WriteAllTo(fd, bytes)) FileIoFail(err, "write", path);
}

int OpenForWriting(const std::string& path, int flags, mode_t mode) {
  // The name itself first: O_NOFOLLOW opens anything but a link, which it
  // refuses with ELOOP (with O_EXCL, EEXIST), so the usual file costs one
  // call and only a link is looked at (where it leads) before it is
  // written through.
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0 || (errno != ELOOP && !(errno == EEXIST && (flags & O_EXCL)))) return fd;
  std::optional<std::string> target = WriteTarget(path);
  if (!target) return -1;
  do fd = ::open(target->c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ELOOP) errno = EACCES;   // a link put there since the look
  return fd;
}

namespace {

void FileIoAppendTo(int fd, const std::string& path, std::string_view record, const AppendOptions& options);

}  // namespace

void AppendRecord(const std::string& path, std::string_view record, const AppendOptions& options) {
  int fd = OpenForWriting(path, O_WRONLY | O_APPEND | O_CREAT, options.mode);
  if (fd < 0) FileIoFail(errno, options.what, path);
  FileIoAppendTo(fd, path, record, options);
}

void AppendRecordNamed(const std::string& directory, const std::string& name, std::string_view record,
                       const AppendOptions& options) {
  std::string path = directory.empty() || directory == "." ? name : directory + "/" + name;
  int fd = OpenForWriting(path, O_WRONLY | O_APPEND, options.mode);
  if (fd < 0 && errno == ENOENT) {
    path = doorkit::ResolveFileName(directory, name);
    fd = OpenForWriting(path, O_WRONLY | O_APPEND | O_CREAT, options.mode);
  }
  if (fd < 0) FileIoFail(errno, options.what, path);
  FileIoAppendTo(fd, path, record, options);
}

namespace {

// The append itself, on a descriptor opened for it, which it closes.
void FileIoAppendTo(int fd, const std::string& path, std::string_view record, const AppendOptions& options) {
  std::string joined;
  std::string_view bytes = record;
  if (!options.heading.empty() || !options.between.empty()) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      const int err = errno;
      ::close(fd);
      FileIoFail(err, options.what, path);
    }
    const std::string_view lead = st.st_size == 0 ? options.heading : options.between;
    if (!lead.empty()) {
      joined.reserve(lead.size() + record.size());
      joined.append(lead).append(record);
      bytes = joined;
    }
  }
  int err = WriteAllTo(fd, bytes);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) FileIoFail(err, options.what, path);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, ReplaceOptions options)
    : path_(path), options_(std::move(options)) {}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

WriteFailure FileReplacement::Fail(int err, const char* what, const std::string& name) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  failure_ = {err, what, name};
  return failure_;
}

WriteFailure FileReplacement::Begin() {
  if (failure_ || fd_ >= 0 || committed_) return failure_;
  // One look at the name: what stands there when it is no link, else
  // where the link leads (and that file).
  struct stat old {};
  const bool looked = ::lstat(path_.c_str(), &old) == 0;
  if (!looked || !S_ISLNK(old.st_mode)) {
    target_ = path_;
    exists_ = looked;
  } else {
    std::optional<std::string> target = WriteTarget(path_);
    if (!target) return Fail(EACCES, "replace", path_);
    target_ = *target;
    old = {};
    exists_ = ::stat(target_.c_str(), &old) == 0;
  }
  oldMode_ = old.st_mode & 07777;
  oldIsFile_ = exists_ && S_ISREG(old.st_mode);
  const std::string temp =
      options_.temporary.empty() ? target_ + ".tmp" + std::to_string(tesk::ProcessId()) : options_.temporary;
  // The name is this writer's alone (its process id, or the caller's
  // lock): whatever stands there was left by a crash, or planted.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return Fail(errno, "delete", temp);
  do fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, options_.mode);
  while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return Fail(errno, "create", temp);
  temp_ = temp;
  return {};
}

WriteFailure FileReplacement::Write(std::string_view bytes) {
  if (WriteFailure f = Begin()) return f;
  if (int err = WriteAllTo(fd_, bytes)) return Fail(err, "write", temp_);
  return {};
}

namespace {

// Swaps the two names in one step, as a rename would replace the one with
// the other.  ext4 writes a file's data to the disk when it is renamed
// over another (a rename costs some 0.3 ms there), and not when the two
// are swapped (0.03 ms): for a file that need not survive a crash, the
// swap keeps what a reader sees (the old file or the new one) without the
// wait.  False when the system cannot swap them (then: rename).
bool FileIoExchange(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

WriteFailure FileReplacement::Commit() {
  if (committed_) return {};
  if (WriteFailure f = Begin()) return f;
  // The new file takes the old one's permissions; a new one keeps what the
  // umask gave it.  An executable one may be run by whoever may read it.
  mode_t mode = 0;
  if (exists_) {
    mode = oldMode_;
  } else if (options_.executable) {
    struct stat now {};
    if (::fstat(fd_, &now) == 0) mode = now.st_mode & 07777;
  }
  if (options_.executable) mode |= (mode & 0444) >> 2 | S_IXUSR;
  if ((exists_ || options_.executable) && ::fchmod(fd_, mode) != 0)
    return Fail(errno, "set the permissions of", temp_);
  if (options_.durable && ::fsync(fd_) != 0) return Fail(errno, "write", temp_);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return Fail(errno, "write", temp_);
  if (!options_.durable && oldIsFile_ && FileIoExchange(temp_, target_)) {
    // The old file now stands under the temporary name; one a kill leaves
    // there is removed by the next writer's Begin.
    (void)::unlink(temp_.c_str());
  } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    return Fail(errno, "replace", path_);
  }
  temp_.clear();
  if (options_.syncDirectory) {
    int dir = ::open(FileIoDirectory(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);   // durability only: the rename itself succeeded
      ::close(dir);
    }
  }
  committed_ = true;
  return {};
}

WriteFailure TryReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options) {
  FileReplacement file(path, options);
  if (WriteFailure f = file.Write(bytes)) return f;
  return file.Commit();
}

void ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options) {
  EndOnFailure(TryReplaceFile(path, bytes, options));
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
