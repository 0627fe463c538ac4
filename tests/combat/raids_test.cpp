// Island raids with scripted dice: the fort falls and the island is
// plundered, the owner at home is fought (and an owner who is playing on
// another node is not at home), the raider is sunk or runs, no fight left;
// and the owner's record always changed on disk at once, so that two
// raiders take the loot once and the owner's own save loses nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "combat_fixture.h"
#include "game/combat/combat.h"
#include "game/play.h"
#include "game/town/town.h"

namespace {

const PlayerKey kBob{"Bob", "Smith"};

// Ann (slot 1) captains a Pinnace; Bob Smith (slot 2) owns an island with a
// Natural fort of `fort` points (terrain defence 2) and 10 food, 5 dry
// goods and 0 livestock stored.  Both on disk.
struct Raid : combattest::Player {
  explicit Raid(std::string keys, int fort = 1) : Player(std::move(keys)) {
    v().equipment = DefaultEquipmentTables();
    PlayerRoster& r = v().roster;
    SlotOf(r, 2) = NewPlayerSlot(2, "Bob", "Smith", "Spain", "`4Bob", 0, 700);
    SetPurse(r, 2, Purse::Experience, 1000);
    SetStat(r, 2, Stat::IslandOwned, 1);
    SetPaddedName(r, 2, NameField::FortType, "Natural");
    SetStat(r, 2, Stat::FortIndex, 0);
    SetStat(r, 2, Stat::TerrainDefence, 2);
    SetStat(r, 2, Stat::Fortification, fort);
    SetStat(r, 2, Stat::MaxFortification, 300);
    SetStat(r, 2, Stat::IslandFood, 10);
    SetStat(r, 2, Stat::IslandDryGoods, 5);
    SetStat(r, 2, Stat::Lodging, kLodgingCrates);
    SetPurse(v(), Purse::Experience, 2000);
    v().count = 2;
    Save();
  }
  void Save() {
    (void)LoadRoster(".");
    WriteRosterFiles(".", v().roster);
    v().rosterAtLoad = v().roster;
  }
  // The owner as on disk.
  int Bob(::Stat field) { return GetStat(LoadRoster("."), 2, field); }
  int32_t BobPurse(::Purse field) { return GetPurse(LoadRoster("."), 2, field); }
  void BobOnDisk(const std::function<void(PlayerRoster&)>& change) {
    PlayerRoster disk = LoadRoster(".");
    change(disk);
    WriteRosterFiles(".", disk);
  }
  std::string News() { return dir.Read("Tnews.txt"); }
  DiceScript dice;
  // The prizes: 100 + 50 experience, 1000 + 400 gold; every blow after them
  // rolls the lowest (a blow still strikes for at least 1).
  void Prizes() {
    dice.Expect(900, 50).Expect(10000, 400);
    dice.fallback = 0;
    v().draw = Scripted(dice);
  }
};

TEST(RaidIsland, TheFortFallsAndAnOwnerAwayIsPlunderedFreely) {
  // Attack, the victory's wait, the empty island's wait, take the food, quit.
  Raid r("A  1Q");
  r.Prizes();
  EXPECT_EQ(RaidIsland(r.v(), kBob), 0);

  EXPECT_EQ(r.Stat(Stat::PlayerFightsLeft), 2);
  EXPECT_EQ(r.Purse(Purse::Experience), 2000 + 150);
  EXPECT_EQ(r.Purse(Purse::Gold), 500 + 1400);
  EXPECT_EQ(r.Stat(Stat::CargoFood), 10);
  EXPECT_EQ(r.Stat(Stat::HoldSpace), 0) << "the Pinnace holds 10";
  EXPECT_EQ(r.Bob(Stat::Fortification), 0);
  EXPECT_EQ(r.Bob(Stat::IslandFood), 0);
  EXPECT_EQ(r.Bob(Stat::IslandDryGoods), 5);
  // The raider's own gains are on disk too, not left for the end of the visit.
  EXPECT_EQ(GetPurse(LoadRoster("."), 1, Purse::Gold), 500 + 1400);
  EXPECT_EQ(GetStat(LoadRoster("."), 1, Stat::CargoFood), 10);

  const std::string text = r.Text();
  for (const char* line : {"       As you sail upon the island you see that they have a Natural",
                           "       Encounter: Natural  Hitpoints: 1", "       You are victorious",
                           "       You gain 150 experience", "       You gain 1400 gold",
                           "You storm the unprotected fortress.  Apparently `4Bob",
                           "       You search around the island until you find where the loot has",
                           "       1. Food Stuffs           :10"})
    EXPECT_NE(text.find(StripCodes(line)), std::string::npos) << line << "\n" << text;
  EXPECT_NE(r.News().find("`2Island Fortress has been `@Defeated `2by `7`%Anne"), std::string::npos) << r.News();
}

TEST(RaidIsland, AFortAlreadyAtZeroShowsZeroAndStillTakesABlow) {
  Raid r("A  Q", 0);
  r.Prizes();
  EXPECT_EQ(RaidIsland(r.v(), kBob), 0);
  EXPECT_NE(r.Text().find("       Encounter: Natural  Hitpoints: 0"), std::string::npos);
  EXPECT_NE(r.Text().find("       You hit Natural for "), std::string::npos);
  EXPECT_EQ(r.Bob(Stat::Fortification), 0);
}

TEST(RaidIsland, AnOwnerAtHomeIsFoughtAndTheIslandPlunderedAfterwards) {
  // Attack the fort, wait, wait, attack Bob (1 hit point), wait, food, quit, wait.
  Raid r("A  A 1Q ");
  r.BobOnDisk([](PlayerRoster& d) {
    SetStat(d, 2, Stat::Lodging, kLodgingIsland);
    SetStat(d, 2, Stat::MaxHitPoints, 1);
  });
  r.Prizes();
  EXPECT_EQ(RaidIsland(r.v(), kBob), 0);
  EXPECT_NE(r.Text().find("you see Bob heading towards you prepared to meet you"), std::string::npos) << r.Text();
  EXPECT_NE(r.Text().find("       Gullwrack: PLAYER FIGHT"), std::string::npos);
  EXPECT_EQ(r.Bob(Stat::IsDead), 1);
  EXPECT_EQ(r.BobPurse(Purse::Gold), 0);
  EXPECT_EQ(r.BobPurse(Purse::Experience), 1000 - 50);
  EXPECT_EQ(r.Purse(Purse::Gold), 500 + 1400 + 700);
  EXPECT_EQ(r.Purse(Purse::Experience), 2000 + 150 + 50);
  EXPECT_EQ(r.Stat(Stat::PlayerFightsLeft), 2) << "the fight at home spends no second fight";
  EXPECT_EQ(r.Stat(Stat::CargoFood), 10);
  EXPECT_NE(r.News().find("has been `@Killed `2by `7`%Anne"), std::string::npos) << r.News();
}

// A hang-up at each wait of a raid on an owner at home (the keys run out
// there): what the screen before it told is on disk already.
TEST(RaidIsland, AHangUpAtEachWaitLeavesWhatTheScreenToldOnDisk) {
  struct Case {
    const char* keys;   // typed before the hang-up
    const char* wait;
    int fort, bobDead, bobGold, annGold, cargo;
  };
  const Case cases[] = {
      {"A", "the fort's fall", 0, 0, 700, 500 + 1400, 0},
      {"A ", "the owner seen coming", 0, 0, 700, 500 + 1400, 0},
      {"A  ", "the fight's first key", 0, 0, 700, 500 + 1400, 0},
      {"A  A", "the victory", 0, 1, 0, 500 + 1400 + 700, 0},
      {"A  A 1", "the plunder", 0, 1, 0, 500 + 1400 + 700, 10},
  };
  for (const Case& c : cases) {
    Raid r(c.keys);
    r.BobOnDisk([](PlayerRoster& d) {
      SetStat(d, 2, Stat::Lodging, kLodgingIsland);
      SetStat(d, 2, Stat::MaxHitPoints, 1);
    });
    r.Prizes();
    EXPECT_THROW((void)RaidIsland(r.v(), kBob), doorkit::VisitEnded) << c.wait;
    EXPECT_EQ(r.Bob(Stat::Fortification), c.fort) << c.wait;
    EXPECT_EQ(r.Bob(Stat::IsDead), c.bobDead) << c.wait;
    EXPECT_EQ(r.BobPurse(Purse::Gold), c.bobGold) << c.wait;
    EXPECT_EQ(GetPurse(LoadRoster("."), 1, Purse::Gold), c.annGold) << c.wait;
    EXPECT_EQ(GetStat(LoadRoster("."), 1, Stat::CargoFood), c.cargo) << c.wait;
    EXPECT_FALSE(PlayerIsAwake(".", "Bob", "Smith")) << c.wait << ": the fight's hold goes with the visit";
  }
}

// The fight at home moves the owner's gold as every fight does: no more than
// the raider can hold, the rest stays with the owner.
TEST(RaidIsland, TheOwnersGoldMovesOnlyAsFarAsTheRaiderCanHoldIt) {
  Raid r("A  A 1Q ");
  SetPurse(r.v(), Purse::Gold, 2000000000);
  r.Save();
  r.BobOnDisk([](PlayerRoster& d) {
    SetStat(d, 2, Stat::Lodging, kLodgingIsland);
    SetStat(d, 2, Stat::MaxHitPoints, 1);
    SetPurse(d, 2, Purse::Gold, 2000000000);
  });
  r.Prizes();
  EXPECT_EQ(RaidIsland(r.v(), kBob), 0);
  const int64_t top = 2147483647;
  EXPECT_EQ(r.Purse(Purse::Gold), top);
  EXPECT_EQ(r.BobPurse(Purse::Gold), int64_t{2000000000} * 2 + 1400 - top) << "nothing lost";
  EXPECT_NE(r.Text().find("You find " + std::to_string(top - 2000000000 - 1400) + " gold pieces on the body"),
            std::string::npos)
      << r.Text();
}

TEST(RaidIsland, ARaiderWhoRunsFromTheOwnerStillPlunders) {
  Raid r("A  R1Q ");
  r.BobOnDisk([](PlayerRoster& d) { SetStat(d, 2, Stat::Lodging, kLodgingIsland); });
  r.Prizes();
  EXPECT_EQ(RaidIsland(r.v(), kBob), 0);
  EXPECT_EQ(r.Bob(Stat::IsDead), 0);
  EXPECT_EQ(r.BobPurse(Purse::Gold), 700);
  EXPECT_EQ(r.Stat(Stat::CargoFood), 10);
  EXPECT_EQ(r.Bob(Stat::IslandFood), 0);
}

TEST(RaidIsland, AnOwnerPlayingOnAnotherNodeIsNotAtHome) {
  Raid r("A  Q");
  r.BobOnDisk([](PlayerRoster& d) { SetStat(d, 2, Stat::Lodging, kLodgingIsland); });
  auto awake = AwakeLock::Take(".", "Bob", "Smith");
  ASSERT_TRUE(awake);
  r.Prizes();
  EXPECT_EQ(RaidIsland(r.v(), kBob), 0);
  EXPECT_NE(r.Text().find("is not on their island.  You are able to freely plunder it."), std::string::npos);
  EXPECT_EQ(r.Text().find("PLAYER FIGHT\r\n       =|"), std::string::npos);
  EXPECT_EQ(r.Bob(Stat::IsDead), 0);
}

TEST(RaidIsland, ARaiderSlainByTheOwnerAtHomeEndsTheRaidWithoutPlunder) {
  Raid r("A  A  ");
  r.BobOnDisk([](PlayerRoster& d) {
    SetStat(d, 2, Stat::Lodging, kLodgingIsland);
    SetStat(d, 2, Stat::MaxHitPoints, 30000);
  });
  r.Set(Stat::HitPoints, 1);
  r.Prizes();
  EXPECT_EQ(RaidIsland(r.v(), kBob), 1);
  EXPECT_EQ(r.Stat(Stat::IsDead), 1);
  EXPECT_EQ(r.Stat(Stat::SlainToday), 1);
  // All the raider's gold (500 + the fort's 1400) and 5% of 2150.
  EXPECT_EQ(r.BobPurse(Purse::Gold), 700 + 1900);
  EXPECT_EQ(r.BobPurse(Purse::Experience), 1000 + 108);
  EXPECT_EQ(r.Purse(Purse::Gold), 0);
  EXPECT_EQ(r.Bob(Stat::IslandFood), 10);
  EXPECT_EQ(r.Text().find("You search around the island"), std::string::npos);
}

TEST(RaidIsland, ASunkRaiderForfeitsExperienceToTheOwnerAndMakesNoNews) {
  Raid r("A  ", 30000);
  r.Set(Stat::HullPoints, 1);
  r.Prizes();
  EXPECT_EQ(RaidIsland(r.v(), kBob), 1);
  EXPECT_EQ(r.Stat(Stat::IsDead), 1);
  EXPECT_EQ(r.Stat(Stat::SlainToday), 1);
  EXPECT_EQ(r.Stat(Stat::HullPoints), 0);
  EXPECT_EQ(r.Purse(Purse::Experience), 2000 - 100);
  EXPECT_EQ(r.BobPurse(Purse::Experience), 1000 + 100);
  EXPECT_LT(r.Bob(Stat::Fortification), 30000) << "the fort keeps its damage";
  EXPECT_NE(r.Text().find("       You have been SUNK  by Bob Fort"), std::string::npos) << r.Text();
  EXPECT_EQ(r.News(), "");
  // The raid-outcome flag reaches the slain screen through the sea's L.
  EXPECT_EQ(NavigationStep(r.v(), Location::Sea, 'L'), Location::End);
}

TEST(RaidIsland, RunningAwayKeepsTheFortsDamageOnDisk) {
  Raid r("A R", 30000);   // attack, the fort's blow's wait, run
  r.Prizes();
  EXPECT_EQ(RaidIsland(r.v(), kBob), 0);
  // Meanwhile the owner's own node repaired nothing: the damage is the raid's.
  const int fort = r.Bob(Stat::Fortification);
  EXPECT_LT(fort, 30000);
  EXPECT_GT(fort, 0);
  EXPECT_EQ(r.Stat(Stat::PlayerFightsLeft), 2);
  EXPECT_EQ(r.Purse(Purse::Gold), 500);
}

TEST(RaidIsland, AnOwnerPurgedSinceTheSearchIsNoRaidAndCostsNothing) {
  Raid r("");
  r.BobOnDisk([](PlayerRoster& d) { RemovePlayer(".", d, 2); });
  EXPECT_EQ(RaidIsland(r.v(), kBob), 0);
  EXPECT_EQ(r.Stat(Stat::PlayerFightsLeft), 3);
  EXPECT_EQ(r.Text().find("PLAYER FIGHT"), std::string::npos);
}

TEST(RaidIsland, NoPlayerFightLeftIsAStorm) {
  Raid r(" ");
  r.Set(Stat::PlayerFightsLeft, 0);
  const PlayerRoster before = r.v().roster;
  EXPECT_EQ(RaidIsland(r.v(), kBob), 0);
  EXPECT_EQ(r.v().roster, before);
  EXPECT_NE(r.Text().find("       You are unable to search for an island in this weather!"), std::string::npos);
}

TEST(RaidIsland, TheOwnersOwnSaveKeepsTheRaidAndHisOwnChanges) {
  // Bob's visit loaded his record before the raid and stores 4 more food
  // afterwards; his save merges both.
  Raid r("A  1Q");
  const PlayerRoster bobLoaded = LoadRoster(".");
  r.Prizes();
  ASSERT_EQ(RaidIsland(r.v(), kBob), 0);

  testsupport::LineVisit bobsNode;
  Visit& bob = bobsNode.v();
  bob.roster = bobLoaded;
  bob.rosterAtLoad = bobLoaded;
  bob.slot = 2;
  bob.count = 2;
  AddStat(bob, Stat::IslandFood, 4);
  AddPurse(bob, Purse::Gold, 30);
  SaveVisit(bob);
  EXPECT_EQ(r.Bob(Stat::IslandFood), 4);
  EXPECT_EQ(r.Bob(Stat::Fortification), 0);
  EXPECT_EQ(r.BobPurse(Purse::Gold), 730);
  EXPECT_EQ(GetStat(LoadRoster("."), 1, Stat::CargoFood), 10) << "the raider's loot stays his";
}

// ------------------------------------------------------------ two raiders

// A line that lets another node act just before the caller's first key.
class MeanwhileLine : public doorkit::MemoryLine {
 public:
  using MemoryLine::MemoryLine;
  std::function<void()> meanwhile;
  int ReadByte(int timeoutMs) override {
    if (meanwhile) std::exchange(meanwhile, nullptr)();
    return MemoryLine::ReadByte(timeoutMs);
  }
};

TEST(PlunderIsland, LootAnotherRaiderTookMeanwhileIsNotTakenTwice) {
  Raid r("");   // for the directory and the roster on disk
  auto owned = std::make_unique<MeanwhileLine>("12Q");
  MeanwhileLine* line = owned.get();
  auto door = testsupport::MakeDoor(std::move(owned));
  Visit cat(*door);
  cat.equipment = DefaultEquipmentTables();
  cat.roster = LoadRoster(".");
  SlotOf(cat.roster, 3) = NewPlayerSlot(3, "Cat", "Jones", "Spain", "Cat", 0, 100);
  SetStat(cat.roster, 3, Stat::HoldSpace, 10);
  cat.slot = 3;
  cat.count = 3;
  WriteRosterFiles(".", cat.roster);
  cat.rosterAtLoad = cat.roster;

  // The screen offers 10 food; before Cat's key Ann's node takes 7 of it.
  line->meanwhile = [] {
    FileLock lock(kRosterLockFile);
    PlayerRoster disk = ReadRosterFiles(".");
    AddStat(disk, 2, Stat::IslandFood, -7);
    AddStat(disk, 1, Stat::CargoFood, 7);
    WriteRosterFiles(".", disk);
  };
  PlunderIsland(cat, kBob);

  const PlayerRoster disk = LoadRoster(".");
  EXPECT_EQ(GetStat(disk, 3, Stat::CargoFood), 3);
  EXPECT_EQ(GetStat(disk, 3, Stat::CargoDryGoods), 5);
  EXPECT_EQ(GetStat(disk, 3, Stat::HoldSpace), 2);
  EXPECT_EQ(GetStat(disk, 2, Stat::IslandFood), 0);
  EXPECT_EQ(GetStat(disk, 2, Stat::IslandDryGoods), 0);
  EXPECT_EQ(GetStat(disk, 1, Stat::CargoFood) + GetStat(disk, 3, Stat::CargoFood), 10) << "taken once";
}

TEST(PlunderIsland, AFullHoldTakesNothingAndTheOfferDropsToZero) {
  Raid r("11Q");
  r.Set(Stat::HoldSpace, 0);
  r.Save();
  PlunderIsland(r.v(), kBob);
  EXPECT_EQ(r.Bob(Stat::IslandFood), 10);
  EXPECT_EQ(r.Stat(Stat::CargoFood), 0);
  EXPECT_NE(r.Text().find("       1. Food Stuffs           :0"), std::string::npos);
}

}  // namespace
