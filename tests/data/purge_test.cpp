// The purge: who has been away too long, and removing a player with the
// mailboxes and island files of everyone after them.
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "game/exitlog.h"

namespace {

using datatest::GameDirTest;
using datatest::ReadAll;
using datatest::WriteAll;

// Tests the purge from the date rule up to a saved roster. ShouldPurge is tried on a table of
// dates; then the fixture's three players, whose files carry their owner's name as content, are
// removed by RemovePlayer or PurgeInactivePlayers. Because a removal renumbers those after it, the
// checks read contents by slot to see whose file now stands there. Most work on a roster in memory
// beside real files; the last saves it and purges through a visit under the roster lock.
TEST(PurgeRule, APlayerIsKeptForAboutAMonth) {
  struct Case {
    const char* rule;
    const char* lastPlayed;
    LogDate today;
    bool purged;
  } cases[] = {
      {"seen March 20, today April 20", "03202026            ", {4, 20, 2026}, false},
      {"seen March 20, today April 21", "03202026", {4, 21, 2026}, true},
      {"seen December 31, today January 31", "12312025", {1, 31, 2026}, false},
      {"seen December 31, today February 1", "12312025", {2, 1, 2026}, true},
      {"the same month of another year is always kept", "05011999", {5, 30, 2026}, false},
      {"seen earlier this month", "04012026", {4, 30, 2026}, false},
      {"two months ago", "02282026", {4, 1, 2026}, true},
      // No valid date: never purged.
      {"a month that is not a number", "xx202026", {4, 20, 2026}, false},
      {"a day that is not a number", "03xx2026", {4, 1, 2026}, false},
      {"a blank date", "                    ", {4, 1, 2026}, false},
      {"an empty date", "", {4, 1, 2026}, false},
      {"an older version's newcomer", "99999999            ", {4, 1, 2026}, false},
      {"month 13", "13012025", {4, 1, 2026}, false},
      {"month 0", "00012025", {4, 1, 2026}, false},
      {"day 0", "01002025", {4, 1, 2026}, false},
      {"day 32", "01322025", {4, 1, 2026}, false},
      {"a short date", "0101202", {4, 1, 2026}, false},
      {"a date with something after it", "01012025x", {4, 1, 2026}, false},
  };
  // The limit is the same day of the next month: March 20 is kept on April 20 and purged on April
  // 21, and December 31 carries over the year's end to January 31. A text that is no valid date is
  // kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(ShouldPurge(c.lastPlayed, c.today), c.purged);
  }
}

// Month and day are padded to two digits, which gives the eight characters the rule above reads.
TEST(PurgeRule, TheDateTextIsMonthDayYear) {
  EXPECT_EQ(DateText({1, 5, 2026}), "01052026");
  EXPECT_EQ(DateText({12, 31, 1999}), "12311999");
}

// The files go by relative names and the tests pass "." as the game directory, so both mean the
// current directory. The roster itself stays in memory unless a test writes it.
class Purge : public GameDirTest {
 protected:
  // Three players, each with a mailbox and an island file naming them.
  void SetUp() override {
    GameDirTest::SetUp();
    roster = BlankRoster();
    const char* names[] = {"Ann", "Mary", "Jack"};
    for (int s = 1; s <= 3; ++s) {
      datatest::AddPlayer(roster, s, names[s - 1], "Smith");
      WriteAll(MailboxName(s), std::string("letters for ") + names[s - 1]);
      WriteAll(IslandFileName(s), std::string("island of ") + names[s - 1]);
    }
  }
  PlayerRoster roster;
};

TEST_F(Purge, RemovingTheFirstOfThreeMovesTheOthersDownWithTheirFiles) {
  // Copied before the removal, which overwrites both slots. Each record should arrive unchanged
  // but for its slot number.
  PlayerSlot mary = SlotOf(roster, 2), jack = SlotOf(roster, 3);
  RemovePlayer(".", roster, 1);
  EXPECT_EQ(CountPlayers(roster), 2);
  mary.stats[static_cast<size_t>(Stat::SlotNumber)] = 1;
  jack.stats[static_cast<size_t>(Stat::SlotNumber)] = 2;
  EXPECT_EQ(SlotOf(roster, 1), mary);
  EXPECT_EQ(SlotOf(roster, 2), jack);
  // The slot left over at the end is blank again and keeps its own number, 3.
  PlayerSlot freed;
  freed.names.fill(kBlankName);
  freed.stats[static_cast<size_t>(Stat::SlotNumber)] = 3;
  EXPECT_EQ(SlotOf(roster, 3), freed);
  EXPECT_EQ(ReadAll("M1.Txt"), "letters for Mary");
  EXPECT_EQ(ReadAll("M2.Txt"), "letters for Jack");
  EXPECT_EQ(ReadAll("I1.TXT"), "island of Mary");
  EXPECT_EQ(ReadAll("I2.TXT"), "island of Jack");
  EXPECT_FALSE(datatest::fs::exists("M3.Txt"));
  EXPECT_FALSE(datatest::fs::exists("I3.TXT"));
}

TEST_F(Purge, AnOlderDoorsMailboxCopiesGoAndMoveWithTheirPlayers) {
  // Copies that doors killed while reading left of Ann's and Jack's
  // mailboxes: Ann's goes with her, Jack's follows him to slot 2.
  WriteAll("M1R4242.TMP", "taken from Ann");
  WriteAll("m3r77.tmp", "taken from Jack");
  RemovePlayer(".", roster, 1);
  EXPECT_FALSE(datatest::fs::exists("M1R4242.TMP"));
  EXPECT_FALSE(datatest::fs::exists("m3r77.tmp"));
  // Found under its lower-case name, the copy gets the new slot number and keeps its process id,
  // 77.
  EXPECT_EQ(ReadAll("M2R77.TMP"), "taken from Jack");
  EXPECT_EQ(tesk::ParseMailboxCopyName("m3r77.tmp")->slot, 3);
  EXPECT_EQ(tesk::ParseMailboxCopyName("m3r77.tmp")->pid, 77);
  // In turn: no process id, an ordinary mailbox's form, no slot, another extension, something
  // after the extension, another first letter.
  for (const char* other : {"M3.Txt", "M3R.TMP", "MR7.TMP", "M3R7.TXT", "M3R7.TMP.bak", "X3R7.TMP"})
    EXPECT_FALSE(tesk::ParseMailboxCopyName(other)) << other;
}

TEST_F(Purge, RemovingTheLastDeletesOnlyItsOwnFiles) {
  RemovePlayer(".", roster, 3);
  EXPECT_EQ(CountPlayers(roster), 2);
  EXPECT_FALSE(datatest::fs::exists("M3.Txt"));
  EXPECT_FALSE(datatest::fs::exists("I3.TXT"));
  EXPECT_EQ(ReadAll("M2.Txt"), "letters for Mary");
}

TEST_F(Purge, AMovedPlayerWithoutAMailboxInheritsNone) {
  // Jack has no mailbox, and a second copy of slot 2's under another case
  // is left behind when Mary's moves down.
  ASSERT_EQ(::unlink("M3.Txt"), 0);
  // Mary's M2.Txt becomes M1.Txt. This second spelling would stay at slot 2, where Jack now
  // stands, and pass for his mailbox, so it has to go too.
  WriteAll("m2.txt", "stale");
  RemovePlayer(".", roster, 1);
  int left = 0;
  for (const auto& e : datatest::fs::directory_iterator("."))
    if (e.path().filename().string() == "M2.Txt" || e.path().filename().string() == "m2.txt") ++left;
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(datatest::fs::exists("M1.Txt"));
  EXPECT_EQ(ReadAll("I2.TXT"), "island of Jack");
}

// Ann goes from slot 1, Mary drops into it and Jack into 2. The scan moves on to slot 2, keeps
// Jack, and ends at the new count of two, so Mary stays until the second call finds her in slot 1.
// Jack's mailbox has then moved twice, from 3 to 2 to 1.
TEST_F(Purge, TheScanStopsAtTheCountAndSkipsThePlayerMovedIntoTheGap) {
  const LogDate today{6, 15, 2026};
  SetPaddedName(roster, 1, NameField::LastPlayed, "01012026");   // away: purged
  SetPaddedName(roster, 2, NameField::LastPlayed, "01012026");   // away, but moves into slot 1
  SetPaddedName(roster, 3, NameField::LastPlayed, "06012026");
  EXPECT_EQ(PurgeInactivePlayers(".", roster, today), 1);
  EXPECT_EQ(CountPlayers(roster), 2);
  EXPECT_EQ(GetName(roster, 1, NameField::FirstName), "Mary");
  EXPECT_EQ(PurgeInactivePlayers(".", roster, today), 1);   // the next log-on
  EXPECT_EQ(GetName(roster, 1, NameField::FirstName), "Jack");
  EXPECT_EQ(ReadAll("M1.Txt"), "letters for Jack");
}

TEST_F(Purge, APurgeUnderTheLockIsSavedAtOnceWithItsFiles) {
  (void)LoadRoster(".");   // creates the files
  SetPaddedName(roster, 1, NameField::LastPlayed, "06102026");
  SetPaddedName(roster, 2, NameField::LastPlayed, "01012026");
  SetPaddedName(roster, 3, NameField::LastPlayed, "06102026");
  // Written before the visit loads, so that the visit starts with all three players and Jack in
  // slot 3.
  WriteRosterFiles(".", roster);
  datatest::DataVisit d;
  LoadRoster(d.v());
  d.v().slot = 3;
  WithRosterLock(d.v(), [](PlayerRoster& r) { PurgeInactivePlayers(".", r, {6, 15, 2026}); });
  PlayerRoster disk = LoadRoster(".");
  EXPECT_EQ(CountPlayers(disk), 2);
  EXPECT_EQ(GetName(disk, 2, NameField::FirstName), "Jack");
  EXPECT_EQ(ReadAll("M2.Txt"), "letters for Jack");
  // The visit must take over the purged roster and follow Jack from slot 3 to 2, or it would go on
  // with a slot that is no longer his.
  EXPECT_EQ(d.v().roster, disk);
  EXPECT_EQ(d.v().slot, 2);
}

}  // namespace
