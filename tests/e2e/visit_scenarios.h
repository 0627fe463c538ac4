// What the visit's end-to-end scenarios share: the log-on steps and game
// files of tests/support, the roster a session left behind, and the
// DOOR.SYS of another caller.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/data/roster.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/scenarios.h"
#include "tests/support/logon_steps.h"

namespace e2e::visit {

using e2e::DateTextDaysAgo;
using e2e::RosterFiles;
using e2e::TestIntro;

// The roster as a session left it in its game directory.
inline PlayerRoster SavedRoster(const Session& s) {
  PlayerRoster roster = BlankRoster();
  auto names = s.File(kNamesFile), stats = s.File(kStatsFile), purse = s.File(kPurseFile);
  EXPECT_TRUE(names && stats && purse);
  if (!names || !stats || !purse) return roster;
  EXPECT_EQ(names->size(), static_cast<size_t>(kNamesFileBytes));
  EXPECT_EQ(stats->size(), static_cast<size_t>(kStatsFileBytes));
  EXPECT_EQ(purse->size(), static_cast<size_t>(kPurseFileBytes));
  if (names->size() != kNamesFileBytes || stats->size() != kStatsFileBytes || purse->size() != kPurseFileBytes)
    return roster;
  return testsupport::DecodeRosterFiles(*names, *stats, *purse);
}

// The DOOR.SYS fixture with another caller's name on its line 10.
inline std::string DoorSysFor(const std::string& realName) {
  std::string text = Fixture("dropfiles/doorsys/DOOR.SYS");
  size_t at = text.find("Jane Public");
  if (at != std::string::npos) text.replace(at, 11, realName);
  return text;
}

}  // namespace e2e::visit
