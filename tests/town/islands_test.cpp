// The owned island: its stores (and what a raider on another node took
// meanwhile), buried gold and the amounts that may not wrap, the fort's
// upgrade and repair, the natives, and the harbour's keys on the map.
#include <gtest/gtest.h>

#include "game/sea/sea.h"
#include "game/visit/play.h"
#include "game/wild/wild.h"
#include "tests/town/town_fixture.h"

namespace {

using towntest::CaseName;
using towntest::PrintTo;
using towntest::Town;

// A Ship Master with a Jungle island of Zolo Wariors and a Natural fort,
// a Barque's hold of 35 with nothing aboard; the roster on disk.
struct Owner : Town {
  // The save stands last so that the roster on disk starts out with the same island as the one in
  // memory. A test that changes a field afterwards has to save again before it can count on that
  // change being on disk.
  explicit Owner(std::string keys = {}) : Town(std::move(keys)) {
    Set(Stat::Level, 6);
    Set(Stat::IslandOwned, 1);
    Set(Stat::IslandTerrainType, 4);
    Set(Stat::InhabitantsType, 2);
    SetPaddedName(v(), NameField::Inhabitants, "Zolo Wariors");
    SetPaddedName(v(), NameField::FortType, "Natural");
    Set(Stat::FortIndex, 0);
    Set(Stat::Fortification, 300);
    Set(Stat::MaxFortification, 300);
    Set(Stat::HoldCapacity, 35);
    Set(Stat::HoldSpace, 35);
    SaveFiles();
  }
  // Another node's change to this player's record on disk (a raid).
  void OnDisk(::Stat field, int value) {
    // Reads the whole roster, changes one word of record 1 and writes it all back, while the
    // visit's own copy in memory is left as it was. From here on disk and memory disagree, so a
    // SaveFiles after this call would overwrite the raid.
    PlayerRoster disk = LoadRoster(".");
    SetStat(disk, 1, field, value);
    WriteRosterFiles(".", disk);
  }
  // Each call loads the roster afresh, so it shows what the tested function has really written and
  // not what it only changed in memory. The leading :: picks the global type, because inside this
  // struct the plain name finds the fixture's member function Stat.
  int DiskStat(::Stat field) { return GetStat(LoadRoster("."), 1, field); }
  int32_t DiskPurse(::Purse field) { return GetPurse(LoadRoster("."), 1, field); }
};

// ------------------------------------------------------------ the stores

struct StoreCase {
  const char* name;
  const char* keys;
  std::array<int, 3> cargo, store;   // food, dry goods, livestock
  int holdSpace;
  std::array<int, 3> cargoAfter, storeAfter;
  int holdSpaceAfter;
};

// 1 picks food, 2 dry goods, 4 all kinds, and 5 leaves. In every row the free room afterwards is
// the capacity of 35 less what is still aboard: 35 - (4 + 8) = 23 in the first. The second row
// starts with a free room of 2 and ends at 35, not at 2 + 18 = 20. A store ends at 32767, so one
// at 32760 takes 7 of the 30 units and 23 stay aboard.
const StoreCase kStoreCases[] = {
    {"one kind goes ashore and frees its room", "25", {4, 6, 8}, {1, 1, 1}, 17, {4, 0, 8}, {1, 7, 1}, 23},
    {"all kinds leave the hold at its capacity", "45", {4, 6, 8}, {0, 0, 0}, 2, {0, 0, 0}, {4, 6, 8}, 35},
    {"transfer no items changes nothing", "5", {4, 6, 8}, {0, 0, 0}, 17, {4, 6, 8}, {0, 0, 0}, 17},
    {"a store near its top takes what fits and the rest stays aboard", "15", {30, 0, 0}, {32760, 0, 0}, 5,
     {23, 0, 0}, {32767, 0, 0}, 12},
    {"all kinds with one store full leave that cargo's room taken", "45", {30, 2, 0}, {32767, 0, 0}, 3,
     {30, 0, 0}, {32767, 2, 0}, 5},
};

class StoreLootTest : public testing::TestWithParam<StoreCase> {};

TEST_P(StoreLootTest, MovesCargoAshoreAsFarAsTheStoreHolds) {
  const StoreCase& c = GetParam();
  Owner o(c.keys);
  const Stat cargo[] = {Stat::CargoFood, Stat::CargoDryGoods, Stat::CargoLivestock};
  const Stat store[] = {Stat::IslandFood, Stat::IslandDryGoods, Stat::IslandLivestock};
  for (int i = 0; i < 3; ++i) {
    o.Set(cargo[i], c.cargo[i]);
    o.Set(store[i], c.store[i]);
  }
  o.Set(Stat::HoldSpace, c.holdSpace);
  o.SaveFiles();
  StoreLoot(o.v());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(o.Stat(cargo[i]), c.cargoAfter[i]) << i;
    EXPECT_EQ(o.Stat(store[i]), c.storeAfter[i]) << i;
    // No SaveFiles stands between the call and this check, so the write has to come from StoreLoot
    // itself.
    EXPECT_EQ(o.DiskStat(store[i]), c.storeAfter[i]) << "on disk at once: " << i;
  }
  EXPECT_EQ(o.Stat(Stat::HoldSpace), c.holdSpaceAfter);
}

INSTANTIATE_TEST_SUITE_P(Islands, StoreLootTest, testing::ValuesIn(kStoreCases), CaseName);

struct PutCase {
  const char* name;
  const char* keys;
  int store, holdSpace, diskStore;   // diskStore: what a raider left on disk meanwhile (-1: as loaded)
  int cargoAfter, storeAfter, holdSpaceAfter;
  const char* shows;
};

// The amount moved is the smaller of the store on disk and the free room: 30 in store with room
// for 20 loads 20 and leaves 10. In the raider's row memory still says 20 but the disk says 5, so
// 5 come aboard and 15 units of room stay free. Loading 20 there would create goods the raider
// already has.
const PutCase kPutCases[] = {
    {"twenty units fill twenty units of room exactly", "1", 20, 20, -1, 20, 0, 0, ""},
    {"more than the room leaves the rest on the island", "1", 30, 20, -1, 20, 10, 0, ""},
    {"a full hold moves nothing", "1 ", 30, 0, -1, 0, 30, 0, "       Your Hold Space is Full!"},
    {"only what a raider left on disk is loaded", "1", 20, 20, 5, 5, 0, 15, ""},
    {"transfer no items", "4", 20, 20, -1, 0, 20, 20, ""},
};

class PutLootTest : public testing::TestWithParam<PutCase> {};

TEST_P(PutLootTest, LoadsTheStoreOnDiskIntoTheHold) {
  const PutCase& c = GetParam();
  Owner o(c.keys);
  o.Set(Stat::IslandFood, c.store);
  o.Set(Stat::HoldSpace, c.holdSpace);
  o.SaveFiles();
  // The raid has to come after SaveFiles, which writes the amount memory holds; the other way
  // round the save would put back what the raider took.
  if (c.diskStore >= 0) o.OnDisk(Stat::IslandFood, c.diskStore);
  PutLoot(o.v());
  EXPECT_EQ(o.Stat(Stat::CargoFood), c.cargoAfter);
  EXPECT_EQ(o.Stat(Stat::IslandFood), c.storeAfter);
  EXPECT_EQ(o.DiskStat(Stat::IslandFood), c.storeAfter);
  EXPECT_EQ(o.Stat(Stat::HoldSpace), c.holdSpaceAfter);
  EXPECT_NE(o.Text().find(c.shows), std::string::npos) << o.Text();
}

INSTANTIATE_TEST_SUITE_P(Islands, PutLootTest, testing::ValuesIn(kPutCases), CaseName);

// ------------------------------------------------------------ buried gold

struct GoldCase {
  const char* name;
  bool bury;
  const char* keys;
  int32_t gold, buried;
  int32_t goldAfter, buriedAfter;
  const char* shows;
};

// An answer of 1 means everything and 0 nothing, which is why wrapping matters: 4294967297 is 2^32
// + 1 and would become 1 in 32 bits, moving the whole purse. Burying fills up to the top:
// 2147483447 leaves room for 200, so 300 of the 500 stay in hand. Digging up does not split the
// amount: 2147483600 + 100 passes 2147483647, so nothing moves. Refused rows that ask again end
// with 0 to get out of the dialogue.
const GoldCase kGoldCases[] = {
    {"1 buries everything", true, "1\r", 500, 7, 0, 507, ""},
    {"0 buries nothing", true, "0\r", 500, 7, 500, 7, ""},
    {"an amount is buried", true, "120\r", 500, 7, 380, 127, ""},
    {"more than in hand is refused and asked again", true, "501\r 0\r", 500, 7, 500, 7,
     "       You dont have that kind of gold to bury!"},
    {"an amount beyond 32 bits is refused, not wrapped", true, "4294967297\r 0\r", 500, 7, 500, 7,
     "       You dont have that kind of gold to bury!"},
    {"an amount beyond 32 bits is refused even with a full purse in hand", true, "4294967297\r 0\r",
     2147483647, 0, 2147483647, 0, "       You dont have that kind of gold to bury!"},
    {"a negative amount is a cheat", true, "-5\r 0\r", 500, 7, 500, 7, "       Come now mate... You wouldnt be trying to cheat"},
    {"a burial fills the buried purse to its top and keeps the rest in hand", true, "1\r", 500, 2147483447,
     300, 2147483647, ""},
    {"1 digs up everything", false, "1\r", 500, 70, 570, 0, ""},
    {"an amount is dug up", false, "20\r", 500, 70, 520, 50, ""},
    {"more than buried is refused", false, "71\r 0\r", 500, 70, 500, 70, "       You dont have that kind of gold to dig up"},
    {"an amount beyond 32 bits is refused when digging", false, "4294967297\r 0\r", 500, 2147483647, 500,
     2147483647, "       You dont have that kind of gold to dig up"},
    {"gold in hand may not pass its top", false, "100\r ", 2147483600, 700, 2147483600, 700,
     "       You can not carry that much gold"},
};

class BuriedGoldTest : public testing::TestWithParam<GoldCase> {};

TEST_P(BuriedGoldTest, MovesOnlyAmountsThatFit) {
  const GoldCase& c = GetParam();
  Owner o(c.keys);
  o.SetPurseTo(Purse::Gold, c.gold);
  o.SetPurseTo(Purse::BuriedGold, c.buried);
  if (c.bury) BuryGold(o.v());
  else DigUpGold(o.v());
  EXPECT_EQ(o.Purse(Purse::Gold), c.goldAfter);
  EXPECT_EQ(o.Purse(Purse::BuriedGold), c.buriedAfter);
  EXPECT_NE(o.Text().find(c.shows), std::string::npos) << o.Text();
}

INSTANTIATE_TEST_SUITE_P(Islands, BuriedGoldTest, testing::ValuesIn(kGoldCases), CaseName);

TEST(BuriedGold, TheGateAndTheCaveEntranceBuryAndDigUp) {
  for (Place at : {Location::MainGate, Location::CaveEntrance, Location::CaveEntranceLost}) {
    // The first typed amount answers B and buries 100; the 1 that follows answers D and digs up
    // everything, which brings the purse back to the 500 gold it starts with.
    Owner o("100\r1\r");
    EXPECT_EQ(NavigationStep(o.v(), at, 'B'), at);
    EXPECT_EQ(o.Purse(Purse::BuriedGold), 100);
    EXPECT_EQ(NavigationStep(o.v(), at, 'D'), at);
    EXPECT_EQ(o.Purse(Purse::BuriedGold), 0);
    EXPECT_EQ(o.Purse(Purse::Gold), 500);
    EXPECT_NE(o.Text().find("       Gullwrack: BURY GOLD"), std::string::npos);
  }
}

// ------------------------------------------------------------ the fort

TEST(ImproveDefence, BuildsTheNextFortForItsPrice) {
  Owner o("Y");
  // 150000 less the price of 100000 leaves 50000. The fort goes from index 0 to 1 and from 300 to
  // 450 points, and the new fort stands at full strength, current and maximum alike, in the record
  // on disk.
  o.SetPurseTo(Purse::Gold, 150000);
  ImproveDefence(o.v());
  EXPECT_NE(o.Text().find("       Upgrade Island Defense to: Log Fort"), std::string::npos) << o.Text();
  EXPECT_NE(o.Text().find("       Upgrade Cost 100000 gold coins."), std::string::npos);
  EXPECT_EQ(o.Purse(Purse::Gold), 50000);
  EXPECT_EQ(o.Stat(Stat::FortIndex), 1);
  EXPECT_EQ(o.Name(NameField::FortType), PaddedName("Log Fort"));
  EXPECT_EQ(o.DiskStat(Stat::Fortification), 450);
  EXPECT_EQ(o.DiskStat(Stat::MaxFortification), 450);
}

TEST(ImproveDefence, WithoutTheMoneyOrWithNoNothingChanges) {
  for (const char* keys : {"Y ", "N"}) {
    Owner o(keys);
    // A copy of the whole roster, so that a change to any player's record makes the comparison
    // fail. The purse stays at its starting 500, far below the 100000 asked.
    const PlayerRoster before = o.v().roster;
    ImproveDefence(o.v());
    EXPECT_EQ(o.v().roster, before) << keys;
  }
  Owner poor("Y ");
  ImproveDefence(poor.v());
  EXPECT_NE(poor.Text().find("       Sorry, You do not have enough money to upgrade at this time."),
            std::string::npos);
}

TEST(ImproveDefence, TheStrongestFortHasNoUpgradeAndCostsNothing) {
  Owner o(" ");
  o.Set(Stat::FortIndex, 6);
  SetPaddedName(o.v(), NameField::FortType, "Ultimate Fortress");
  o.Set(Stat::Fortification, 1500);
  o.Set(Stat::MaxFortification, 1500);
  // Plenty of gold, so that the refusal comes from there being no stronger fort and not from a
  // short purse.
  o.SetPurseTo(Purse::Gold, 5000000);
  o.SaveFiles();
  const PlayerRoster before = o.v().roster;
  ImproveDefence(o.v());
  EXPECT_EQ(o.v().roster, before);
  EXPECT_EQ(o.visit.line->readsAtLine.size(), 1u) << "a wait, no question";
  const std::string text = o.Text();
  EXPECT_NE(text.find("       Current Island Defense: Ultimate Fortress"), std::string::npos) << text;
  EXPECT_NE(text.find("no stronger Island Defense"), std::string::npos);
  EXPECT_EQ(text.find("Upgrade Cost"), std::string::npos);
  EXPECT_EQ(text.find("Do you wish to Upgrade?"), std::string::npos);
}

struct RepairCase {
  const char* name;
  const char* keys;
  int fortification, maxFortification;
  int32_t gold;
  int fortAfter;
  int32_t goldAfter;
  const char* shows;
};

// One point costs 50 gold: 1250 * 50 = 62500, and 10000 gold pay for 200 points. A fort at -40 is
// treated as 0 first, so 300 points are charged at 15000 rather than 340 at 17000. A fort at 500
// of 300 has no damage; it is brought down to 300 and the 100 gold stay, where a plain 300 - 500 =
// -200 would have paid the player 10000.
const RepairCase kRepairCases[] = {
    {"a fully damaged castle costs 62500", "F ", 0, 1250, 70000, 1250, 7500, "       You have 1250 Fortification points"},
    {"10000 gold repairs 200 points", "F ", 0, 1250, 10000, 200, 0, "       We have repaired 200 Fortification"},
    {"a negative fort counts from 0", "F ", -40, 300, 100000, 300, 85000, "       You have 300 Fortification"},
    {"a fort above its maximum has no damage, is not paid for and is held to it", "F ", 500, 300, 100, 300, 100,
     "       You have 0 Fortification points of Damage"},
    {"no money: nothing repaired", "F ", 0, 300, 0, 0, 0, "      Sorry mate, you have it bad dont ya? No Money?"},
    {"any key but F goes back", "R ", 0, 300, 100000, 0, 100000, "for the materials to repair one hit point"},
};

class RepairFortTest : public testing::TestWithParam<RepairCase> {};

TEST_P(RepairFortTest, RepairsAsFarAsTheGoldGoesAndNeverPays) {
  const RepairCase& c = GetParam();
  Owner o(c.keys);
  o.Set(Stat::Fortification, c.fortification);
  o.Set(Stat::MaxFortification, c.maxFortification);
  o.SetPurseTo(Purse::Gold, c.gold);
  o.SaveFiles();
  RepairFort(o.v());
  EXPECT_EQ(o.Stat(Stat::Fortification), c.fortAfter);
  EXPECT_EQ(o.DiskStat(Stat::Fortification), c.fortAfter);
  EXPECT_EQ(o.Purse(Purse::Gold), c.goldAfter);
  EXPECT_NE(o.Text().find(c.shows), std::string::npos) << o.Text();
}

INSTANTIATE_TEST_SUITE_P(Islands, RepairFortTest, testing::ValuesIn(kRepairCases), CaseName);

TEST(RepairFort, RepairsTheDamageARaiderDidOnAnotherNode) {
  Owner o("F ");
  o.SetPurseTo(Purse::Gold, 100000);
  o.SaveFiles();
  // Memory says 300 of 300, the disk 100 of 300. Only a repair that looks at the disk first finds
  // the 200 points of damage; they cost 200 * 50 = 10000, and both the fort and the purse of 90000
  // have to be written back.
  o.OnDisk(Stat::Fortification, 100);
  RepairFort(o.v());
  EXPECT_NE(o.Text().find("       You have 200 Fortification points of Damage"), std::string::npos) << o.Text();
  EXPECT_EQ(o.DiskStat(Stat::Fortification), 300);
  EXPECT_EQ(o.DiskPurse(Purse::Gold), 90000);
}

// ------------------------------------------------------------ the natives

TEST(TradeWithNatives, SellsAKindOfCargoAndFreesItsRoom) {
  // 1 sells the food, x sells nothing, 3 sells the livestock and R leaves. The 3 food bring 100
  // each and the 2 livestock 20 each, and the 5 units sold raise the free room from 30 to 35.
  Owner o("1x3R");
  o.Set(Stat::CargoFood, 3);
  o.Set(Stat::CargoLivestock, 2);
  o.Set(Stat::HoldSpace, 30);
  TradeWithNatives(o.v());
  EXPECT_EQ(o.Purse(Purse::Gold), 500 + 300 + 40);
  EXPECT_EQ(o.Stat(Stat::CargoFood), 0);
  EXPECT_EQ(o.Stat(Stat::CargoLivestock), 0);
  EXPECT_EQ(o.Stat(Stat::HoldSpace), 35);
  EXPECT_NE(o.Text().find("       You travel to the village of the Zolo Wariors"), std::string::npos) << o.Text();
}

TEST(Natives, AnIslandWithoutInhabitantsNeitherTradesNorFraternizes) {
  for (int type : {6, 7}) {
    Owner o("  ");
    o.Set(Stat::InhabitantsType, type);
    o.Set(Stat::CargoFood, 3);
    const PlayerRoster before = o.v().roster;
    TradeWithNatives(o.v());
    Fraternize(o.v());
    EXPECT_EQ(o.v().roster, before);
    EXPECT_NE(o.Text().find("       There are No Known Inhabitants on your island to trade with!"), std::string::npos);
    EXPECT_NE(o.Text().find("       I am sorry, you have no natives on your island to Fratanize with"),
              std::string::npos);
  }
}

TEST(Fraternize, SwappingForTheGrailMovesTheBonusesOnceADay) {
  Owner o("S ");
  // A carried item raising Skill (code 3) by 4.
  PutItem(o.v().roster, 1, 1, "Lucky Coin", 4, 3);
  // Taken after the coin is in its slot, so the later checks measure the swap alone: the coin's 4
  // Skill go and the new item adds 25 to the maximum hit points.
  const int skill = o.Stat(Stat::Skill);
  const int maxHitPoints = o.Stat(Stat::MaxHitPoints);
  DiceScript dice;
  dice.Expect(20, 1);
  o.v().draw = Scripted(dice);
  Fraternize(o.v());
  EXPECT_EQ(o.Stat(Stat::MaxHitPoints), maxHitPoints + 25);
  EXPECT_EQ(o.Stat(Stat::Skill), skill - 4);
  EXPECT_EQ(o.Name(NameField::Item1), "`$Holy `1Grail      ");
  EXPECT_EQ(o.Stat(Stat::Item1BonusField), 9);
  EXPECT_EQ(o.Stat(Stat::FraternizedToday), 1);
  const PlayerRoster after = o.v().roster;
  Fraternize(o.v());
  EXPECT_EQ(o.v().roster, after);
  EXPECT_NE(o.Text().find("       interested in Fratanizing anymore today."), std::string::npos);
}

TEST(Fraternize, DecliningKeepsTheItems) {
  Owner o("d ");
  DiceScript dice;
  dice.Expect(20, 17);
  o.v().draw = Scripted(dice);
  const int maxFort = o.Stat(Stat::MaxFortification);
  Fraternize(o.v());
  EXPECT_EQ(o.Stat(Stat::MaxFortification), maxFort);
  EXPECT_EQ(o.Name(NameField::Item1), PaddedName("NOTHING"));
  EXPECT_NE(o.Text().find("       You decide not to Trade!"), std::string::npos);
}

// ------------------------------------------------------------ the harbour on the map

TEST(IslandMap, TheHarbourScreenShowsItsRowsAndItsKeysLeadWhereTheyShould) {
  Owner o("x");
  EXPECT_EQ(ShowLocation(o.v(), Location::Island), 'X');
  const std::string text = o.Text();
  for (const char* line :
       {"       Gullwrack: ISLAND", "       You set sail for your island!  \"Land Ho!\" cries a crew member!",
        "       upon it! You sail into harbor and decide to: ", "       (S)tore loot on Island",
        "       (C)abin (Quit on Island)", "       (R)eturn to sea"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(NavigationStep(o.v(), Location::Island, 'R'), Location::Sea);
  EXPECT_EQ(NavigationStep(o.v(), Location::Island, 'Z'), Location::Island);
}

TEST(IslandMap, ExploringUsesTheScreenOfTheTerrainAndLeadsBack) {
  // Inside this test the local struct hides the global Terrain, the name the next test uses again
  // to look into the creature table.
  struct Terrain {
    int type;
    Place screen;
  };
  for (Terrain t : {Terrain{1, Location::IslandCaverns}, Terrain{2, Location::IslandJungle},
                    Terrain{3, Location::IslandCaverns}, Terrain{4, Location::IslandJungle}}) {
    Owner o;
    o.Set(Stat::IslandTerrainType, t.type);
    EXPECT_EQ(NavigationStep(o.v(), Location::Island, 'E'), t.screen) << t.type;
    EXPECT_EQ(NavigationStep(o.v(), t.screen, 'S'), Location::Island) << t.type;
  }
}

TEST(IslandMap, AFightOnTheIslandMeetsTheCavernCreaturesAndSpendsAFight) {
  Owner o("R");   // run from the creature
  o.Set(Stat::Level, 1);
  const int fights = o.Stat(Stat::JungleFightsLeft);
  DiceScript dice;
  // Draws that are not scripted give 0, so the player meets the first creature of the first row,
  // which the last check looks up by the same zeros.
  dice.fallback = 0;
  o.v().draw = Scripted(dice);
  EXPECT_EQ(NavigationStep(o.v(), Location::IslandJungle, 'E'), Location::IslandJungle);
  // The fight is counted against the jungle allowance although the creature comes from the cavern
  // table, and running away does not give it back.
  EXPECT_EQ(o.Stat(Stat::JungleFightsLeft), fights - 1);
  EXPECT_NE(o.Text().find(CreatureNames[static_cast<size_t>(Terrain::Cavern)][0][0]), std::string::npos)
      << o.Text();
}

TEST(IslandMap, TheCabinEndsTheVisitAndTheNextVisitWakesOnTheIsland) {
  Owner o("  ");
  EXPECT_EQ(NavigationStep(o.v(), Location::Island, 'C'), Location::End);
  EXPECT_EQ(o.Stat(Stat::Lodging), kLodgingIsland);
  // The lodging that the cabin stored links the two visits: WakeUp gets it as its argument and
  // turns it back into the place to start from.
  EXPECT_EQ(WakeUp(o.v(), o.Stat(Stat::Lodging)), Location::Island);
}

}  // namespace
