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
// While it holds the lock, the visit keeps its node, its process and the
// player's names in the file, for the list of who is on (PlayersAwake).  The
// list believes a file only while its lock is held, so a file that a killed
// visit left behind (its lock went with the process) never shows anyone;
// and a file the holder could not write is believed only while the process
// it names is alive.
//
// The file goes when the visit ends.  A node that opened it just before
// that locks a file no longer in the directory; it sees that the name now
// leads elsewhere (another inode, or none) and starts over, so two visits
// never hold two different files of one name.
#include "shared/roster.h"

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "shared/fileio.h"
#include "shared/process.h"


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

// `size`: the size of the file held, when it is the one named.
bool AwakeSameFile(int fd, const std::string& path, off_t* size = nullptr) {
  struct stat held {}, named {};
  const bool same = ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                    held.st_dev == named.st_dev;
  if (size) *size = held.st_size;
  return same;
}

int AwakeFlock(int fd, int how) {
  int r;
  do {
    r = ::flock(fd, how);
  } while (r != 0 && errno == EINTR);
  return r;
}

// The holder's record: "node <n>", "pid <p>", the first and the last name,
// one a line.
// `size`: what the file holds now (a record a killed visit left, or none).
void AwakeWriteRecord(int fd, off_t size, int node, std::string_view firstName, std::string_view lastName) {
  const std::string record = "node " + std::to_string(node) + "\npid " + std::to_string(tesk::ProcessId()) + "\n" +
                             std::string(firstName) + "\n" + std::string(lastName) + "\n";
  // Opened without write access: the record stays unknown.  (An empty
  // file, the usual one, needs no cut.)
  if (size != 0 && ::ftruncate(fd, 0) != 0) return;
  (void)WriteAllAt(fd, record, 0);
}

std::optional<AwakePlayer> AwakeReadRecord(int fd) {
  char buffer[512];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  if (n <= 0) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  for (ssize_t i = 0; i < n; ++i) {
    if (buffer[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(buffer[i]);
    }
  }
  if (lines.size() < 4 || lines[0].rfind("node ", 0) != 0 || lines[1].rfind("pid ", 0) != 0) return std::nullopt;
  const long pid = std::strtol(lines[1].c_str() + 4, nullptr, 10);
  if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return std::nullopt;
  AwakePlayer player;
  player.node = static_cast<int>(std::strtol(lines[0].c_str() + 5, nullptr, 10));
  player.firstName = lines[2];
  player.lastName = lines[3];
  return player;
}

}  // namespace

std::string AwakeLockName(std::string_view firstName, std::string_view lastName) {
  return "awake-" + AwakeKeyPart(firstName) + "+" + AwakeKeyPart(lastName) + ".lck";
}

std::unique_ptr<AwakeLock> AwakeLock::Take(const std::string& directory, std::string_view firstName,
                                           std::string_view lastName, int node) {
  const std::string path = AwakeJoin(directory, AwakeLockName(firstName, lastName));
  for (int attempt = 0; attempt < kAwakeAttempts; ++attempt) {
    int fd = OpenForWriting(path, O_RDWR | O_CREAT, 0666);
    // A lock file another node's user created without write access for us
    // still locks: flock needs no write access.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FileError(errno, FileOp::Write, "open " + path);
    if (AwakeFlock(fd, LOCK_EX | LOCK_NB) == 0) {
      off_t size = 0;
      if (AwakeSameFile(fd, path, &size)) {
        AwakeWriteRecord(fd, size, node, firstName, lastName);
        return std::unique_ptr<AwakeLock>(new AwakeLock(path, fd));
      }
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

std::vector<AwakePlayer> PlayersAwake(const std::string& directory) {
  std::vector<AwakePlayer> players;
  const std::string where = directory.empty() ? "." : directory;
  DIR* d = ::opendir(where.c_str());
  if (!d) FileError(errno, FileOp::Read, "open " + where);
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.rfind("awake-", 0) == 0 && name.size() > 10 && name.compare(name.size() - 4, 4, ".lck") == 0)
      names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = AwakeJoin(directory, name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;   // gone since the directory was read: that visit has ended
    const bool free = AwakeFlock(fd, LOCK_SH | LOCK_NB) == 0;
    if (!free) {
      if (std::optional<AwakePlayer> player = AwakeReadRecord(fd)) {
        players.push_back(std::move(*player));
      } else {
        players.push_back(AwakePlayer{name.substr(6, name.size() - 10), {}, 0});
      }
    }
    ::close(fd);
  }
  return players;
}
