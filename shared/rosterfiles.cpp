// The roster files: "playern.dat", "players1.dat" and "players2.dat" in the
// game directory, each one fixed-size record, shared by every node.
//
// Every read and every replacement of the files happens under the roster
// lock, a FileLock on "players.lck" beside them.  A save re-reads
// the files under the lock and merges this visit's changes into what is on
// disk (MergeRoster, rostermerge.cpp), so that two nodes playing at once
// both keep what they did.
//
// A save goes to the disk through the journal "players.jnl"
// (rosterjournal.cpp); the three files are then brought to the newest save
// that is on the disk: rewritten in place under the lock, flushed after
// it, and the save marked done in the journal.  A load that finds a newest
// save not marked done writes it into the three files again.
//
// A directory without a journal has never been saved by this protocol; its
// load finishes or discards what an older door's save left ("players.ok"
// and the temporary files) the way that door did.
//
// The files are created only when all three do not exist (a new game, or
// the sysop's reset, which deletes all three).  One or two missing, or one
// that exists but cannot be opened or read (a dangling symlink among them),
// or is shorter or longer than its record, ends the visit with its error
// number before any file is touched, so that a lost, locked or damaged
// file never costs the players their progress.  The files are written
// through shared/fileio.h: a link among them that leads out of the game
// directory is refused (access denied), never written through.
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
#include "shared/fileio.h"
#include "shared/process.h"
#include "shared/rosterdisk.h"

namespace rosterdisk {

std::string RosterJoin(const std::string& dir, const std::string& name) {
  return dir.empty() || dir == "." ? name : dir + "/" + name;
}

void RosterSyncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;   // durability only; the renames themselves succeeded
  (void)::fsync(fd);
  ::close(fd);
}

void RosterEncode(const PlayerRoster& roster, RosterBlocks& b) {
  EncodeNames(roster, b.names);
  EncodeStats(roster, b.stats);
  EncodePurse(roster, b.purse);
}

void RosterDecode(const RosterBlocks& b, PlayerRoster& into) {
  DecodeNames(b.names.data(), into);
  DecodeStats(b.stats.data(), into);
  DecodePurse(b.purse.data(), into);
  BoundStoredValues(into);
}

PlayerRoster RosterDecode(const RosterBlocks& b) {
  PlayerRoster roster;
  RosterDecode(b, roster);
  return roster;
}

}  // namespace rosterdisk

namespace {

using namespace rosterdisk;
using tesk::kRosterMarker;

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

// Reads an open file of `size` bytes.  A file of any other size is
// damaged, error 100, whichever way it is wrong: a short one fails at its
// end, a long one at the first byte past its record (read no further, so
// a huge file costs no more than a good one).  The record and that one
// byte past it are asked for in one call: a regular file gives less than
// was asked only at its end, so a read that stops at the record's end
// says the file ends there.  A directory under the name fails its read
// (EISDIR), so no separate look at the file's type is needed.
void RosterReadFrom(int fd, const std::string& path, uint8_t* data, size_t size) {
  size_t got = 0;
  uint8_t past;
  for (;;) {
    iovec io[2] = {{data + got, size - got}, {&past, 1}};
    const ssize_t n = ::readv(fd, io, 2);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileError(errno, FileOp::Read, "read " + path);
    if (n == 0 && got < size) FileError(0, FileOp::Read, "read past end of " + path);
    got += static_cast<size_t>(n);
    if (got > size) FileError(0, FileOp::Read, path + " is longer than " + std::to_string(size) + " bytes");
    if (got == size) return;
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

// Writes `bytes` to a new file and gives its open descriptor, unflushed.
// `mode` is the mode of the file it replaces, so that a sysop's
// permissions survive.
// Only the holder of the roster lock writes a temporary file: whatever
// stands under its name (a crash's leftover, a link) goes first, and is
// never written through.
int RosterCreateFile(const std::string& path, const uint8_t* bytes, size_t size, mode_t mode) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) FileError(errno, FileOp::Write, "delete " + path);
  int fd = OpenForWriting(path, O_WRONLY | O_CREAT | O_EXCL, mode);
  if (fd < 0) FileError(errno, FileOp::Write, "create " + path);
  if (int err = WriteAllTo(fd, std::string_view(reinterpret_cast<const char*>(bytes), size))) {
    ::close(fd);
    ::unlink(path.c_str());
    FileError(err, FileOp::Write, "write " + path);
  }
  return fd;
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
    int fd = OpenForWriting(finals[i], O_WRONLY);
    if (fd >= 0) {
      fds[i] = fd;
      if (int err = WriteAllAt(fd, std::string_view(reinterpret_cast<const char*>(block), size), 0))
        FileError(err, FileOp::Write, "write " + finals[i]);
      continue;
    }
    if (errno != EACCES && errno != EPERM && (errno != ENOENT || !create))
      FileError(errno, FileOp::Write, "open " + finals[i]);
    // A link that leads out of the game directory is refused, not replaced
    // by a file of its own; one that stays in it is replaced where it leads.
    const std::optional<std::string> where = WriteTarget(finals[i]);
    if (!where) FileError(EACCES, FileOp::Write, "open " + finals[i]);
    const std::string temp = RosterTempPath(dir, kRosterFiles[i].name);
    fds[i] = RosterCreateFile(temp, block, size, RosterModeOf(*where));
    replaced[i] = true;
    RosterRename(temp, *where);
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
// takes the pending save's roster as its base.  The roster is decoded into
// `out`, over what it held: names that had room keep their storage.
void RosterReadInto(const std::string& dir, bool createMissing, RosterJournal& journal, PlayerRoster& out,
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
    // On the heap, as every roster of a save's path: each is 33 KB, and
    // the stack a visit's end reaches stays resident.
    std::unique_ptr<PlayerRoster> blank(new PlayerRoster(BlankRoster()));
    auto b = std::make_unique<RosterBlocks>();
    RosterEncode(*blank, *b);
    journal.Close();
    JournalOpen(dir, journal, true);
    JournalWrite(dir, journal, *b);
    JournalFlush(dir, journal, journal.newest);
    RosterCheckpoint created;
    created.Write(dir, journal, *b, true);
    created.Finish(dir, journal);
    out.slots.swap(blank->slots);
    return;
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
  if (journal.keepFiles) std::swap(journal.kept, files.fds);
  RosterDecode(*blocks, out);
}

PlayerRoster RosterRead(const std::string& dir, bool createMissing, RosterJournal& journal) {
  PlayerRoster roster;
  RosterReadInto(dir, createMissing, journal, roster);
  return roster;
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
//
// The files' lock is only tried, never queued for behind other nodes'
// saves: with many nodes quitting at once, a save that queued for it again
// would wait for every save behind it, only to find itself overtaken (the
// benchmark of 50 callers quitting at once saw two in three do so, half
// the save's time).  Whoever holds the lock instead came after this save's
// own hold, and sees it as the newest: a later save (whose own Finish then
// looks after the files), a load (which brings the files to the newest
// save itself), or another holder; so the lock is tried again after a
// short pause until this save is overtaken or the files hold it, and only
// after kFilesTries failed tries (50 ms: a holder that keeps the lock that
// long is no save's hold) is it waited for as before.
struct RosterSaveTail {
  static constexpr int kFilesTries = 200;   // 50 ms of tries
  static constexpr useconds_t kFilesPause = 250;   // microseconds between tries

  std::string dir;
  RosterJournal journal;
  std::unique_ptr<RosterBlocks> blocks;   // the saved roster
  uint64_t save = 0;                      // its number in the journal, 0: none

  // Whether the files still wait for this save: no later save has come,
  // and the files do not hold it yet.
  bool FilesWait(uint64_t mine) {
    const JournalMarks now = JournalMarksNow(journal);
    return now.newest == mine && now.done < mine;
  }

  void Finish() {
    if (save == 0) return;
    const uint64_t mine = save;
    save = 0;
    JournalFlush(dir, journal, mine);
    try {
      const std::string lockPath = RosterJoin(dir, kRosterLockFile);
      std::optional<FileLock> lock;
      for (int tries = 0; !lock; ++tries) {
        if (!FilesWait(mine)) return;
        if (tries == kFilesTries) {
          lock.emplace(lockPath);
        } else {
          lock.emplace(lockPath, std::try_to_lock);
          if (!lock->owns()) {
            lock.reset();
            ::usleep(kFilesPause);
          }
        }
      }
      RosterCheckpoint files;
      if (!FilesWait(mine)) return;
      files.Write(dir, journal, *blocks, false);
      lock.reset();
      files.Finish(dir, journal);
    } catch (const doorkit::VisitEnded&) {
    }
  }
};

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
  if (!tail.blocks) tail.blocks = std::make_unique<RosterBlocks>();
  RosterEncode(roster, *tail.blocks);
  tail.dir = directory;
  tail.save = JournalWrite(directory, tail.journal, *tail.blocks);
}

}  // namespace

std::vector<uint8_t> ReadFileRecord(const std::string& path, size_t size) { return RosterReadRecord(path, size); }

bool FileIsThere(const std::string& path) { return RosterExists(path); }

void CloseFiles(std::span<int> fds) { tesk::CloseDescriptors(fds); }

PlayerRoster ReadRosterFiles(const std::string& directory) {
  RosterJournal journal;
  return RosterRead(directory, true, journal);
}

PlayerRoster ReadRosterFilesForSave(const std::string& directory) {
  RosterJournal journal;
  return RosterRead(directory, false, journal);
}

PlayerRoster ReadRosterFilesForLook(const std::string& directory) {
  RosterJournal journal;
  PlayerRoster roster;
  RosterReadInto(directory, false, journal, roster, nullptr, false);
  return roster;
}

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
  // Once all is read the lock, the journal and the three files are closed
  // together: with neighbouring numbers, in one call.
  RosterJournal journal;
  journal.keepFiles = true;
  PlayerRoster roster = RosterRead(directory, true, journal);
  std::array<int, 5> fds{lock.Release(), journal.fd, journal.kept[0], journal.kept[1], journal.kept[2]};
  journal.fd = -1;
  journal.kept = {-1, -1, -1};
  CloseFiles(fds);
  return roster;
}

bool ChangeRosterInPlace(const std::string& directory, PlayerRoster& base, PlayerRoster& roster, int keepSlot,
                         const std::function<bool(PlayerRoster&)>& change) {
  // The rosters of the save live on the heap (33 KB each), where the
  // bulletins' after it reuse the same memory; on the stack every one
  // would stay resident to the visit's end.  (Each is built in place by a
  // new: make_unique would build it on the stack and move it.)
  auto read = std::make_unique<RosterBlocks>();   // as read, decoded again only for a save given up
  bool saved = false;
  // The lock is held for the read, the merge and the journal's write; the
  // flushes come after it (RosterSaveTail).  Every one of 50 nodes quitting
  // at once waits for the holds before its own, so whatever need not be
  // under the lock is done before it is taken: the memory the hold fills
  // is all made (and touched) here, and the fresh roster starts as a copy
  // of the visit's, so that decoding the roster on disk over it only
  // overwrites names, never allocates one.
  std::unique_ptr<PlayerRoster> fresh(new PlayerRoster(roster));
  RosterSaveTail tail;
  tail.journal.roster = std::make_unique<RosterBlocks>();
  tail.blocks = std::make_unique<RosterBlocks>();
  {
    FileLock lock(RosterJoin(directory, kRosterLockFile));
    RosterReadInto(directory, false, tail.journal, *fresh, read.get(), false);
    MergeRoster(base, roster, *fresh, keepSlot);
    saved = change(*fresh);
    if (saved) {
      BoundStoredValues(*fresh);
      RosterWriteUnderLock(directory, *fresh, tail);
    }
  }
  tail.Finish();
  // Nothing of the caller's changes before this point: a save that threw
  // leaves both as they were.
  roster.slots.swap(fresh->slots);   // slot by slot: no roster-sized temporary
  if (saved) {
    base = roster;
  } else {
    RosterDecode(*read, *fresh);
    base.slots.swap(fresh->slots);
  }
  return saved;
}

RosterChange ChangeRosterUnderLock(const std::string& directory, const PlayerRoster& loaded, const PlayerRoster& now,
                                   int keepSlot, const std::function<bool(PlayerRoster&)>& change) {
  RosterChange out;
  out.base = loaded;
  out.roster = now;
  out.saved = ChangeRosterInPlace(directory, out.base, out.roster, keepSlot, change);
  return out;
}
