// The town's shops and Sharky's promotions as a caller plays them: a Musket
// bought and sold back, a title granted and its news at the next log-on,
// and an island claim that survives a dropped carrier.
#include <gmock/gmock.h>

#include "game/sea/sea.h"
#include "game/town/town.h"
#include "tests/e2e/visit_scenarios.h"

namespace {

using namespace e2e;
using namespace e2e::visit;
using testing::HasSubstr;

// A player who has been on today and wakes at the main gate.
PlayerRoster Explorer(int level, int32_t experience, int32_t gold) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "SPANISH", "`0Jane", 1, gold);
  SetStat(r, 1, Stat::Level, level);
  SetName(r, 1, NameField::Title, PaddedName(TitleOfLevel(level)));
  SetPurse(r, 1, Purse::Experience, experience);
  SetStat(r, 1, Stat::Lodging, kLodgingSlain);
  SetName(r, 1, NameField::LastPlayed, DateTextDaysAgo(0));
  return r;
}

std::vector<File> GameFiles(const PlayerRoster& r) { return e2e::GameFiles(r, DateTextDaysAgo(0)); }

// The files a session left that the next one starts from.
std::vector<File> LeftBehind(const Session& s) {
  std::vector<File> files;
  for (const char* name : {kNamesFile, kStatsFile, kPurseFile, "Tnews.txt"})
    if (auto bytes = s.File(name)) files.push_back(File{name, *bytes});
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  return files;
}

TEST(Shops, AMusketBoughtAndSoldBackAndATitleInTheNextDaysNews) {
  Session s = Session::Start({.files = GameFiles(Explorer(1, 10000, 40000))});
  LogOn(s);
  VISIT_STEP(s, "SUNNY", " ");
  VISIT_STEP(s, "After regaining your breath, you decide to", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "G");
  VISIT_STEP(s, "(W)eapon Store", "W");
  VISIT_STEP(s, "Gullwrack: WEAPON SHOP", "B");
  VISIT_STEP(s, "NOTE:the combat in this system is different than any other.", " ");
  VISIT_STEP(s, "Enter selection (1-9,A-C) (Q) :", "C");
  VISIT_STEP(s, "Purchase Musket", "Y");
  VISIT_STEP(s, "Thank you for your purchase.", " ");
  VISIT_STEP(s, "(S)ell weapon", "S");
  VISIT_STEP(s, "for $20000? [y,N] :", "Y");
  VISIT_STEP(s, "It has been a pleasure doing business with you.", " ");
  VISIT_STEP(s, "(R)eturn to the Guilds", "R");
  VISIT_STEP(s, "(W)eapon Store", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "S");
  VISIT_STEP(s, "Gullwrack: SHARKYS", "S");
  ASSERT_TRUE(s.WaitFor("You the title of..... Cabin Boy"));
  const auto [row, column] = s.Find("Cabin Boy");
  EXPECT_EQ(s.Colour(row, column), 15);
  s.Type(" ");
  VISIT_STEP(s, "eturn to town", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "Q");
  VISIT_STEP(s, "Are you sure you want to quit for now?", "Y");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  const PlayerRoster after = SavedRoster(s);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 20000);
  EXPECT_EQ(GetName(after, 1, NameField::WeaponName), PaddedName("Dagger"));
  EXPECT_EQ(GetStat(after, 1, Stat::WeaponIndex), 1);
  EXPECT_EQ(GetStat(after, 1, Stat::WeaponBonus), 0);
  EXPECT_EQ(GetStat(after, 1, Stat::Skill), 75) << "the Musket's 30 gone again, the title's 5 kept";
  EXPECT_EQ(GetStat(after, 1, Stat::Level), 2);
  EXPECT_EQ(GetName(after, 1, NameField::Title), PaddedName("Cabin Boy"));
  EXPECT_EQ(GetStat(after, 1, Stat::CavernFightsMax), 11);

  Session next = Session::Start({.files = LeftBehind(s)});
  LogOn(next);
  ASSERT_TRUE(next.WaitFor("Jane has received the title of Cabin Boy"));
  const auto [newsRow, newsColumn] = next.Find("Jane has");
  EXPECT_EQ(next.Colour(newsRow, newsColumn), 10) << "the handle's own colour code";
  next.CloseInput();
  EXPECT_EQ(next.Exit(), 0);
}

TEST(Shops, AClaimCutOffByTheCarrierIsOfferedAtTheNextRequest) {
  Session s = Session::Start({.files = GameFiles(Explorer(5, 60000, 500))});
  LogOn(s);
  VISIT_STEP(s, "SUNNY", " ");
  VISIT_STEP(s, "After regaining your breath, you decide to", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "S");
  VISIT_STEP(s, "Gullwrack: SHARKYS", "S");
  VISIT_STEP(s, "You the title of..... Ship Master", " ");
  ASSERT_TRUE(s.WaitFor("(D)ont claim an island (This is the ONLY opportunity to claim an island)"));
  s.CloseInput();
  EXPECT_EQ(s.Exit(), 0);

  const PlayerRoster cut = SavedRoster(s);
  EXPECT_EQ(GetStat(cut, 1, Stat::Level), 6);
  EXPECT_EQ(GetStat(cut, 1, Stat::IslandOwned), 0);
  EXPECT_EQ(GetStat(cut, 1, kIslandClaimDeclined), 0);

  Session next = Session::Start({.files = LeftBehind(s)});
  LogOn(next);
  VISIT_STEP(next, "has received the title of Ship Master", " ");
  VISIT_STEP(next, "After regaining your breath, you decide to", "R");
  VISIT_STEP(next, "(Q)uit exploring for the day", "S");
  VISIT_STEP(next, "Gullwrack: SHARKYS", "S");
  VISIT_STEP(next, "under your current status to warrant another.", " ");
  VISIT_STEP(next, "Gullwrack: CLAIM ISLAND", "S");
  VISIT_STEP(next, "Description of Island found:", "L");
  VISIT_STEP(next, "(L)ook for another Island to Claim", "C");
  VISIT_STEP(next, "You may now name your island:", "`4Skull Rock\r");
  VISIT_STEP(next, "Name your island: [Y/N]:", "Y ");   // yes, and the promotion's last pause
  VISIT_STEP(next, "eturn to town", "R");
  VISIT_STEP(next, "(Q)uit exploring for the day", "Q");
  VISIT_STEP(next, "Are you sure you want to quit for now?", "Y");
  EXPECT_EQ(next.Exit(), 0);
  EXPECT_FALSE(next.File("ERROR.LOG"));

  const PlayerRoster after = SavedRoster(next);
  EXPECT_EQ(GetStat(after, 1, Stat::IslandOwned), 1);
  EXPECT_EQ(GetName(after, 1, NameField::IslandName), PaddedName("`4Skull Rock"));
  EXPECT_EQ(GetStat(after, 1, Stat::Fortification), 300);
  EXPECT_NE(GetPurse(after, 1, Purse::IslandLocation), 0);
  const std::string news = next.File("Tnews.txt").value_or("");
  EXPECT_THAT(news, HasSubstr("`%`0Jane`2 has claimed their own island today!\r\n"
                              "`2They have named it `4Skull Rock\r\n"));
}

}  // namespace
