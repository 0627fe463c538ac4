// Files of the game directory: read whole, rewritten whole, deleted.
//
// Names are matched without regard to case, since boards, sysops and the
// game itself spell them in more than one way; a file that does not exist
// yet is created under the name the caller gives.  A rewrite goes to a
// temporary file beside the old one and is renamed over it only once every
// byte is on disk, so a crash or a full disk never leaves a torn control
// file or launcher behind.  Every failure stops teskcfg with a message that
// names the file and the reason.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "config/teskcfg.h"
#include "shared/fileio.h"

namespace teskcfg {
namespace {

// The DOS error numbers the kit's run-time errors carry.
constexpr int kDosFileNotFound = 2;
constexpr int kDosAccessDenied = 5;
constexpr int kDosWriteError = 101;

[[noreturn]] void FilesFail(int dosError, const std::string& what, const std::string& path, int err) {
  throw doorkit::VisitEnded::RuntimeError(dosError, what + " " + path + ": " + std::strerror(err));
}

int FilesDosError(int err, int fallback) {
  if (err == ENOENT) return kDosFileNotFound;
  if (err == EACCES || err == EPERM || err == EROFS) return kDosAccessDenied;
  return fallback;
}

std::string FilesJoin(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool FilesSameFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
           return up(x) == up(y);
         });
}

}  // namespace

std::optional<std::string> ReadGameFile(const std::string& dir, const std::string& name) {
  std::string path = doorkit::ResolveFileName(dir, name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    FilesFail(FilesDosError(errno, kDosAccessDenied), "Cannot read", path, errno);
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      FilesFail(FilesDosError(err, kDosAccessDenied), "Cannot read", path, err);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

void WriteGameFile(const std::string& dir, const std::string& name, std::string_view bytes, bool executable) {
  // A launcher must be runnable by whoever may read it.  A link under the
  // name that leads out of the game directory is refused (access denied).
  const std::string path = doorkit::ResolveFileName(dir, name);
  const WriteFailure failed = TryReplaceFile(path, bytes, {.executable = executable});
  if (!failed) return;
  // A temporary file that cannot be made is access denied (or not found),
  // its permissions that cannot be set access denied, the rename (or a
  // link refused) by its errno, a write that fails a write error.
  int dos = kDosWriteError;
  if (failed.what == "create" || failed.what == "delete") {
    dos = FilesDosError(failed.err, kDosAccessDenied);
  } else if (failed.what == "set the permissions of") {
    dos = kDosAccessDenied;
  } else if (failed.what == "replace") {
    dos = FilesDosError(failed.err, kDosWriteError);
  }
  FilesFail(dos, "Cannot " + failed.what, failed.path, failed.err);
}

bool DeleteGameFile(const std::string& dir, const std::string& name) {
  std::string where = dir.empty() ? "." : dir;
  DIR* d = ::opendir(where.c_str());
  if (!d) FilesFail(FilesDosError(errno, kDosAccessDenied), "Cannot read the directory", where, errno);
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d))
    if (FilesSameFolded(e->d_name, name)) matches.emplace_back(e->d_name);
  ::closedir(d);
  // The same order every time, so that a failure stops at the same file.
  std::sort(matches.begin(), matches.end());

  bool deleted = false;
  for (const std::string& match : matches) {
    std::string path = FilesJoin(dir, match);
    if (::unlink(path.c_str()) == 0) {
      deleted = true;
    } else if (errno != ENOENT) {
      FilesFail(FilesDosError(errno, kDosAccessDenied), "Cannot delete", path, errno);
    }
  }
  return deleted;
}

}  // namespace teskcfg
