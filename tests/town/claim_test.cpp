// The island claim of a new Ship Master: what is stored, the unique island
// number, and a claim that outlives a dropped line.
#include <gtest/gtest.h>

#include "game/sea/sea.h"
#include "tests/town/town_fixture.h"

namespace {

using towntest::Occurrences;
using towntest::PrintTo;
using towntest::Town;

// The draws of one island: width, length, terrain, inhabitants, location,
// then the four parts of the number.
void IslandDice(DiceScript& d, int width, int length, int terrain, int inhabitants, int location,
                std::array<int, 4> parts) {
  d.Expect(27, width - 3).Expect(13, length - 3).Expect(4, terrain).Expect(8, inhabitants).Expect(10, location);
  d.Expect(30000, parts[0]).Expect(40000, parts[1]).Expect(50000, parts[2]).Expect(60000, parts[3]);
}

// A Mate with enough experience for Ship Master.
void MakeMate(Town& t) {
  t.Set(Stat::Level, 5);
  t.SetPurseTo(Purse::Experience, 60000);
}

TEST(ClaimTest, AClaimStoresTheIslandAndGoesIntoTheNews) {
  // Promotion pause, S, the island, C, the name, Y, the final pause.
  Town t(" SCSkull `4Rock\rY ");
  MakeMate(t);
  DiceScript dice;
  IslandDice(dice, 29, 15, 2, 7, 9, {1, 2, 3, 4});
  t.v().draw = Scripted(dice);
  StatusChange(t.v());
  EXPECT_TRUE(dice.Done());

  const std::string text = t.Text();
  EXPECT_NE(text.find("A volcanic island lays before you."), std::string::npos);
  EXPECT_NE(text.find("This Islands is predominately Volcanic"), std::string::npos);
  EXPECT_NE(text.find("Island Length:   15 Miles Long."), std::string::npos);
  EXPECT_NE(text.find("Island Width:    29 Miles Wide."), std::string::npos);
  EXPECT_NE(text.find("Island Number:   10"), std::string::npos);
  EXPECT_NE(text.find("Living on this island is: Amazon Women"), std::string::npos);

  EXPECT_EQ(t.Stat(Stat::Level), 6);
  EXPECT_EQ(t.Stat(Stat::IslandOwned), 1);
  EXPECT_EQ(t.Name(NameField::IslandName), PaddedName("Skull `4Rock"));
  EXPECT_EQ(t.Name(NameField::IslandTerrain), PaddedName("Volcanic"));
  EXPECT_EQ(t.Name(NameField::Inhabitants), PaddedName("Amazon Women"));
  EXPECT_EQ(t.Name(NameField::FortType), PaddedName("Natural"));
  EXPECT_EQ(t.Stat(Stat::IslandWidth), 29);
  EXPECT_EQ(t.Stat(Stat::IslandLength), 15);
  EXPECT_EQ(t.Stat(Stat::IslandTerrainType), 3);
  EXPECT_EQ(t.Stat(Stat::TerrainDefence), 4);
  EXPECT_EQ(t.Stat(Stat::IslandConcealment), 10);
  EXPECT_EQ(t.Stat(Stat::InhabitantsType), 8);
  EXPECT_EQ(t.Stat(Stat::FortIndex), 0);
  EXPECT_EQ(t.Stat(Stat::Fortification), 300);
  EXPECT_EQ(t.Stat(Stat::MaxFortification), 300);
  EXPECT_EQ(t.Purse(Purse::IslandLocation), 10);
  EXPECT_EQ(t.Stat(kIslandClaimDeclined), 0);

  // Saved at once: the files hold the claim.
  const PlayerRoster disk = ReadRosterFiles(".");
  EXPECT_EQ(GetStat(disk, 1, Stat::IslandOwned), 1);
  EXPECT_EQ(GetPurse(disk, 1, Purse::IslandLocation), 10);
  EXPECT_EQ(GetStat(disk, 1, Stat::Level), 6);

  const std::vector<std::string> news = t.News();
  ASSERT_GE(news.size(), 3u);
  EXPECT_EQ(news[news.size() - 2], "`%`%Anne`2 has claimed their own island today!");
  EXPECT_EQ(news.back(), "`2They have named it Skull `4Rock");
  EXPECT_EQ(Occurrences(t.dir.Read("Tnews.txt"), "has received the title of `%Ship Master"), 1);
}

TEST(ClaimTest, DecliningIsRecordedAndNeverOfferedAgain) {
  Town t(" D ");
  MakeMate(t);
  DiceScript none;
  t.v().draw = Scripted(none);
  StatusChange(t.v());
  EXPECT_EQ(t.Stat(Stat::Level), 6);
  EXPECT_EQ(t.Stat(Stat::IslandOwned), 0);
  EXPECT_EQ(t.Stat(kIslandClaimDeclined), 1);
  EXPECT_FALSE(IslandClaimOpen(t.v()));

  // Later requests, refused or granted, do not offer it.
  t.ClearOutput();
  t.Type("  ");
  t.v().draw = Scripted(none);
  StatusChange(t.v());
  t.SetPurseTo(Purse::Experience, 80000);
  t.v().draw = Scripted(none);
  StatusChange(t.v());
  EXPECT_EQ(t.Stat(Stat::Level), 7);
  EXPECT_EQ(t.Text().find("CLAIM ISLAND"), std::string::npos);
}

TEST(ClaimTest, ADroppedLineOnTheClaimScreenLeavesTheClaimOpenForTheNextRequest) {
  Town t(" ");   // the promotion's pause, then the line drops at the claim prompt
  MakeMate(t);
  DiceScript none;
  t.v().draw = Scripted(none);
  EXPECT_THROW(StatusChange(t.v()), doorkit::VisitEnded);
  EXPECT_EQ(t.Stat(Stat::Level), 6);
  EXPECT_EQ(t.Stat(kIslandClaimDeclined), 0);
  EXPECT_TRUE(IslandClaimOpen(t.v()));

  // The player calls again with the roster as the dropped visit saved it;
  // the next request is refused a promotion but offered the claim.
  Town again(" SCCove\rY ");
  SlotOf(again.v().roster, 1) = SlotOf(t.v().roster, 1);
  again.SaveFiles();
  DiceScript dice;
  IslandDice(dice, 3, 3, 0, 0, 0, {0, 0, 0, 7});
  again.v().draw = Scripted(dice);
  StatusChange(again.v());
  const std::string text = again.Text();
  EXPECT_NE(text.find("Im sorry, The islanders Dont feel"), std::string::npos);
  EXPECT_NE(text.find("CLAIM ISLAND"), std::string::npos);
  EXPECT_EQ(again.Stat(Stat::Level), 6);
  EXPECT_EQ(again.Stat(Stat::IslandOwned), 1);
  EXPECT_EQ(again.Purse(Purse::IslandLocation), 7);
  EXPECT_FALSE(IslandClaimOpen(again.v()));
}

TEST(ClaimTest, ADroppedLineWhileNamingLeavesNoHalfClaim) {
  Town t(" SCHalf");
  MakeMate(t);
  DiceScript dice;
  IslandDice(dice, 10, 10, 3, 1, 4, {5, 5, 5, 5});
  t.v().draw = Scripted(dice);
  EXPECT_THROW(StatusChange(t.v()), doorkit::VisitEnded);
  EXPECT_EQ(t.Stat(Stat::IslandOwned), 0);
  EXPECT_EQ(t.Purse(Purse::IslandLocation), 0);
  EXPECT_TRUE(IslandClaimOpen(t.v()));
}

TEST(ClaimTest, LookingForAnotherIslandDrawsAFreshOneAndNoAnswersTheNameAgain) {
  // The pause, S, L, C, a first name declined with N, another typed and a stray key
  // before Y.
  Town t(" SLCFirst\rNSecond\rXY");
  DiceScript dice;
  IslandDice(dice, 5, 5, 0, 0, 0, {1, 0, 0, 0});
  IslandDice(dice, 6, 6, 3, 4, 5, {2, 0, 0, 0});
  t.v().draw = Scripted(dice);
  ClaimIsland(t.v());
  EXPECT_TRUE(dice.Done());
  EXPECT_EQ(Occurrences(t.Text(), "Description of Island found:"), 2);
  EXPECT_EQ(t.Name(NameField::IslandName), PaddedName("Second"));
  EXPECT_EQ(t.Name(NameField::IslandTerrain), PaddedName("Jungle"));
  EXPECT_EQ(t.Name(NameField::Inhabitants), PaddedName("Pigmies"));
  EXPECT_EQ(t.Stat(Stat::IslandWidth), 6);
  EXPECT_EQ(t.Purse(Purse::IslandLocation), 2);
}

struct NumberCase {
  const char* name;
  std::vector<std::array<int, 4>> draws;   // one set per number drawn
  std::vector<int32_t> othersIslands;
  int32_t expected;
};
const std::vector<NumberCase> kNumbers = {
    {"the four parts are added", {{100, 200, 300, 400}}, {}, 1000},
    {"the sum wraps in 16 bits", {{29999, 39999, 49999, 59999}}, {}, 179996 - 131072},
    {"a sum of 65536 wraps to 0, which the caller's own empty slot holds", {{0, 0, 5537, 59999}, {0, 0, 0, 9}}, {}, 9},
    {"another island's number is drawn again", {{1, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}}, {1}, 2},
};

class IslandNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(IslandNumber, IsUnique) {
  const NumberCase& c = GetParam();
  Town t;
  for (int32_t n : c.othersIslands) {
    int s = t.AddOther("Other" + std::to_string(n), "Other");
    SetPurse(t.v().roster, s, Purse::IslandLocation, n);
  }
  DiceScript dice;
  dice.Then(0).Then(0).Then(0).Then(0).Then(0);
  for (const auto& parts : c.draws)
    dice.Expect(30000, parts[0]).Expect(40000, parts[1]).Expect(50000, parts[2]).Expect(60000, parts[3]);
  const IslandFound island = GenerateIsland(t.v().roster, t.v().count, Scripted(dice));
  EXPECT_TRUE(dice.Done());
  EXPECT_EQ(island.number, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Claim, IslandNumber, ::testing::ValuesIn(kNumbers),
                         towntest::CaseName);

TEST(ClaimTest, AnIslandClaimedMeanwhileOnAnotherNodeForcesANewNumber) {
  Town t(" SCNew\rY");
  const int other = t.AddOther("Mary", "Mary Read");
  // Another node's claim of number 42 is on disk but not in this visit's roster.
  PlayerRoster disk = t.v().roster;
  SetStat(disk, other, Stat::IslandOwned, 1);
  SetPurse(disk, other, Purse::IslandLocation, 42);
  WriteRosterFiles(".", disk);

  DiceScript dice;
  IslandDice(dice, 5, 5, 0, 0, 0, {42, 0, 0, 0});
  dice.Expect(30000, 43).Expect(40000, 0).Expect(50000, 0).Expect(60000, 0);
  t.v().draw = Scripted(dice);
  ClaimIsland(t.v());
  EXPECT_TRUE(dice.Done());
  EXPECT_EQ(t.Purse(Purse::IslandLocation), 43);
  EXPECT_EQ(GetPurse(t.v().roster, other, Purse::IslandLocation), 42);
  EXPECT_EQ(GetPurse(ReadRosterFiles("."), 1, Purse::IslandLocation), 43);
}

}  // namespace
