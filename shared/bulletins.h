// The score bulletins: the player ranking as files a board shows in its
// bulletin menu, written by the door after every played visit and by
// teskcfg after a change to the players.
//
// The ranking is read from the roster on disk under the roster lock and
// written in three forms: CP437 with ANSI colour (BULLETINANSI,
// "SCORES.ANS"), plain 7-bit text (BULLETINASCII, "SCORES.ASC") and UTF-8
// text (BULLETINUTF8, "SCORES.TXT").  The rows are the game's player list's
// own, column for column.  Each file is written to a temporary file and
// renamed over the old one while the bulletins' lock is held, so a board
// never shows half a file and two writers never write from different
// rosters at once.  Each file is written on its own: one that cannot be
// written is reported and the others are still written.
#pragma once

#include <string>
#include <vector>

#include "shared/controlfile.h"
#include "shared/roster.h"

namespace tesk {

struct BulletinTexts {
  std::string ansi;    // CP437 bytes and ANSI sequences
  std::string ascii;   // codes 32..126, CR LF
  std::string utf8;
};

struct BulletinDay {
  int month = 1;
  int day = 1;
  int year = 1980;
};

// The three bulletins of a roster, dated `date`.
[[nodiscard]] BulletinTexts RenderBulletins(const PlayerRoster& roster, const BulletinDay& date);

// A bulletin that could not be written: its path and why.
struct BulletinFailure {
  std::string path;
  std::string reason;
};

// Reads the roster of `directory` as it is on disk and replaces the three
// files named by `settings` under the bulletins' own lock; when another
// writer holds it, leaves the mark for it to write once more and returns at
// once.  A name without a '/' is a file of the game directory (found without
// regard to case).  Gives the bulletins that could not be written; throws
// the run-time error (FileError) only when the roster or the lock cannot be
// read or taken, and then writes none.
[[nodiscard]] std::vector<BulletinFailure> WriteBulletins(const DoorSettings& settings, const std::string& directory,
                                                          const BulletinDay& date);

}  // namespace tesk
