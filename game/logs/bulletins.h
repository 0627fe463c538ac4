// The score bulletins: the player ranking as files a board shows in its
// bulletin menu.
//
// After every visit in which the caller played, the ranking is read from the
// roster on disk under the roster lock and written in three forms: CP437 with
// ANSI colour (BULLETINANSI, "SCORES.ANS"), plain 7-bit text
// (BULLETINASCII, "SCORES.ASC") and UTF-8 text (BULLETINUTF8,
// "SCORES.TXT").  The rows are the player list's own, drawn by the same
// routine.  Each file is written to a temporary file of this process and
// renamed over the old one while the lock is held, so a board never shows
// half a file and two nodes never write from different rosters at once.
// BULLETINS OFF writes none.  A bulletin that cannot be written never stops
// the visit: the sysop is told on the local screen and in the door log.
#pragma once

#include <string>

#include "game/data/roster.h"
#include "game/logs/exitlog.h"
#include "shared/controlfile.h"

struct Visit;

struct BulletinTexts {
  std::string ansi;    // CP437 bytes and ANSI sequences
  std::string ascii;   // codes 32..126, CR LF
  std::string utf8;
};

// The three bulletins of a roster, dated `date`.
[[nodiscard]] BulletinTexts RenderBulletins(const PlayerRoster& roster, const LogDate& date);

using tesk::kBulletinAgainFile;
using tesk::kBulletinLockFile;

// Reads the roster of `directory` as it is on disk (under the roster lock,
// for the read alone) and replaces the three files named by `settings`,
// under the bulletins' own lock; when another node is writing them, leaves
// it the mark to write once more and returns at once.  A name without a '/' is a file of the
// game directory (found without regard to case).  Throws the visit's
// run-time error when a file cannot be written.
void WriteBulletins(const tesk::DoorSettings& settings, const std::string& directory, const LogDate& date);

// WriteBulletins for a visit that played, when BULLETINS is on.  Never
// throws; false when a bulletin could not be written.
bool BulletinsAfterVisit(Visit& v, const std::string& directory);
