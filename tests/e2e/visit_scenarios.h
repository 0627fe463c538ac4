// What the visit's end-to-end scenarios share: player files of the tests'
// own, the roster a session left behind, today's date as the door writes
// it, and small steps through the door's screens.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "game/data/roster.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/scenarios.h"

namespace e2e::visit {

// The local date as MMDDYYYY, `daysBack` days ago.
inline std::string DateTextDaysAgo(int daysBack) {
  std::time_t when = std::time(nullptr) - static_cast<std::time_t>(daysBack) * 86400;
  std::tm local{};
  localtime_r(&when, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%02d%02d%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  return text;
}

inline std::vector<File> RosterFiles(const PlayerRoster& roster) {
  std::array<uint8_t, kNamesFileBytes> names{};
  std::array<uint8_t, kStatsFileBytes> stats{};
  std::array<uint8_t, kPurseFileBytes> purse{};
  EncodeNames(roster, names);
  EncodeStats(roster, stats);
  EncodePurse(roster, purse);
  auto bytes = [](const auto& a) { return std::string(a.begin(), a.end()); };
  return {File{kNamesFile, bytes(names)}, File{kStatsFile, bytes(stats)}, File{kPurseFile, bytes(purse)}};
}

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
  DecodeNames(reinterpret_cast<const uint8_t*>(names->data()), roster);
  DecodeStats(reinterpret_cast<const uint8_t*>(stats->data()), roster);
  DecodePurse(reinterpret_cast<const uint8_t*>(purse->data()), roster);
  return roster;
}

// The DOOR.SYS fixture with another caller's name on its line 10.
inline std::string DoorSysFor(const std::string& realName) {
  std::string text = Fixture("dropfiles/doorsys/DOOR.SYS");
  size_t at = text.find("Jane Public");
  if (at != std::string::npos) text.replace(at, 11, realName);
  return text;
}

inline File TestIntro() { return File{"intro.tsk", "TEST INTRO: THE ISLAND AWAITS\r\n"}; }

// Waits for `text`, then types `keys`.
#define VISIT_STEP(session, text, keys)       \
  do {                                        \
    ASSERT_TRUE((session).WaitFor(text));     \
    (session).Type(keys);                     \
  } while (0)

}  // namespace e2e::visit
