// Who is playing right now: one flock per player, held by the visit that
// plays him.
//
// A visit takes the player's lock exclusively (LOCK_EX | LOCK_NB) and keeps
// it until the process ends; a second visit of the same player, on any
// node, finds it taken and is refused.  A query (PlayerIsAwake) looks with
// a shared lock for an instant, so a visit that starts at that instant may
// meet a shared holder: it then looks itself with a shared lock, which
// succeeds only when no visit holds the file, and tries again.
//
// The file goes when the visit ends.  A node that opened it just before
// that locks a file no longer in the directory; it sees that the name now
// leads elsewhere (another inode, or none) and starts over, so two visits
// never hold two different files of one name.
#include "shared/roster.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "shared/fileio.h"


namespace {

// A visit starting while queries look keeps trying for about a second.
constexpr int kAwakeAttempts = 1000;

std::string AwakeJoin(const std::string& dir, const std::string& name) {
  return dir.empty() || dir == "." ? name : dir + "/" + name;
}

// A name as the roster compares it: 20 characters, no trailing blanks,
// upper case; then every byte but A-Z and 0-9 as %XX.
std::string AwakeKeyPart(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string key(name.substr(0, kNameLength));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::string out;
  for (char c : key) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

bool AwakeSameFile(int fd, const std::string& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
         held.st_dev == named.st_dev;
}

int AwakeFlock(int fd, int how) {
  int r;
  do {
    r = ::flock(fd, how);
  } while (r != 0 && errno == EINTR);
  return r;
}

}  // namespace

std::string AwakeLockName(std::string_view firstName, std::string_view lastName) {
  return "awake-" + AwakeKeyPart(firstName) + "+" + AwakeKeyPart(lastName) + ".lck";
}

std::unique_ptr<AwakeLock> AwakeLock::Take(const std::string& directory, std::string_view firstName,
                                           std::string_view lastName) {
  const std::string path = AwakeJoin(directory, AwakeLockName(firstName, lastName));
  for (int attempt = 0; attempt < kAwakeAttempts; ++attempt) {
    int fd = OpenForWriting(path, O_RDWR | O_CREAT, 0666);
    // A lock file another node's user created without write access for us
    // still locks: flock needs no write access.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FileError(errno, FileOp::Write, "open " + path);
    if (AwakeFlock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (AwakeSameFile(fd, path)) return std::unique_ptr<AwakeLock>(new AwakeLock(path, fd));
      ::close(fd);   // the visit that held it has just left and removed it
      continue;
    }
    const int err = errno;
    if (err != EWOULDBLOCK) {
      ::close(fd);
      FileError(err, FileOp::Write, "lock " + path);
    }
    // Held: by a visit (exclusively), or by a query for an instant (shared).
    const bool onlyQueries = AwakeFlock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    if (!onlyQueries) return nullptr;
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
  return nullptr;
}

AwakeLock::~AwakeLock() {
  if (fd_ < 0) return;
  // Only the file this visit holds goes (never one a sysop put back).
  if (AwakeSameFile(fd_, path_)) (void)::unlink(path_.c_str());
  ::close(fd_);   // releases the lock
}

bool PlayerIsAwake(const std::string& directory, std::string_view firstName, std::string_view lastName) {
  const std::string path = AwakeJoin(directory, AwakeLockName(firstName, lastName));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    FileError(errno, FileOp::Read, "open " + path);
  }
  const bool free = AwakeFlock(fd, LOCK_SH | LOCK_NB) == 0;
  const int err = errno;
  ::close(fd);
  if (!free && err != EWOULDBLOCK) FileError(err, FileOp::Read, "lock " + path);
  return !free;
}

bool PlayerIsAwake(const std::string& directory, const PlayerSlot& player) {
  return PlayerIsAwake(directory, player.names[static_cast<size_t>(NameField::FirstName)],
                       player.names[static_cast<size_t>(NameField::LastName)]);
}
