// The score bulletins after a visit.
//
// After every visit in which the caller played, the door writes the three
// bulletins (shared/bulletins.h: the ranking in CP437 with ANSI colour,
// plain ASCII and UTF-8) from the roster on disk.  BULLETINS OFF writes
// none.  A bulletin that cannot be written never stops the visit, nor the
// other bulletins: the sysop is told on the local screen and in the door
// log, one line for each.
#pragma once

#include <string>

#include "game/data/roster.h"
#include "game/exitlog.h"
#include "shared/bulletins.h"
#include "shared/controlfile.h"

struct Visit;

using tesk::BulletinTexts;
using tesk::kBulletinAgainFile;
using tesk::kBulletinLockFile;

// The three bulletins of a roster, dated `date`.
[[nodiscard]] BulletinTexts RenderBulletins(const PlayerRoster& roster, const LogDate& date);

// tesk::WriteBulletins dated by a LogDate: gives the bulletins that could
// not be written.
[[nodiscard]] std::vector<tesk::BulletinFailure> WriteBulletins(const tesk::DoorSettings& settings,
                                                                const std::string& directory, const LogDate& date);

// WriteBulletins for a visit that played, when BULLETINS is on.  Never
// throws; false when a bulletin could not be written.
bool BulletinsAfterVisit(Visit& v, const std::string& directory);
