// The end-to-end scenarios' way into the game: the files of a game a known
// player logs on to (the roster, the tests' title and intro, today's news
// already begun), today's date as the door writes it, and the steps from
// the title screen to the first screen of play.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/roster.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/scenarios.h"
#include "tests/support/roster_files.h"

namespace e2e {

// The local date as MMDDYYYY, `daysBack` days before the test's day (the
// door's too; see TestDate).
inline std::string DateTextDaysAgo(int daysBack) { return TestDate(daysBack); }

inline std::vector<File> RosterFiles(const PlayerRoster& roster) {
  const auto bytes = testsupport::EncodeRosterFiles(roster);
  return {File{kNamesFile, bytes[0]}, File{kStatsFile, bytes[1]}, File{kPurseFile, bytes[2]}};
}

inline File TestIntro() { return File{"intro.tsk", "TEST INTRO: THE ISLAND AWAITS\r\n"}; }

// The roster's files, the tests' title and intro, and the news already
// rolled over for `today` (MMDDYYYY), so that a log-on finds the day begun.
inline std::vector<File> GameFiles(const PlayerRoster& r, const std::string& today) {
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  files.push_back(File{"Tnews.txt", DosText({today, "1", "`$SUNNY", "`@."})});
  return files;
}

// Waits for `text`, then types `keys`.
#define VISIT_STEP(session, text, keys)       \
  do {                                        \
    ASSERT_TRUE((session).WaitFor(text));     \
    (session).Type(keys);                     \
  } while (0)

// From the title screen past the intro to the second visit of the day's
// "You have been on today.", for a player who has played today.
inline void LogOn(Session& s) {
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "You have been on today.", " ");
}

// Whatever stands before the docks (the mail, the news, the wake-up),
// however many pages it takes, then the docks.
inline testing::AssertionResult OnToTheDocks(Session& s) {
  for (int page = 0; page < 12; ++page) {
    if (s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA", 300ms)) return testing::AssertionSuccess();
    s.Type(" ");
  }
  return s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA");
}

// From the title screen to the docks, for a known player: the intro, the
// log-on screens and the news, however many pages they take.
inline testing::AssertionResult EnterToTheDocks(Session& s) {
  if (auto r = s.WaitFor(kTestTitleMark); !r) return r;
  s.Type("E");
  if (auto r = s.WaitFor("TEST INTRO"); !r) return r;
  s.Type(" ");
  return OnToTheDocks(s);
}

// From the docks back to the main street, quit there, and the door's end
// with status 0.
inline testing::AssertionResult QuitFromTheStreet(Session& s) {
  s.Type("R");
  if (auto r = s.WaitFor("Gullwrack: MAIN STREET"); !r) return r;
  s.Type("Q");
  if (auto r = s.WaitFor("Are you sure you want to quit for now?"); !r) return r;
  s.Type("Y");
  if (int code = s.Exit(); code != 0) return testing::AssertionFailure() << "exit status " << code;
  return testing::AssertionSuccess();
}

}  // namespace e2e
