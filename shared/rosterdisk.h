// The roster's files on the disk as rosterfiles.cpp and rosterjournal.cpp
// share them: the three files' names and sizes, the roster as the blocks
// they hold, and the journal "players.jnl" as one hold of the roster lock
// sees it.  Nothing outside those two files uses this header; the
// roster's own interface is shared/roster.h.
#pragma once

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "shared/roster.h"

namespace rosterdisk {

struct RosterFile {
  const char* name;
  size_t size;
};
inline constexpr std::array<RosterFile, 3> kRosterFiles{{
    {kNamesFile, kNamesFileBytes},
    {kStatsFile, kStatsFileBytes},
    {kPurseFile, kPurseFileBytes},
}};


// The game directory's path for one of its files ("." is left out).
std::string RosterJoin(const std::string& dir, const std::string& name);
// Flushes the directory's entries (durability only; never fails).
void RosterSyncDirectory(const std::string& dir);

// The three blocks of a roster as the files hold them.
struct RosterBlocks {
  std::array<uint8_t, kNamesFileBytes> names{};
  std::array<uint8_t, kStatsFileBytes> stats{};
  std::array<uint8_t, kPurseFileBytes> purse{};

  uint8_t* block(size_t i) { return i == 0 ? names.data() : i == 1 ? stats.data() : purse.data(); }
  const uint8_t* block(size_t i) const { return i == 0 ? names.data() : i == 1 ? stats.data() : purse.data(); }
};

void RosterEncode(const PlayerRoster& roster, RosterBlocks& b);
// The roster the blocks hold, its stored values bounded; into an existing
// roster, whose names keep their storage where it has room.
PlayerRoster RosterDecode(const RosterBlocks& b);
void RosterDecode(const RosterBlocks& b, PlayerRoster& into);

// The marks at the start of the journal (rosterjournal.cpp says what each
// means): little-endian 64-bit words at these offsets.
inline constexpr size_t kMarkNewest = 0, kMarkDurable = 8, kMarkDone = 16;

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
  // A load's three files once read, when `keepFiles`: left open for its
  // caller to close with the journal and the lock in one call.
  bool keepFiles = false;
  std::array<int, 3> kept{-1, -1, -1};

  RosterJournal() = default;
  RosterJournal(const RosterJournal&) = delete;
  RosterJournal& operator=(const RosterJournal&) = delete;
  ~RosterJournal() {
    Close();
    CloseFiles(kept);
  }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // The newest save is not known to be in the three files on the disk.  A
  // done mark beyond it means the files hold a later save than any whole
  // slot (its own slot was reused once the files had it): they stand.
  bool pending() const { return newest > done; }
};

// rosterjournal.cpp: each of these is described where it is written.
void JournalMark(RosterJournal& j, size_t mark, uint64_t save);
void JournalOpen(const std::string& dir, RosterJournal& j, bool create);
uint64_t JournalWrite(const std::string& dir, RosterJournal& j, const RosterBlocks& blocks);
void JournalFlush(const std::string& dir, RosterJournal& j, uint64_t save);
struct JournalMarks {
  uint64_t newest = 0, done = 0;
};
JournalMarks JournalMarksNow(RosterJournal& j);

}  // namespace rosterdisk
