// The roster files: "playern.dat", "players1.dat" and "players2.dat" in the
// game directory, each one fixed-size record, shared by every node.
//
// Every read and every replacement of the files happens under the roster
// lock, a FileLock on "players.lck" beside them.  A save re-reads
// the files under the lock and merges this visit's changes into what is on
// disk (MergeRoster), so that two nodes playing at once both keep what they
// did.  The files are replaced through "<name>.tmp" files: all three are
// written and flushed, then the marker "players.ok" says the set is
// complete, then each is renamed over its file and the marker removed.  A
// load that finds the marker finishes the renames; temporary files without
// the marker are the remains of a save that never completed and are
// deleted.  A crash therefore leaves the complete old or the complete new
// roster.
//
// The files are created only when all three do not exist (a new game, or
// the sysop's reset, which deletes all three).  One or two missing, or one
// that exists but cannot be opened or read (a dangling symlink among them),
// or is shorter than its record, ends the visit with its error number
// before any file is touched, so that a lost, locked or damaged file never
// costs the players their progress.
//
// The door's visits save through WithRosterLock (game/data/visitroster.cpp)
// and teskcfg's player editor through the same MergeRoster and
// WriteRosterFiles.
#include "shared/roster.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "doorkit/doorkit.h"

namespace {

using tesk::kRosterMarker;

struct RosterFile {
  const char* name;
  size_t size;
};
constexpr std::array<RosterFile, 3> kRosterFiles{{
    {kNamesFile, kNamesFileBytes},
    {kStatsFile, kStatsFileBytes},
    {kPurseFile, kPurseFileBytes},
}};

std::string RosterJoin(const std::string& dir, const std::string& name) {
  return dir.empty() || dir == "." ? name : dir + "/" + name;
}

std::string RosterTempPath(const std::string& dir, const char* name) {
  return RosterJoin(dir, std::string(name) + ".tmp");
}

// True when the file is there, false when it does not exist; any other
// failure to look is an error of its own.
bool RosterExists(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  FileError(errno, FileOp::Read, "stat " + path);
}

void RosterSyncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;   // durability only; the renames themselves succeeded
  (void)::fsync(fd);
  ::close(fd);
}

// Reads the first `size` bytes of the file; a short file is error 100.
std::vector<uint8_t> RosterReadRecord(const std::string& path, size_t size) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) FileError(errno, FileOp::Read, "open " + path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = errno;
    ::close(fd);
    FileError(S_ISDIR(st.st_mode) ? EISDIR : err, FileOp::Read, "open " + path);
  }
  std::vector<uint8_t> data(size);
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, data.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      FileError(err, FileOp::Read, "read " + path);
    }
    if (n == 0) {
      ::close(fd);
      FileError(0, FileOp::Read, "read past end of " + path);
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return data;
}

// Writes `bytes` to a new file and flushes it to the disk.  `mode` is the
// mode of the file it replaces, so that a sysop's permissions survive.
void RosterWriteFile(const std::string& path, const uint8_t* bytes, size_t size, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) FileError(errno, FileOp::Write, "create " + path);
  size_t put = 0;
  while (put < size) {
    ssize_t n = ::write(fd, bytes + put, size - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(path.c_str());
      FileError(err, FileOp::Write, "write " + path);
    }
    put += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    ::unlink(path.c_str());
    FileError(err, FileOp::Write, "flush " + path);
  }
}

mode_t RosterModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  return 0666;
}

void RosterRename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) FileError(errno, FileOp::Write, "rename " + from);
}

// Finishes or discards what an interrupted save left behind.
void RosterRecoverTemporaries(const std::string& dir) {
  const std::string marker = RosterJoin(dir, kRosterMarker);
  const bool complete = RosterExists(marker);
  bool touched = false;
  for (const auto& f : kRosterFiles) {
    const std::string temp = RosterTempPath(dir, f.name);
    if (!RosterExists(temp)) continue;   // already renamed, or never written
    if (complete) {
      RosterRename(temp, doorkit::ResolveFileName(dir, f.name));
    } else if (::unlink(temp.c_str()) != 0) {
      FileError(errno, FileOp::Write, "delete " + temp);
    }
    touched = true;
  }
  if (complete) {
    if (::unlink(marker.c_str()) != 0) FileError(errno, FileOp::Write, "delete " + marker);
    touched = true;
  }
  if (touched) RosterSyncDirectory(dir);
}

// Writes the three blocks through the temporary files and renames them.
void RosterReplaceFiles(const std::string& dir, const PlayerRoster& roster) {
  std::array<uint8_t, kNamesFileBytes> names{};
  std::array<uint8_t, kStatsFileBytes> stats{};
  std::array<uint8_t, kPurseFileBytes> purse{};
  EncodeNames(roster, names);
  EncodeStats(roster, stats);
  EncodePurse(roster, purse);
  const std::array<const uint8_t*, 3> blocks{names.data(), stats.data(), purse.data()};

  std::array<std::string, 3> finals;
  for (size_t i = 0; i < kRosterFiles.size(); ++i) {
    finals[i] = doorkit::ResolveFileName(dir, kRosterFiles[i].name);
    const mode_t mode = RosterModeOf(finals[i]);
    try {
      RosterWriteFile(RosterTempPath(dir, kRosterFiles[i].name), blocks[i], kRosterFiles[i].size, mode);
    } catch (...) {
      for (size_t j = 0; j < i; ++j) ::unlink(RosterTempPath(dir, kRosterFiles[j].name).c_str());
      throw;
    }
  }
  const std::string marker = RosterJoin(dir, kRosterMarker);
  try {
    RosterWriteFile(marker, reinterpret_cast<const uint8_t*>("ok\r\n"), 4, 0666);
  } catch (...) {
    for (const auto& f : kRosterFiles) ::unlink(RosterTempPath(dir, f.name).c_str());
    throw;
  }
  RosterSyncDirectory(dir);
  // From here the set is complete: a failure leaves it for the next load to
  // finish.
  for (size_t i = 0; i < kRosterFiles.size(); ++i) RosterRename(RosterTempPath(dir, kRosterFiles[i].name), finals[i]);
  if (::unlink(marker.c_str()) != 0) FileError(errno, FileOp::Write, "delete " + marker);
  RosterSyncDirectory(dir);
}

// Whether a roster file is there for the rebuild rule: any name in the
// directory counts, a dangling symlink too (present, but unreadable), so
// that only a directory without the file at all reads as "absent".
bool RosterPresent(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  FileError(errno, FileOp::Read, "stat " + path);
}

// `createMissing`: a load recreates the set blank when all three files are
// absent (a new game, or the sysop's reset); a save never does.
PlayerRoster RosterRead(const std::string& dir, bool createMissing) {
  RosterRecoverTemporaries(dir);
  std::array<std::string, 3> paths;
  size_t absent = 0;
  std::string firstAbsent;
  for (size_t i = 0; i < kRosterFiles.size(); ++i) {
    paths[i] = doorkit::ResolveFileName(dir, kRosterFiles[i].name);
    if (!RosterPresent(paths[i])) {
      if (!createMissing) FileError(ENOENT, FileOp::Read, "open " + paths[i]);
      if (absent++ == 0) firstAbsent = paths[i];
    }
  }
  if (absent == kRosterFiles.size()) {
    PlayerRoster blank = BlankRoster();
    RosterReplaceFiles(dir, blank);
    return blank;
  }
  // One or two files gone is damage, not a new game: rebuilding would wipe
  // the players the other files hold.  Nothing is touched.
  if (absent > 0) FileError(ENOENT, FileOp::Read, "open " + firstAbsent);
  // All three are read before anything is decoded, so a failure on the
  // last one leaves every file as it was.
  std::array<std::vector<uint8_t>, 3> data;
  for (size_t i = 0; i < kRosterFiles.size(); ++i) data[i] = RosterReadRecord(paths[i], kRosterFiles[i].size);
  PlayerRoster roster;
  DecodeNames(data[0].data(), roster);
  DecodeStats(data[1].data(), roster);
  DecodePurse(data[2].data(), roster);
  BoundStoredValues(roster);
  return roster;
}

// The fields merged by the difference a visit made: quantities that several
// nodes may add to or spend from at once, so both changes count.  Every
// other field (flags, levels, maxima, indexes, classes, the day's
// allowances, texts) takes the visit's new value when the visit changed it.
//
//   field               why it is an amount
//   HitPoints           wounds from a raid or duel elsewhere and the own fight's
//   Skill, Defence      raised bit by bit by training and bonuses
//   Knowledge           grows with every trip into the jungle
//   CargoFood, CargoDryGoods, CargoLivestock   bought, sold, plundered
//   HullPoints          damaged at sea, repaired at the yard
//   HoldSpace           follows the cargo
//   Fortification       battered by raiders, rebuilt by the owner
//   IslandFood, IslandDryGoods, IslandLivestock  stored and raided
//   FortressHitPoints   worn down in the owner's campaign
//   Gold, Experience, BuriedGold   won, spent, stolen, dug up
constexpr std::array<Stat, 14> kStatsByDifference{
    Stat::HitPoints,     Stat::Skill,          Stat::Knowledge,       Stat::Defence,
    Stat::CargoFood,     Stat::CargoDryGoods,  Stat::CargoLivestock,  Stat::HullPoints,
    Stat::HoldSpace,     Stat::Fortification,  Stat::IslandFood,      Stat::IslandDryGoods,
    Stat::IslandLivestock, Stat::FortressHitPoints,
};
constexpr std::array<Purse, 3> kPurseByDifference{Purse::Gold, Purse::Experience, Purse::BuriedGold};

void RosterApplyChanges(const PlayerSlot& loaded, const PlayerSlot& now, PlayerSlot& disk) {
  for (size_t j = 0; j < kNameCount; ++j)
    if (now.names[j] != loaded.names[j]) disk.names[j] = now.names[j];
  for (size_t w = 0; w < kStatCount; ++w) {
    const auto f = static_cast<Stat>(w);
    if (f == Stat::SlotNumber || now.stats[w] == loaded.stats[w]) continue;
    disk.stats[w] = MergedByDifference(f)
                        ? ClampWord(int64_t{disk.stats[w]} + now.stats[w] - loaded.stats[w])
                        : now.stats[w];
  }
  for (size_t k = 0; k < kPurseCount; ++k) {
    const auto f = static_cast<Purse>(k);
    if (now.purse[k] == loaded.purse[k]) continue;
    disk.purse[k] = MergedByDifference(f)
                        ? ClampLong(int64_t{disk.purse[k]} + now.purse[k] - loaded.purse[k])
                        : now.purse[k];
  }
}

// A whole slot placed on disk by its new values.
int RosterPlace(PlayerRoster& disk, const PlayerSlot& now) {
  const auto& first = now.names[static_cast<size_t>(NameField::FirstName)];
  const auto& last = now.names[static_cast<size_t>(NameField::LastName)];
  int d = FindPlayerSlot(disk, first, last);
  if (d == 0) d = FreeSlotForNewPlayer(disk);
  if (d == 0) return 0;
  SlotOf(disk, d) = now;
  SlotOf(disk, d).stats[static_cast<size_t>(Stat::SlotNumber)] = static_cast<int16_t>(d);
  return d;
}

}  // namespace

void ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  // The temporary file is the process's own: two nodes writing the same
  // file at once (the equipment tables of a new game) must not rename each
  // other's temporary away.
  const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
  RosterWriteFile(temp, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), RosterModeOf(path));
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    FileError(err, FileOp::Write, "rename " + temp);
  }
  const auto slash = path.rfind('/');
  RosterSyncDirectory(slash == std::string::npos ? "." : path.substr(0, slash));
}

std::vector<uint8_t> ReadFileRecord(const std::string& path, size_t size) { return RosterReadRecord(path, size); }

bool FileIsThere(const std::string& path) { return RosterExists(path); }

bool MergedByDifference(Stat field) {
  for (Stat s : kStatsByDifference)
    if (s == field) return true;
  return false;
}

bool MergedByDifference(Purse field) {
  for (Purse p : kPurseByDifference)
    if (p == field) return true;
  return false;
}

PlayerRoster ReadRosterFiles(const std::string& directory) { return RosterRead(directory, true); }

PlayerRoster ReadRosterFilesForSave(const std::string& directory) { return RosterRead(directory, false); }

void WriteRosterFiles(const std::string& directory, const PlayerRoster& roster) {
  for (const auto& f : kRosterFiles) {
    const std::string path = doorkit::ResolveFileName(directory, f.name);
    // The sysop reset the game meanwhile: nothing is recreated.
    if (!RosterExists(path)) FileError(ENOENT, FileOp::Write, "open " + path);
  }
  RosterReplaceFiles(directory, roster);
}

PlayerRoster LoadRoster(const std::string& directory) {
  FileLock lock(RosterJoin(directory, kRosterLockFile));
  return ReadRosterFiles(directory);
}

MergeResult MergeRoster(const PlayerRoster& loaded, const PlayerRoster& now, PlayerRoster& disk, int keepSlot) {
  MergeResult result;
  for (int i = 1; i <= kSlotCount; ++i) {
    const PlayerSlot& n = SlotOf(now, i);
    if (SlotIsFree(n)) continue;
    const PlayerSlot& b = SlotOf(loaded, i);
    int d = 0;
    if (!SlotIsFree(b) && SamePlayer(b, n)) {
      d = FindPlayerSlot(disk, n.names[static_cast<size_t>(NameField::FirstName)],
                         n.names[static_cast<size_t>(NameField::LastName)]);
      if (d != 0) {
        RosterApplyChanges(b, n, SlotOf(disk, d));
      } else if (i == keepSlot) {
        // Purged on another node while playing here: the caller comes back.
        d = RosterPlace(disk, n);
      }
    } else {
      d = RosterPlace(disk, n);
    }
    result.slotMap[static_cast<size_t>(i)] = d;
  }
  BoundStoredValues(disk);
  return result;
}
