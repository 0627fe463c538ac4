// The roster files: "playern.dat", "players1.dat" and "players2.dat" in the
// game directory, each one fixed-size record, shared by every node.
//
// Every read and every replacement of the files happens under the roster
// lock, a FileLock on "players.lck" beside them.  A save re-reads
// the files under the lock and merges this visit's changes into what is on
// disk (MergeRoster), so that two nodes playing at once both keep what they
// did.
//
// A save goes to the disk through the journal "players.jnl", which holds
// the last few saves whole, each with its number and a check sum.  Under
// the lock a save only writes its roster into the journal (no flush); once
// the lock is let go it flushes the journal, and when that returns the save
// survives any crash.  Nodes that save at once thus flush side by side, and
// one flush carries every save written before it, instead of each node
// flushing while the others wait.  The three files are then brought to the
// newest save that is on the disk: rewritten in place under the lock,
// flushed after it, and the save marked done in the journal.  A load that
// finds a newest save not marked done (a crash came before the files were
// flushed, or while they were being written) writes it into the three
// files again; a save marked done leaves them as they are, so that a
// sysop's later edit of them stands.  The rules that make every crash leave
// the complete old or the complete new roster are given where the journal
// is written (JournalWrite, JournalOpen) and in docs/PERFORMANCE.md.
//
// A directory without a journal has never been saved by this protocol; its
// load finishes or discards what an older door's save left ("players.ok"
// and the temporary files) the way that door did.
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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "doorkit/doorkit.h"

namespace {

using tesk::kRosterJournal;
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

// Whether a roster file is there for the rebuild rule: any name in the
// directory counts, a dangling symlink too (present, but unreadable), so
// that only a directory without the file at all reads as "absent".
bool RosterPresent(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  FileError(errno, FileOp::Read, "stat " + path);
}

// True when the file is there, false when it does not exist; any other
// failure to look is an error of its own.
bool RosterExists(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  FileError(errno, FileOp::Read, "stat " + path);
}

// Finds a file without regard to case: its path, and whether it is there.
// The name as the game spells it is looked at first, so the usual case
// costs one look and only a missing one a scan of the directory.
bool RosterFind(const std::string& dir, const std::string& name, std::string& path) {
  path = RosterJoin(dir, name);
  if (RosterExists(path)) return true;
  path = doorkit::ResolveFileName(dir, name);
  return path != RosterJoin(dir, name) && RosterExists(path);
}

void RosterSyncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;   // durability only; the renames themselves succeeded
  (void)::fsync(fd);
  ::close(fd);
}

// Reads the first `size` bytes of an open file; a short file is error 100.
// A directory under the name fails its read (EISDIR), so no separate look
// at the file's type is needed.
void RosterReadFrom(int fd, const std::string& path, uint8_t* data, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileError(errno, FileOp::Read, "read " + path);
    if (n == 0) FileError(0, FileOp::Read, "read past end of " + path);
    got += static_cast<size_t>(n);
  }
}

void RosterReadInto(const std::string& path, uint8_t* data, size_t size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FileError(errno, FileOp::Read, "open " + path);
  try {
    RosterReadFrom(fd, path, data, size);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

// The three files open for one read, closed however it ends.
struct RosterOpenFiles {
  std::array<int, 3> fds{-1, -1, -1};
  std::array<int, 3> errors{};
  RosterOpenFiles() = default;
  RosterOpenFiles(const RosterOpenFiles&) = delete;
  RosterOpenFiles& operator=(const RosterOpenFiles&) = delete;
  ~RosterOpenFiles() { CloseFiles(fds); }
};

std::vector<uint8_t> RosterReadRecord(const std::string& path, size_t size) {
  std::vector<uint8_t> data(size);
  RosterReadInto(path, data.data(), size);
  return data;
}

void RosterWriteAll(int fd, const std::string& path, const uint8_t* bytes, size_t size) {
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
}

// Writes `bytes` to a new file and gives its open descriptor, unflushed.
// `mode` is the mode of the file it replaces, so that a sysop's
// permissions survive.
int RosterCreateFile(const std::string& path, const uint8_t* bytes, size_t size, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) FileError(errno, FileOp::Write, "create " + path);
  RosterWriteAll(fd, path, bytes, size);
  return fd;
}

// Writes `bytes` to a new file and flushes it to the disk.
void RosterWriteFile(const std::string& path, const uint8_t* bytes, size_t size, mode_t mode) {
  int fd = RosterCreateFile(path, bytes, size, mode);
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

// Finishes or discards what an older door's interrupted save left behind.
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

// ---------------------------------------------------------------- the journal

// The three blocks of a roster as the files hold them.
struct RosterBlocks {
  std::array<uint8_t, kNamesFileBytes> names{};
  std::array<uint8_t, kStatsFileBytes> stats{};
  std::array<uint8_t, kPurseFileBytes> purse{};

  uint8_t* block(size_t i) { return i == 0 ? names.data() : i == 1 ? stats.data() : purse.data(); }
  const uint8_t* block(size_t i) const { return i == 0 ? names.data() : i == 1 ? stats.data() : purse.data(); }
};

void RosterEncode(const PlayerRoster& roster, RosterBlocks& b) {
  EncodeNames(roster, b.names);
  EncodeStats(roster, b.stats);
  EncodePurse(roster, b.purse);
}

PlayerRoster RosterDecode(const RosterBlocks& b) {
  PlayerRoster roster;
  DecodeNames(b.names.data(), roster);
  DecodeStats(b.stats.data(), roster);
  DecodePurse(b.purse.data(), roster);
  BoundStoredValues(roster);
  return roster;
}

// "players.jnl": a 4 KiB block of marks, then kJournalSlots slots; save
// number n goes into slot n mod kJournalSlots, each slot on a 4 KiB
// boundary of its own so that a write of one never touches another's
// sectors.  A slot is a header (magic, length, save number, check sum) and
// the three blocks.  The marks, little-endian 64-bit words at the start of
// the first block, are written without a flush of their own:
//   newest   the newest save written.  Every save's flush of the journal
//            takes the marks to the disk with it, so after any crash the
//            mark there is at least the newest save whose flush returned.
//   durable  a save whose flush returned (all before it are on the disk
//            too); behind the truth at worst.
//   done     a save the three files hold on the disk, flushed; behind the
//            truth at worst.
// A file that is short or missing reads as zeros: no save, nothing pending.
constexpr int kJournalSlots = 8;
constexpr size_t kJournalRoster = kNamesFileBytes + kStatsFileBytes + kPurseFileBytes;
constexpr size_t kJournalHeader = 24;
constexpr size_t kJournalSlotBytes = (kJournalHeader + kJournalRoster + 4095) / 4096 * 4096;
constexpr size_t kMarkNewest = 0, kMarkDurable = 8, kMarkDone = 16;
constexpr uint32_t kJournalMagic = 0x314A5747;   // "GWJ1"

constexpr size_t JournalSlotAt(uint64_t save) { return 4096 + save % kJournalSlots * kJournalSlotBytes; }

uint64_t JournalGet(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t{p[i]} << (8 * i);
  return v;
}

void JournalPut(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The slot's check sum: it tells a slot written whole from one a crash cut
// short or mixed with the sectors of an older one.
uint64_t JournalCheck(uint64_t save, const RosterBlocks& b) {
  uint64_t h = 0x243F6A8885A308D3ull ^ save;
  for (size_t k = 0; k < 3; ++k) {
    const uint8_t* p = b.block(k);
    const size_t n = kRosterFiles[k].size;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    }
    for (; i < n; ++i) h = ((h ^ p[i]) * 0x9E3779B97F4A7C15ull) ^ (h >> 29);
  }
  return h;
}

// The journal as one lock hold sees it.
struct RosterJournal {
  int fd = -1;
  bool writable = false;
  bool existed = false;      // the file was there before this hold
  uint64_t newest = 0;       // the newest whole save, 0: none
  uint64_t durable = 0;      // the marks as read
  uint64_t done = 0;
  std::unique_ptr<RosterBlocks> roster;   // the newest save's roster, once read and checked
  std::array<std::string, 3> files;       // the three files as this hold found them
  bool found = false;                     // all three found there

  RosterJournal() = default;
  RosterJournal(const RosterJournal&) = delete;
  RosterJournal& operator=(const RosterJournal&) = delete;
  ~RosterJournal() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // The newest save is not known to be in the three files on the disk.  A
  // done mark beyond it means the files hold a later save than any whole
  // slot (its own slot was reused once the files had it): they stand.
  bool pending() const { return newest > done; }
};

bool JournalPwrite(int fd, const void* bytes, size_t size, size_t at) {
  ssize_t n;
  do n = ::pwrite(fd, bytes, size, static_cast<off_t>(at));
  while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(size);
}

// A mark is a hint: one that cannot be written (a journal this user may
// only read) is left as it was.
void JournalMark(RosterJournal& j, size_t mark, uint64_t save) {
  if (!j.writable) return;
  uint8_t word[8];
  JournalPut(word, save, 8);
  (void)JournalPwrite(j.fd, word, sizeof word, mark);
}

// Whether `save`'s slot holds that save whole.  A save marked done was
// whole when it was marked and its slot is not rewritten before a later
// save is on the disk, so only its header is read; any other is read and
// checked, and left in j.roster.
bool JournalHolds(RosterJournal& j, uint64_t save) {
  uint8_t h[kJournalHeader];
  if (::pread(j.fd, h, sizeof h, static_cast<off_t>(JournalSlotAt(save))) != static_cast<ssize_t>(sizeof h) ||
      JournalGet(h, 4) != kJournalMagic || JournalGet(h + 4, 4) != kJournalRoster || JournalGet(h + 8, 8) != save)
    return false;
  if (save == j.done) return true;
  if (!j.roster) j.roster = std::make_unique<RosterBlocks>();
  iovec io[3];
  for (size_t k = 0; k < 3; ++k) io[k] = {j.roster->block(k), kRosterFiles[k].size};
  ssize_t n;
  do n = ::preadv(j.fd, io, 3, static_cast<off_t>(JournalSlotAt(save) + kJournalHeader));
  while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(kJournalRoster) && JournalCheck(save, *j.roster) == JournalGet(h + 16, 8);
}

// Opens the journal and finds its newest whole save.  `create`: a save
// makes the journal when it is not there; a load only reads one that is.
void JournalOpen(const std::string& dir, RosterJournal& j, bool create) {
  const std::string path = RosterJoin(dir, kRosterJournal);
  j.Close();
  j.newest = j.durable = j.done = 0;
  j.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  j.existed = j.fd >= 0 || errno != ENOENT;
  if (j.fd < 0 && errno == ENOENT && create) j.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  j.writable = j.fd >= 0;
  // A journal another user made without write access for us is still
  // read; a save replaces it whole (JournalWrite).
  if (j.fd < 0 && errno == EACCES) j.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (j.fd < 0 && (errno != ENOENT || create)) FileError(errno, FileOp::Read, "open " + path);
  if (j.fd < 0) return;
  uint8_t marks[24] = {};
  if (::pread(j.fd, marks, sizeof marks, 0) < 0) FileError(errno, FileOp::Read, "read " + path);
  const uint64_t hint = JournalGet(marks + kMarkNewest, 8);
  j.durable = JournalGet(marks + kMarkDurable, 8);
  j.done = JournalGet(marks + kMarkDone, 8);
  // Both are set only to saves the newest mark already covers on the disk;
  // beyond it they are damage, and count for nothing.
  if (j.durable > hint) j.durable = 0;
  if (j.done > hint) j.done = 0;
  // The files hold the newest save, flushed: nothing in a slot is wanted
  // (whatever became of that save's slot since).
  if (hint != 0 && hint == j.done) {
    j.newest = hint;
    return;
  }
  // The newest mark is the newest save unless a crash cut that save short;
  // then the newest whole one before it stands.  The mark on the disk is
  // at least the newest save whose flush returned, and that save's slot is
  // not reused before a later one is flushed (JournalWrite), so it is
  // among the kJournalSlots looked at.  A slot beyond the mark may hold a
  // save that never finished its flush, or one left from before an earlier
  // crash: neither is looked at.
  for (uint64_t save = hint; save > 0 && save + kJournalSlots > hint; --save) {
    if (!JournalHolds(j, save)) continue;
    j.newest = save;   // pending: its roster is in j.roster
    break;
  }
}

// Puts the roster into the journal as the next save, unflushed (the
// caller flushes it once the lock is let go).  The slot it takes held the
// save kJournalSlots before, which may go only when a later save is on the
// disk or the three files hold it: otherwise a crash while it is being
// overwritten could leave no whole copy of the newest flushed save.  When
// neither is known, the journal is flushed first, which takes every
// waiting save to the disk at once.  The newest mark, written last, is what
// a later hold (and a load after a crash) goes by: a save whose mark was
// never written is not looked at, and its slot is simply taken again.
// Returns the save's number.
uint64_t JournalWrite(const std::string& dir, RosterJournal& j, const RosterBlocks& blocks) {
  const uint64_t save = j.newest + 1;
  uint8_t header[kJournalHeader];
  JournalPut(header, kJournalMagic, 4);
  JournalPut(header + 4, kJournalRoster, 4);
  JournalPut(header + 8, save, 8);
  JournalPut(header + 16, JournalCheck(save, blocks), 8);
  const std::string path = RosterJoin(dir, kRosterJournal);
  if (!j.writable) {
    // Another user's journal that this one may not write: replaced whole,
    // the other slots kept as they were, and flushed at once.
    std::string image(4096 + kJournalSlots * kJournalSlotBytes, '\0');
    if (::pread(j.fd, image.data(), image.size(), 0) < 0) FileError(errno, FileOp::Read, "read " + path);
    JournalPut(reinterpret_cast<uint8_t*>(image.data()) + kMarkNewest, save, 8);
    JournalPut(reinterpret_cast<uint8_t*>(image.data()) + kMarkDurable, save, 8);
    size_t at = JournalSlotAt(save);
    std::memcpy(image.data() + at, header, kJournalHeader);
    at += kJournalHeader;
    for (size_t k = 0; k < 3; ++k) {
      std::memcpy(image.data() + at, blocks.block(k), kRosterFiles[k].size);
      at += kRosterFiles[k].size;
    }
    ReplaceWholeFile(path, image);
    j.Close();
    j.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);   // this user's now
    j.writable = j.fd >= 0;
    j.existed = true;
    j.newest = j.durable = save;
    return save;
  }
  if (save > kJournalSlots && j.durable + kJournalSlots <= save && j.done + kJournalSlots < save) {
    if (::fdatasync(j.fd) != 0) FileError(errno, FileOp::Write, "flush " + path);
    j.durable = save - 1;
    JournalMark(j, kMarkDurable, j.durable);
  }
  iovec io[4];
  io[0] = {header, kJournalHeader};
  for (size_t k = 0; k < 3; ++k) io[k + 1] = {const_cast<uint8_t*>(blocks.block(k)), kRosterFiles[k].size};
  ssize_t n;
  do n = ::pwritev(j.fd, io, 4, static_cast<off_t>(JournalSlotAt(save)));
  while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(kJournalHeader + kJournalRoster))
    FileError(n < 0 ? errno : ENOSPC, FileOp::Write, "write " + path);
  uint8_t word[8];
  JournalPut(word, save, 8);
  if (!JournalPwrite(j.fd, word, sizeof word, kMarkNewest))
    FileError(errno ? errno : ENOSPC, FileOp::Write, "write " + path);
  j.newest = save;
  return save;
}

// Flushes the journal: every save up to `save` is on the disk when it
// returns.  A journal made by this save needs its name on the disk too.
void JournalFlush(const std::string& dir, RosterJournal& j, uint64_t save) {
  if (j.durable >= save) return;
  if (::fdatasync(j.fd) != 0) FileError(errno, FileOp::Write, "flush " + RosterJoin(dir, kRosterJournal));
  if (!j.existed) RosterSyncDirectory(dir);
  j.existed = true;
  j.durable = save;
  JournalMark(j, kMarkDurable, save);
}

// The newest save as the marks say now (read without the lock: only a
// hint of whether a later save has come).
uint64_t JournalNewestNow(RosterJournal& j) {
  uint8_t word[8];
  if (::pread(j.fd, word, sizeof word, kMarkNewest) != static_cast<ssize_t>(sizeof word)) return 0;
  return JournalGet(word, 8);
}

// ---------------------------------------------------------------- the three files

// The three files brought to a save that is on the disk in the journal:
// each file is rewritten where it stands and flushed.  Rewriting in place
// costs no new file and no rename.  A file this user may not write
// (another user's, or one a sysop made read-only) is replaced through its
// temporary file and a rename instead, as it always could be, and so is a
// missing file of a new game (`create`).  The flushes happen where the
// caller wants them: `fds` receives the open files, `replaced` which of
// them were renamed into place.
void RosterWriteFiles(const std::string& dir, const RosterBlocks& blocks, const std::array<std::string, 3>& finals,
                      bool create, std::array<int, 3>& fds, std::array<bool, 3>& replaced) {
  for (size_t i = 0; i < kRosterFiles.size(); ++i) {
    const uint8_t* block = blocks.block(i);
    const size_t size = kRosterFiles[i].size;
    int fd = ::open(finals[i].c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      fds[i] = fd;
      if (!JournalPwrite(fd, block, size, 0)) FileError(errno ? errno : ENOSPC, FileOp::Write, "write " + finals[i]);
      continue;
    }
    if (errno != EACCES && errno != EPERM && (errno != ENOENT || !create))
      FileError(errno, FileOp::Write, "open " + finals[i]);
    const std::string temp = RosterTempPath(dir, kRosterFiles[i].name);
    fds[i] = RosterCreateFile(temp, block, size, RosterModeOf(finals[i]));
    replaced[i] = true;
    RosterRename(temp, finals[i]);
  }
}

// Flushes what RosterWriteFiles wrote and closes it; true when all of it
// is on the disk.  Never fails otherwise.
bool RosterFlushFiles(const std::string& dir, std::array<int, 3>& fds, const std::array<bool, 3>& replaced) {
  bool flushed = true, renamed = false;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i] < 0) {
      flushed = false;
      continue;
    }
    if ((replaced[i] ? ::fsync(fds[i]) : ::fdatasync(fds[i])) != 0) flushed = false;
    renamed = renamed || replaced[i];
    ::close(fds[i]);
    fds[i] = -1;
  }
  if (flushed && renamed) RosterSyncDirectory(dir);
  return flushed;
}

// The three files brought to save `save` of the journal, which is on the
// disk: written (under the lock), then flushed and the save marked done
// (where the caller likes; after the lock, a mark may come late, after a
// later save's, which only leaves that one pending a little longer).
struct RosterCheckpoint {
  std::array<int, 3> fds{-1, -1, -1};
  std::array<bool, 3> replaced{};
  uint64_t save = 0;

  RosterCheckpoint() = default;
  RosterCheckpoint(const RosterCheckpoint&) = delete;
  RosterCheckpoint& operator=(const RosterCheckpoint&) = delete;
  ~RosterCheckpoint() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  void Write(const std::string& dir, const RosterJournal& j, const RosterBlocks& blocks, bool create) {
    save = j.newest;
    RosterWriteFiles(dir, blocks, j.files, create, fds, replaced);
  }
  void Finish(const std::string& dir, RosterJournal& j) {
    if (save == 0) return;
    if (RosterFlushFiles(dir, fds, replaced) && j.writable) {
      JournalMark(j, kMarkDone, save);
      j.done = save;
    }
    save = 0;
  }
};

// A pending save, at a load: the three files are made to hold it, unless
// they already do.  A set with a file missing is not a save's doing (a
// save never removes one): it is left to the rules for missing files.
// False when the files could not be written (a full disk, say): the
// journal's roster is the one to use, and stays so until a later load or
// save can write them.
bool RosterFinishJournal(const std::string& dir, RosterJournal& j) {
  for (const auto& f : kRosterFiles) ::unlink(RosterTempPath(dir, f.name).c_str());
  try {
    // A save whose own flush never came (its node was killed first) is
    // flushed here before any file takes it.
    JournalFlush(dir, j, j.newest);
    RosterCheckpoint files;
    files.Write(dir, j, *j.roster, false);
    files.Finish(dir, j);
  } catch (const doorkit::VisitEnded&) {
    return false;
  }
  return true;
}

// `createMissing`: a load recreates the set blank when all three files are
// absent (a new game, or the sysop's reset); a save never does.
// `journal` receives the journal as read under this lock hold, `blocks`
// (when given) the three blocks the roster was decoded from.  A load
// (`finish`) brings the three files up to a pending save; a save only
// takes the pending save's roster as its base.
PlayerRoster RosterRead(const std::string& dir, bool createMissing, RosterJournal& journal,
                        RosterBlocks* blocks = nullptr, bool finish = true) {
  JournalOpen(dir, journal, false);
  if (!journal.existed) RosterRecoverTemporaries(dir);
  std::array<std::string, 3>& paths = journal.files;
  // Each file is opened once, by name: a missing one is what its failed
  // open says, one that is there but cannot be opened fails its read below.
  RosterOpenFiles files;
  bool allThere = true;
  size_t absent = 0;
  std::string firstMissing;
  for (size_t i = 0; i < kRosterFiles.size(); ++i) {
    files.fds[i] = doorkit::OpenFileNamed(dir, kRosterFiles[i].name, O_RDONLY, &paths[i]);
    files.errors[i] = files.fds[i] < 0 ? errno : 0;
    if (files.errors[i] == ENOENT) {
      if (!createMissing) FileError(ENOENT, FileOp::Read, "open " + paths[i]);
      allThere = false;
      if (firstMissing.empty()) firstMissing = paths[i];
      if (!RosterPresent(paths[i])) ++absent;
    }
  }
  journal.found = allThere;
  // A pending save is the roster, written into the files (a load) or not
  // yet (a save's read, which leaves that to the pending save's own node).
  const bool fromJournal = allThere && journal.pending();
  if (fromJournal && finish) (void)RosterFinishJournal(dir, journal);
  // One or two files gone (or a dangling link) is damage, not a new game:
  // rebuilding would wipe the players the other files hold.  Nothing is
  // touched.
  if (!allThere && absent < kRosterFiles.size()) FileError(ENOENT, FileOp::Read, "open " + firstMissing);
  if (!allThere) {
    PlayerRoster blank = BlankRoster();
    auto b = std::make_unique<RosterBlocks>();
    RosterEncode(blank, *b);
    journal.Close();
    JournalOpen(dir, journal, true);
    JournalWrite(dir, journal, *b);
    JournalFlush(dir, journal, journal.newest);
    RosterCheckpoint created;
    created.Write(dir, journal, *b, true);
    created.Finish(dir, journal);
    return blank;
  }
  // All three are read before anything is decoded, so a failure on the
  // last one leaves every file as it was.
  std::unique_ptr<RosterBlocks> read;
  if (!blocks) {
    read = std::make_unique<RosterBlocks>();
    blocks = read.get();
  }
  if (fromJournal) {
    *blocks = *journal.roster;
  } else {
    for (size_t i = 0; i < kRosterFiles.size(); ++i) {
      if (files.fds[i] < 0) FileError(files.errors[i], FileOp::Read, "open " + paths[i]);
      RosterReadFrom(files.fds[i], paths[i], blocks->block(i), kRosterFiles[i].size);
    }
  }
  return RosterDecode(*blocks);
}

// ---------------------------------------------------------------- saving

// A save in two parts.  Under the lock: the roster goes into the journal,
// unflushed (RosterWriteUnderLock).  Once the lock is let go, Finish
// flushes the journal: the save is on the disk when it returns, and it
// throws when it cannot be.  Several nodes saving at once each flush after
// their own hold, so their flushes overlap instead of queueing behind the
// lock, and one flush takes every save written before it to the disk.
// Then the three files: the save that is still the newest once flushed
// takes the lock a moment more to write them, and flushes them and marks
// the journal done after it; a save a later one has overtaken leaves them
// to that one.  Nothing after the journal's flush is needed for the save
// to survive a crash, so a failure there is not the visit's: the next load
// finishes the files from the journal.
struct RosterSaveTail {
  std::string dir;
  RosterJournal journal;
  std::unique_ptr<RosterBlocks> blocks;   // the saved roster
  uint64_t save = 0;                      // its number in the journal, 0: none

  void Finish() {
    if (save == 0) return;
    const uint64_t mine = save;
    save = 0;
    JournalFlush(dir, journal, mine);
    try {
      if (JournalNewestNow(journal) != mine) return;
      RosterCheckpoint files;
      {
        FileLock lock(RosterJoin(dir, kRosterLockFile));
        if (JournalNewestNow(journal) != mine) return;
        files.Write(dir, journal, *blocks, false);
      }
      files.Finish(dir, journal);
    } catch (const doorkit::VisitEnded&) {
    }
  }
};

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

void CloseFiles(std::span<int> fds) {
  std::array<int, 16> open{};
  size_t n = 0;
  for (int& fd : fds) {
    if (fd < 0) continue;
    if (n < open.size()) {
      open[n++] = fd;
    } else {
      ::close(fd);
    }
    fd = -1;
  }
  std::sort(open.begin(), open.begin() + static_cast<std::ptrdiff_t>(n));
  for (size_t i = 0; i < n;) {
    size_t j = i;
    while (j + 1 < n && open[j + 1] == open[j] + 1) ++j;
    // close_range came with Linux 5.9; an older kernel closes them one by one.
    if (j == i || ::close_range(static_cast<unsigned>(open[i]), static_cast<unsigned>(open[j]), 0) != 0)
      for (size_t k = i; k <= j; ++k) ::close(open[k]);
    i = j + 1;
  }
}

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

PlayerRoster ReadRosterFiles(const std::string& directory) {
  RosterJournal journal;
  return RosterRead(directory, true, journal);
}

PlayerRoster ReadRosterFilesForSave(const std::string& directory) {
  RosterJournal journal;
  return RosterRead(directory, false, journal);
}

namespace {

// WriteRosterFiles up to the lock's end: the journal's write; `tail.journal`
// as this lock hold read it, or not yet open.
void RosterWriteUnderLock(const std::string& directory, const PlayerRoster& roster, RosterSaveTail& tail) {
  std::array<std::string, 3>& finals = tail.journal.files;
  // The sysop reset the game meanwhile: nothing is recreated.  (Within one
  // lock hold the read has just found them.)
  if (!tail.journal.found) {
    for (size_t i = 0; i < kRosterFiles.size(); ++i)
      if (!RosterFind(directory, kRosterFiles[i].name, finals[i]))
        FileError(ENOENT, FileOp::Write, "open " + finals[i]);
    tail.journal.found = true;
  }
  // A load's read of the journal does not make one; the first save does.
  if (tail.journal.fd < 0) JournalOpen(directory, tail.journal, true);
  tail.blocks = std::make_unique<RosterBlocks>();
  RosterEncode(roster, *tail.blocks);
  tail.dir = directory;
  tail.save = JournalWrite(directory, tail.journal, *tail.blocks);
}

}  // namespace

void WriteRosterFiles(const std::string& directory, const PlayerRoster& roster) {
  // The caller holds the lock: everything at once.
  RosterSaveTail tail;
  RosterWriteUnderLock(directory, roster, tail);
  JournalFlush(directory, tail.journal, tail.save);
  RosterCheckpoint files;
  files.Write(directory, tail.journal, *tail.blocks, false);
  files.Finish(directory, tail.journal);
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

RosterChange ChangeRosterUnderLock(const std::string& directory, const PlayerRoster& loaded, const PlayerRoster& now,
                                   int keepSlot, const std::function<bool(PlayerRoster&)>& change) {
  RosterChange out;
  RosterBlocks read;   // the roster as read, decoded again only for a save given up
  // The lock is held for the read, the merge and the journal's write; the
  // flushes come after it (RosterSaveTail).
  RosterSaveTail tail;
  {
    FileLock lock(RosterJoin(directory, kRosterLockFile));
    out.roster = RosterRead(directory, false, tail.journal, &read, false);
    MergeRoster(loaded, now, out.roster, keepSlot);
    out.saved = change(out.roster);
    if (out.saved) {
      BoundStoredValues(out.roster);
      RosterWriteUnderLock(directory, out.roster, tail);
    }
  }
  tail.Finish();
  out.base = out.saved ? out.roster : RosterDecode(read);
  return out;
}
