// The daily roll-over of the news, the news entries, and the purge that is
// saved the moment it is done.
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/messages/messages.h"
#include "tests/visit/visit_fixture.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;
using visittest::VisitRig;

// Month, day, year: the same day that heads a news file as 03142027.
const LogDate kToday{3, 14, 2027};

// A closing CR LF adds no empty entry, so back() is the last written line and size() counts the
// lines of the file.
std::vector<std::string> SplitDos(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

TEST(NewsRollOver, TheSameDayLeavesTheNewsAloneAndReadsTheMarket) {
  VisitRig rig;
  // The first line is the date the roll-over compares with today, and the second is the market
  // kind, which must end up in marketKind even though nothing is rolled over.
  const std::string news = "03142027\r\n2\r\n`$THE TREASURE FLEET IS IN TOWN\r\n`@.\r\n";
  rig.dir.Write("Tnews.txt", news);
  rig.dir.Write("Ynews.txt", "old\r\n");
  NewsRollOver(rig.v(), kToday);
  EXPECT_EQ(rig.dir.Read("Tnews.txt"), news);
  EXPECT_EQ(rig.dir.Read("Ynews.txt"), "old\r\n");
  EXPECT_EQ(rig.v().marketKind, 2);
}

TEST(NewsRollOver, ANewDayMakesTodaysNewsYesterdaysAndStartsAFreshOne) {
  VisitRig rig;
  // The tests that start a new day put the roster files on disk first; the one for an unchanged
  // day does without them.
  rig.SaveFiles();
  const std::string old = "03132027\r\n1\r\n`$RAIN\r\n`@.\r\n`@.\r\n`%Bob`2 has gone adventuring today\r\n";
  rig.dir.Write("Tnews.txt", old);
  rig.dir.Write("Ynews.txt", "the day before\r\n");
  NewsRollOver(rig.v(), kToday);
  // The whole file moves over byte for byte, its heading and its entries included.
  EXPECT_EQ(rig.dir.Read("Ynews.txt"), old);
  std::vector<std::string> lines = SplitDos(rig.dir.Read("Tnews.txt"));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "03142027");
  // The test does not choose the new market kind, so it asks only that the file and the visit
  // agree on it.
  EXPECT_EQ(lines[1], std::to_string(rig.v().marketKind));
  EXPECT_THAT(lines[2], StartsWith("`$"));
  EXPECT_EQ(lines.back(), "`@.");
  // Two heading lines come before the opening block. The block has four lines for kind 2 and three
  // for kind 1, which gives 6 or 5.
  EXPECT_EQ(lines.size(), rig.v().marketKind == 2 ? 6u : 5u);
}

TEST(NewsRollOver, WithNoNewsYesterdaysIsEmptyAndTodaysIsStarted) {
  VisitRig rig;
  rig.SaveFiles();
  NewsRollOver(rig.v(), kToday);
  // Has shows that the file was created, so the empty text below is that of an empty file.
  EXPECT_TRUE(rig.dir.Has("Ynews.txt"));
  EXPECT_EQ(rig.dir.Read("Ynews.txt"), "");
  EXPECT_THAT(rig.dir.Read("Tnews.txt"), StartsWith("03142027\r\n"));
}

TEST(NewsRollOver, OnlyOneOfTwoNodesRollsTheDayOver) {
  VisitRig rig;
  rig.SaveFiles();
  rig.dir.Write("Tnews.txt", "03132027\r\n1\r\nyesterday\r\n");
  // Two processes roll over at once; the lock and the re-read under it let
  // only one of them do it, so yesterday's news survives as Ynews.
  pid_t child = fork();
  if (child == 0) {
    try {
      NewsRollOver(rig.v(), kToday);
    } catch (...) {
      // A throw in the child becomes exit status 1, which the parent checks below. Leaving by
      // _exit keeps the child out of the rest of the test.
      _exit(1);
    }
    _exit(0);
  }
  NewsRollOver(rig.v(), kToday);
  int status = 0;
  // The files may be read only after the child has ended, since it could still be in the middle of
  // its own roll-over.
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // A second roll-over would have moved the fresh file of 03142027 here, and the entry "yesterday"
  // would be lost.
  EXPECT_EQ(rig.dir.Read("Ynews.txt"), "03132027\r\n1\r\nyesterday\r\n");
  EXPECT_THAT(rig.dir.Read("Tnews.txt"), StartsWith("03142027\r\n"));
}

TEST(NewsOpeningBlock, EveryKindEndsWithTheSeparator) {
  struct Case {
    int kind, weather;
    std::string first;
  };
  for (const Case& c : {Case{2, 0, "`$THE TREASURE FLEET IS IN TOWN"},
                        Case{1, 1, "`$ONCE AGAIN, IT IS A BEAUTIFUL DAY HERE AT THE GULLWRACK"},
                        Case{1, 7, "`$ONCE AGAIN, IT IS A BEAUTIFUL DAY HERE AT THE GULLWRACK"},
                        Case{1, 5, "`$RAIN BEATS DOWN HEAVILY UPON THE TESK"},
                        Case{1, 9, "`$THE TANNING INDEX IS A 10 TODAY.... SCORCHING HOT!!!!"}}) {
    std::vector<std::string> block = NewsOpeningBlock(c.kind, c.weather);
    EXPECT_EQ(block.front(), c.first) << c.kind << "/" << c.weather;
    EXPECT_EQ(block.back(), "`@.");
    // The block is the headline, its text and the separator; kind 2 has one line more.
    EXPECT_EQ(block.size(), c.kind == 2 ? 4u : 3u);
  }
}

// The heading is today's date and market kind 1, and the entry follows at once. Each string of the
// list becomes a line of its own.
TEST(AppendNews, AMissingFileGetsItsHeadingAndNoSeparator) {
  VisitRig rig;
  AppendNews({"`%Bob", "`2has been `@Killed `2by `7a shark`2!"}, kToday);
  EXPECT_EQ(rig.dir.Read("Tnews.txt"), "03142027\r\n1\r\n`%Bob\r\n`2has been `@Killed `2by `7a shark`2!\r\n");
}

// An entry added to an existing file brings its own separator in front, and the opening block
// already ends with one. The blanks that pad the two names are gone in the text, and the loser is
// named first.
TEST(AppendNews, AnEntryAfterTheOpeningBlockGivesTwoSeparatorsInARow) {
  VisitRig rig;
  rig.dir.Write("Tnews.txt", "03142027\r\n1\r\n`$SUN\r\n`2Cheerful.\r\n`@.\r\n");
  NewsDuelWon(rig.v(), "Loser               ", "Winner              ");
  EXPECT_EQ(rig.dir.Read("Tnews.txt"),
            "03142027\r\n1\r\n`$SUN\r\n`2Cheerful.\r\n`@.\r\n`@.\r\n`%Loser\r\n"
            "`2has been `@Bested `2in a `@Duel `2by `7Winner`2!\r\n");
}

TEST(PurgeInactive, ThePurgeIsOnDiskBeforeTheVisitGoesOn) {
  VisitRig rig;
  rig.AddPlayer("Old", "Salt", "Barnacle");
  rig.AddPlayer("Ann", "Bonny", "Annie");
  // On 3/14 this player has been away for 71 days and the other for 13, so the limit for the purge
  // must lie between the two.
  SetName(rig.v().roster, 1, NameField::LastPlayed, "01022027");
  SetName(rig.v().roster, 2, NameField::LastPlayed, "03012027");
  rig.SaveFiles();
  // Mail files are numbered by slot. When slot 1 is purged, Annie moves down from slot 2, and her
  // letter has to move from M2.Txt to M1.Txt with her, or the next owner of slot 2 would get it.
  rig.dir.Write("M2.Txt", "letter for Annie\r\n");
  rig.v().slot = 0;
  PurgeInactive(rig.v(), kToday);
  // The roster is read back without a save by the test, so the change can only have been written
  // by PurgeInactive.
  PlayerRoster disk = ReadRosterFiles(".");
  EXPECT_EQ(CountPlayers(disk), 1);
  EXPECT_EQ(GetName(disk, 1, NameField::FirstName), "Ann");
  EXPECT_EQ(rig.v().count, 1);
  EXPECT_EQ(rig.dir.Read("M1.Txt"), "letter for Annie\r\n");
  EXPECT_FALSE(rig.dir.Has("M2.Txt"));
}

TEST(PurgeInactive, AQuietDayWritesNothing) {
  VisitRig rig;
  rig.AddPlayer("Ann", "Bonny", "Annie");
  SetName(rig.v().roster, 1, NameField::LastPlayed, "03012027");
  rig.SaveFiles();
  std::string before = rig.dir.Read("playern.dat");
  // Make the names file differ from memory: a write would show.
  PlayerRoster changed = rig.v().roster;
  // The title is changed in the copy and on disk but not in the visit's roster. If the purge saved
  // that roster, the marker would vanish from the file.
  SetPaddedName(changed, 1, NameField::Title, "Marker");
  WriteRosterFiles(".", changed);
  std::string marked = rig.dir.Read("playern.dat");
  PurgeInactive(rig.v(), kToday);
  EXPECT_EQ(rig.dir.Read("playern.dat"), marked);
  // Proves that the marker does change the bytes of the file, without which the comparison above
  // could not fail.
  EXPECT_NE(before, marked);
}

}  // namespace
