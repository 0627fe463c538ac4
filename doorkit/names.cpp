// The one file-name resolver.
//
// Boards and sysops write file names in any case, and the game itself
// spells some of its files two ways; on a case-sensitive file system a name
// is therefore looked up without regard to case.  When no file matches, the
// name is used as given, so that a new file is created under the one
// spelling the game uses for it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <vector>

#include "doorkit/doorkit.h"
#include "shared/process.h"

namespace doorkit {
namespace {

bool NamesEqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The name with its last part in capitals.
std::string NamesUpper(std::string name) {
  const size_t slash = name.rfind('/');
  for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < name.size(); ++i)
    if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 32);
  return name;
}

std::string NamesJoin(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory == ".") return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The path of a file that matches `path`'s last part without regard to
// case, when the name as given is not there; `path` itself when none does.
std::string NamesScan(const std::string& path) {
  // Only the last part of the name is matched without regard to case.
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // The entries are read straight from the directory (opendir would look
  // at it with an fstat first, for nothing).
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return path;
  std::vector<std::string> matches;
  std::vector<char> buffer(16384);
  for (;;) {
    ssize_t n = ::getdents64(d, buffer.data(), buffer.size());
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer.data() + at);
      if (NamesEqualFolded(e->d_name, base)) matches.emplace_back(e->d_name);
      at += e->d_reclen;
    }
  }
  ::close(d);
  if (matches.empty()) return path;
  // Two files that differ only in case: take the same one every time.
  std::sort(matches.begin(), matches.end());
  return slash == std::string::npos ? matches.front() : dir + matches.front();
}

}  // namespace

std::string ResolveFileName(const std::string& directory, const std::string& name) {
  std::string path = NamesJoin(directory, name);
  struct stat st {};
  if (name.empty() || ::stat(path.c_str(), &st) == 0) return path;
  return NamesScan(path);
}

int OpenFileNamed(const std::string& directory, const std::string& name, int flags, std::string* opened) {
  std::string path = NamesJoin(directory, name);
  // A file to be created is looked for in every case first, like any other.
  int fd = ::open(path.c_str(), (flags & ~O_CREAT) | O_CLOEXEC);
  // Next the name in capitals, the way DOS boards and sysops write them:
  // when that file is there, it is the one the scan would pick too (of all
  // the spellings of a name, capitals sort first).
  std::string upper = NamesJoin(directory, NamesUpper(name));
  if (fd < 0 && errno == ENOENT && upper != path) {
    fd = ::open(upper.c_str(), (flags & ~O_CREAT) | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) path = std::move(upper);
  }
  if (fd < 0 && errno == ENOENT && !name.empty()) {
    std::string other = NamesScan(path);
    if (other != path || (flags & O_CREAT)) {
      path = std::move(other);
      fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } else {
      errno = ENOENT;
    }
  }
  if (opened) *opened = path;
  return fd;
}

bool ReadFileNamed(const std::string& directory, const std::string& name, std::string& out, std::string* opened,
                   size_t limit) {
  out.clear();
  int fd = OpenFileNamed(directory, name, O_RDONLY, opened);
  if (fd < 0) return false;
  // Reads of 4 KiB and then twice as much each time: the game's files are
  // small, and a large first buffer only grows the heap for nothing.
  size_t chunk = 4096;
  while (out.size() < limit) {
    const size_t at = out.size();
    const size_t want = std::min(chunk, limit - at);
    out.resize(at + want);
    chunk *= 2;
    ssize_t n = ::read(fd, out.data() + at, want);
    if (n < 0 && errno == EINTR) {
      out.resize(at);
      continue;
    }
    if (n <= 0) {
      out.resize(at);
      if (n == 0) break;
      int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    out.resize(at + static_cast<size_t>(n));
    // A regular file gives less than was asked only at its end: no read
    // more to learn what this one already says.
    if (static_cast<size_t>(n) < want) break;
  }
  // Only read: at log-on it is closed with the others (shared/process.h).
  tesk::CloseReadFile(fd);
  return true;
}

}  // namespace doorkit
