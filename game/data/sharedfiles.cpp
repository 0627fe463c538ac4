// The reader of the Black Isle's ruler (the lock of every shared file is
// shared/rosterlock.cpp's).
#include "game/data/roster.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "game/console/console.h"


namespace {

// The text before the last full stop of a line (the whole line when it
// has none), read as far as a line of text goes.  The game writes the
// ruler's handle followed by one full stop, so the last one is that mark
// and a handle with a full stop of its own ("Dr. Who") comes back whole; a
// file an older game wrote ("`7Captain Death.") reads as it always did.
constexpr size_t kBlackIsleLineLimit = 255;
std::string BlackIsleName(std::string_view line) {
  line = line.substr(0, kBlackIsleLineLimit);
  return std::string(line.substr(0, line.rfind('.')));
}

}  // namespace

std::string BlackIsleLockPath() { return GamePath(tesk::kBlackIsleLockFile); }

std::string BlackIsleRuler(std::string_view firstRuler) {
  const std::string name = tesk::kBlackIsleFile;
  const std::string path = GamePath(name);
  for (;;) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      std::string line;
      char chunk[256];
      for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          int err = errno;
          ::close(fd);
          FileError(err, FileOp::Read, "read " + name);
        }
        line.append(chunk, static_cast<size_t>(n));
        if (n == 0 || line.find('\n') != std::string::npos) break;
      }
      ::close(fd);
      line = line.substr(0, line.find('\n'));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return BlackIsleName(line);
    }
    if (errno != ENOENT) FileError(errno, FileOp::Read, "open " + name);
    // O_EXCL: when another node creates it at the same moment, theirs
    // stands, and is read on the next turn.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      FileError(errno, FileOp::Write, "create " + name);
    }
    const std::string text = std::string(firstRuler) + "\r\n";
    ssize_t n = ::write(fd, text.data(), text.size());
    int err = errno;
    ::close(fd);
    if (n != static_cast<ssize_t>(text.size())) FileError(n < 0 ? err : 0, FileOp::Write, "write " + name);
    return BlackIsleName(firstRuler);
  }
}

std::optional<std::string> CrownBlackIsleRuler(std::string_view fought, std::string_view firstRuler,
                                               std::string_view newRuler, const std::function<void()>& crowned) {
  FileLock lock(BlackIsleLockPath());
  const std::string now = BlackIsleRuler(firstRuler);
  if (now != fought) return now;
  if (crowned) crowned();
  ReplaceWholeFile(GamePath(tesk::kBlackIsleFile), std::string(newRuler) + ".\r\n");
  return std::nullopt;
}
