// The bulletins after a visit, each failure reported on its own.
#include "game/bulletins.h"

#include "game/doorlog.h"
#include "game/messages/messages.h"
#include "game/play.h"
#include "game/visit.h"

namespace {

// The member order is month, day, year, so a LogDate goes over field by field rather than as a
// whole.
tesk::BulletinDay BulletinDayOf(const LogDate& date) { return {date.month, date.day, date.year}; }

// The local screen has its own catch so that a failed write there still leaves the door log its
// line.
void BulletinTell(Visit& v, const std::string& what, const std::string& directory) {
  try {
    v.door.WriteLocal("The bulletins were not written: " + what + "\r\n");
  } catch (...) {
  }
  DoorLogEvent(v, "bulletins", "not written: " + what, directory);
}

}  // namespace

BulletinTexts RenderBulletins(const PlayerRoster& roster, const LogDate& date) {
  return tesk::RenderBulletins(roster, BulletinDayOf(date));
}

std::vector<tesk::BulletinFailure> WriteBulletins(const tesk::DoorSettings& settings, const std::string& directory,
                                                  const LogDate& date) {
  return tesk::WriteBulletins(settings, directory, BulletinDayOf(date));
}

// BULLETINS OFF counts as success, because nothing failed. An ended visit is reported once, with
// its ending as the reason; any other exception gives only the false result.
bool BulletinsAfterVisit(Visit& v, const std::string& directory) {
  try {
    if (!v.door.settings().bulletins) return true;
    const std::vector<tesk::BulletinFailure> failures = WriteBulletins(v.door.settings(), directory, GameToday());
    for (const tesk::BulletinFailure& failure : failures) BulletinTell(v, failure.reason, directory);
    return failures.empty();
  } catch (const doorkit::VisitEnded& e) {
    BulletinTell(v, DoorLogEnding(e), directory);
  } catch (...) {
  }
  return false;
}
