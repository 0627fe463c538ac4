// The roster's journal "players.jnl", which holds the last few saves
// whole, each with its number and a check sum.
//
// Under the roster lock a save only writes its roster into the journal (no
// flush); once the lock is let go it flushes the journal, and when that
// returns the save survives any crash.  Nodes that save at once thus flush
// side by side, and one flush carries every save written before it,
// instead of each node flushing while the others wait.  The three files
// are then brought to the newest save that is on the disk
// (rosterfiles.cpp), and the save marked done here.  A load that finds a
// newest save not marked done (a crash came before the files were
// flushed, or while they were being written) writes it into the three
// files again; a save marked done leaves them as they are, so that a
// sysop's later edit of them stands.  The rules that make every crash
// leave the complete old or the complete new roster are given where the
// journal is written (JournalWrite, JournalOpen) and in
// docs/PERFORMANCE.md.
//
// The journal is written through shared/fileio.h's positional whole write
// and its rule for links: a "players.jnl" that is a link out of the game
// directory ends the visit (access denied) before anything is read or
// written.
#include "shared/rosterdisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "doorkit/doorkit.h"
#include "shared/fileio.h"

namespace rosterdisk {
namespace {

using tesk::kRosterJournal;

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

std::string_view JournalBytes(const uint8_t* p, size_t n) { return {reinterpret_cast<const char*>(p), n}; }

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

}  // namespace

// A mark is a hint: one that cannot be written (a journal this user may
// only read) is left as it was.
void JournalMark(RosterJournal& j, size_t mark, uint64_t save) {
  if (!j.writable) return;
  uint8_t word[8];
  JournalPut(word, save, 8);
  (void)WriteAllAt(j.fd, JournalBytes(word, sizeof word), static_cast<off_t>(mark));
}

// Opens the journal and finds its newest whole save.  `create`: a save
// makes the journal when it is not there; a load only reads one that is.
void JournalOpen(const std::string& dir, RosterJournal& j, bool create) {
  const std::string path = RosterJoin(dir, kRosterJournal);
  j.Close();
  j.newest = j.durable = j.done = 0;
  // One open when the journal is a plain file (OpenForWriting looks at
  // where a link leads only when the name is one).
  j.fd = OpenForWriting(path, O_RDWR);
  j.existed = j.fd >= 0 || errno != ENOENT;
  if (j.fd < 0 && errno == ENOENT && create) j.fd = OpenForWriting(path, O_RDWR | O_CREAT, 0666);
  j.writable = j.fd >= 0;
  if (j.fd < 0 && errno == EACCES) {
    // A link under the name that leads out of the game directory is never
    // written through, nor read: the visit ends (access denied) before
    // anything is touched.  A journal another user made without write
    // access for us is still read; a save replaces it whole (JournalWrite).
    const std::optional<std::string> target = WriteTarget(path);
    if (!target) FileError(EACCES, FileOp::Write, "open " + path);
    j.fd = ::open(target->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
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
    ReplaceFile(path, image, {.syncDirectory = true});
    j.Close();
    j.fd = OpenForWriting(path, O_RDWR);   // this user's now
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
  if (int err = WriteAllAt(j.fd, JournalBytes(word, sizeof word), kMarkNewest))
    FileError(err, FileOp::Write, "write " + path);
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

// The newest and done marks as they are now (read without the lock: only
// a hint of whether a later save has come, or the files have been brought
// to this one).  Unreadable marks read as no save.
JournalMarks JournalMarksNow(RosterJournal& j) {
  uint8_t words[24];
  if (::pread(j.fd, words, sizeof words, 0) != static_cast<ssize_t>(sizeof words)) return {};
  return {JournalGet(words + kMarkNewest, 8), JournalGet(words + kMarkDone, 8)};
}

}  // namespace rosterdisk
