// Days on the island: a player slain today is turned away at the next
// log-on of the day with the roster untouched; the first log-on of a new
// day (the door's calendar moved on) rolls the news over once, refills the
// caller's allowances and purges a player away for more than a month,
// moving the later players' mailboxes and island files down with them.
#include <gmock/gmock.h>

#include "tests/e2e/visit_scenarios.h"

namespace {

using namespace e2e;
using namespace e2e::visit;
using testing::HasSubstr;
using testing::StartsWith;

TEST(Days, APlayerSlainTodayIsTurnedAwayAndNothingIsSaved) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "FRENCH", "Jane", 1, 500);
  SetName(r, 1, NameField::LastPlayed, DateTextDaysAgo(0));
  SetStat(r, 1, Stat::IsDead, 1);
  SetStat(r, 1, Stat::SlainToday, 1);
  SetStat(r, 1, Stat::Lodging, kLodgingSlain);
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  files.push_back(File{"Tnews.txt", DosText({DateTextDaysAgo(0), "1", "`$SUNNY", "`@."})});
  Session s = Session::Start({.files = files});
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "You have been on today.", " ");
  VISIT_STEP(s, "You have been killed today.", " ");
  ASSERT_TRUE(s.WaitFor("COME EXPLORE THE ISLAND ANOTHER DAY!"));
  EXPECT_THAT(s.Screen(), HasSubstr("RETURNING YOU TO THE BBS....."));
  EXPECT_EQ(s.Exit(), 0);
  for (const File& f : RosterFiles(r)) EXPECT_EQ(s.File(f.name), f.bytes) << f.name;
}

// January 5th, 2027 on the door's calendar.  (The door is linked
// statically, which faketime's preloaded clock cannot reach.)
const std::vector<std::pair<std::string, std::string>> kNewDayClock = {{"TESK_TODAY", "01052027"}};

TEST(Days, ANewDayRollsTheNewsOverOnceAndPurgesTheLongGone) {
  PlayerRoster r = BlankRoster();
  // Last seen November 20th: more than a month ago, purged.
  SlotOf(r, 1) = NewPlayerSlot(1, "Old", "Salt", "DUTCH", "Barnacle", 0, 100);
  SetName(r, 1, NameField::LastPlayed, "11202026");
  // The caller, yesterday, spent.
  SlotOf(r, 2) = NewPlayerSlot(2, "Jane", "Public", "FRENCH", "Jane", 1, 500);
  SetName(r, 2, NameField::LastPlayed, "01042027");
  SetStat(r, 2, Stat::JungleFightsLeft, 0);
  SetStat(r, 2, Stat::HitPoints, 5);
  // December 10th: within the month, kept.
  SlotOf(r, 3) = NewPlayerSlot(3, "Mary", "Read", "ENGLISH", "Mark", 1, 100);
  SetName(r, 3, NameField::LastPlayed, "12102026");
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  const std::string yesterday = DosText({"01042027", "1", "`$RAIN", "`@.", "`@.", "`%Jane`2 has gone adventuring today"});
  files.push_back(File{"Tnews.txt", yesterday});
  files.push_back(File{"Ynews.txt", DosText({"01032027", "1", "old news"})});
  files.push_back(File{"M1.Txt", DosText({"for Barnacle"})});
  files.push_back(File{"M2.Txt", DosText({"for Jane"})});
  files.push_back(File{"M3.Txt", DosText({"for Mark"})});
  files.push_back(File{"I3.TXT", DosText({"Mark's islands"})});

  Session s = Session::Start({.files = files, .env = kNewDayClock});
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  // The mailbox (moved down from M2 with its owner) is read, and so gone.
  VISIT_STEP(s, "for Jane", " ");
  VISIT_STEP(s, "Jane has gone adventuring today", " ");
  VISIT_STEP(s, "hard wood of the docks", " ");
  VISIT_STEP(s, "Gullwrack: WAREHOUSE AND DOCKS AREA", "Q");
  VISIT_STEP(s, "Are you sure you want to quit for now?", "Y");
  VISIT_STEP(s, "You search around a while", " ");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  EXPECT_EQ(s.File("Ynews.txt"), yesterday);
  std::string today = s.File("Tnews.txt").value_or("");
  EXPECT_THAT(today, StartsWith("01052027\r\n"));
  EXPECT_THAT(today, HasSubstr("`%Jane`2 has gone adventuring today\r\n"));

  PlayerRoster after = SavedRoster(s);
  EXPECT_EQ(CountPlayers(after), 2);
  EXPECT_EQ(GetName(after, 1, NameField::FirstName), "Jane");
  EXPECT_EQ(GetName(after, 1, NameField::LastPlayed), "01052027");
  EXPECT_EQ(GetStat(after, 1, Stat::JungleFightsLeft), 10);
  EXPECT_EQ(GetStat(after, 1, Stat::HitPoints), 60);
  EXPECT_EQ(GetStat(after, 1, Stat::SlotNumber), 1);
  EXPECT_EQ(GetName(after, 2, NameField::FirstName), "Mary");
  EXPECT_EQ(GetStat(after, 2, Stat::SlotNumber), 2);
  EXPECT_TRUE(SlotIsFree(SlotOf(after, 3)));
  EXPECT_FALSE(s.File("M1.Txt"));
  EXPECT_EQ(s.File("M2.Txt"), DosText({"for Mark"}));
  EXPECT_EQ(s.File("I2.TXT"), DosText({"Mark's islands"}));
  EXPECT_FALSE(s.File("M3.Txt"));
  EXPECT_FALSE(s.File("I3.TXT"));

  // A second caller the same day finds the day already rolled over.
  std::vector<File> next = RosterFiles(after);
  next.push_back(TestTitle());
  next.push_back(TestIntro());
  next.push_back(File{"Tnews.txt", today});
  next.push_back(File{"Ynews.txt", yesterday});
  Session again = Session::Start({.files = next, .env = kNewDayClock});
  VISIT_STEP(again, kTestTitleMark, "E");
  VISIT_STEP(again, "TEST INTRO", " ");
  VISIT_STEP(again, "You have been on today.", " ");
  VISIT_STEP(again, "Gullwrack: DATE", " ");
  VISIT_STEP(again, "hard wood of the docks", " ");
  VISIT_STEP(again, "Gullwrack: WAREHOUSE AND DOCKS AREA", "Q");
  VISIT_STEP(again, "Are you sure you want to quit for now?", "Y");
  VISIT_STEP(again, "You search around a while", " ");
  EXPECT_EQ(again.Exit(), 0);
  EXPECT_EQ(again.File("Ynews.txt"), yesterday);
  EXPECT_EQ(again.File("Tnews.txt"), today);
}


// Keys typed ahead: a caller who types the whole log-on at once, before the
// title screen is even drawn, gets every key to the question it was meant
// for, whatever screen or page was being written when it came: the intro,
// two pages of today's news, the wake-up, the docks' R and the quit from the
// main street.  One key too few or too many taken anywhere and the visit
// would wait for ever or end somewhere else.  On each kind of line.
struct TypeAheadLine {
  const char* name;
  Line line;
};

class TypeAhead : public testing::TestWithParam<TypeAheadLine> {};

TEST_P(TypeAhead, TheWholeLogOnTypedAtOnceReachesTheMainStreetAndIsSaved) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "FRENCH", "Jane", 1, 500);
  SetName(r, 1, NameField::LastPlayed, "01042027");
  SetStat(r, 1, Stat::JungleFightsLeft, 0);
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  // Today's news begun, 24 lines of it: with the caller's own line, 18 on
  // the first page and 7 on the second.
  std::string news = "01052027\r\n1\r\n";
  for (int i = 1; i <= 24; ++i) news += "`2Item " + std::to_string(i) + " of the day\r\n";
  files.push_back(File{"Tnews.txt", news});

  Scenario scenario{.files = files, .line = GetParam().line, .env = kNewDayClock};
  if (GetParam().line == Line::Socket) {
    scenario.control = DosText({"BBSTYPE DOOR32"});
    scenario.dropFile = File{"door32.sys", Door32Sys("Jane Public")};
  }
  Session s = Session::Start(scenario);
  // Title, intro, news page 1, news page 2, the wake-up at the docks, the
  // docks to the main street, and its quit.
  s.Type("E    RQY");
  ASSERT_EQ(s.Exit(), 0) << s.Screen();
  const std::string& seen = s.Output();
  EXPECT_THAT(seen, HasSubstr("Item 24 of the day"));
  EXPECT_THAT(seen, HasSubstr("MAIN STREET"));
  EXPECT_THAT(seen, HasSubstr("Are you sure you want to quit for now?"));
  EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
  const PlayerRoster saved = SavedRoster(s);
  EXPECT_EQ(GetName(saved, 1, NameField::LastPlayed), "01052027");
  EXPECT_EQ(GetStat(saved, 1, Stat::JungleFightsLeft), GetStat(saved, 1, Stat::JungleFightsMax));
  EXPECT_EQ(GetStat(saved, 1, Stat::Lodging), kLodgingCrates);
}

INSTANTIATE_TEST_SUITE_P(Lines, TypeAhead,
                         testing::Values(TypeAheadLine{"Pipes", Line::Pipes}, TypeAheadLine{"Pty", Line::Pty},
                                         TypeAheadLine{"Socket", Line::Socket}),
                         [](const testing::TestParamInfo<TypeAheadLine>& line) { return std::string(line.param.name); });

}  // namespace
