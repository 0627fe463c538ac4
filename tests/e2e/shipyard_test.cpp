// The shipyard's cargo as callers play it: a ship sold with its cargo
// aboard and a smaller one bought, whose hold then never counts more free
// space than the hold less the cargo; and a visit that began the day before
// selling at the prices of the new day once another node has rolled the
// news over at midnight.
#include <gmock/gmock.h>

#include "game/town/town.h"
#include "tests/e2e/nodes_steps.h"

namespace {

using namespace e2e;
using namespace e2e::nodes;
using testing::HasSubstr;

constexpr const char* kDocks = "Gullwrack: WAREHOUSE AND DOCKS AREA";
constexpr const char* kYard = "(C)argo sell";

const EquipmentTables& Tables() {
  static const EquipmentTables tables = DefaultEquipmentTables();
  return tables;
}

TEST(ShipyardCargo, ASmallerShipBoughtWithCargoAboardFreesNoMoreThanItsHold) {
  const ShipEntry& sloop = Ship(Tables(), 2);
  const ShipEntry& pinnace = Ship(Tables(), 1);
  ASSERT_LT(pinnace.hold, 20) << "the case needs more cargo than the Pinnace holds";
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "`0Jane", kToday, 1000);
  SetStat(r, 1, Stat::ShipIndex, 2);
  SetPaddedName(r, 1, NameField::ShipName, sloop.name);
  SetStat(r, 1, Stat::HoldCapacity, sloop.hold);
  SetStat(r, 1, Stat::CargoFood, 20);
  SetStat(r, 1, Stat::HoldSpace, sloop.hold - 20);
  SetPurse(r, 1, Purse::Gold, 10000);

  Session s = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(s));
  VISIT_STEP(s, kDocks, "S");
  VISIT_STEP(s, kYard, "S");   // the Sloop goes, the cargo stays
  VISIT_STEP(s, "? [y,N] :", "Y");
  VISIT_STEP(s, "It has been a pleasure doing business with you.", " ");
  VISIT_STEP(s, kYard, "B");
  VISIT_STEP(s, "Enter selection (0-9,[Q]) :", "0");   // the Pinnace
  VISIT_STEP(s, "? [y,N] :", "Y");
  VISIT_STEP(s, "Thank you for your purchase.", " ");
  VISIT_STEP(s, kYard, "C");
  VISIT_STEP(s, "(4). SELL ALL ITEMS :", "4");
  VISIT_STEP(s, kYard, "R");
  ASSERT_TRUE(QuitFromTheStreet(s));

  const PlayerRoster after = visit::SavedRoster(s);
  EXPECT_EQ(GetStat(after, 1, Stat::ShipIndex), 1);
  EXPECT_EQ(GetStat(after, 1, Stat::HoldCapacity), pinnace.hold);
  EXPECT_EQ(GetStat(after, 1, Stat::CargoFood), 0);
  EXPECT_EQ(GetStat(after, 1, Stat::HoldSpace), pinnace.hold) << "free space above the hold";
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 10000 + ShipSellPrice(Tables(), 2) - pinnace.price + 20 * 15);
}

// Jane's visit begins on the 5th with the treasure fleet in port; Mary's
// log-on on the 6th rolls the news over on another node, and Jane's next
// look at the cargo prices is the new day's.
TEST(ShipyardCargo, TheDaysPricesAreTodaysNewsAtEveryPassOfTheSale) {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "`0Jane", kToday, 1000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 2000);
  SetStat(r, 1, Stat::CargoLivestock, 10);
  SetPurse(r, 1, Purse::Gold, 0);
  std::vector<File> files = GameFiles(r);
  for (File& f : files)
    if (f.name == "Tnews.txt") f.bytes = DosText({kToday, "2", "`$SUNNY", "`@."});

  Session jane = StartNode(files, "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(jane));
  VISIT_STEP(jane, kDocks, "C");
  ASSERT_TRUE(jane.WaitFor("TREASURE FLEET"));
  EXPECT_THAT(jane.Screen(), HasSubstr("(3). Livestock,   200  :10"));

  Session mary = JoinNode(jane, "Mary Read", Clock("01062027"));
  VISIT_STEP(mary, kTestTitleMark, "E");
  VISIT_STEP(mary, "TEST INTRO", " ");
  ASSERT_TRUE(OnToTheDocks(mary));
  const std::string news = jane.File("Tnews.txt").value_or("");
  ASSERT_THAT(news, testing::StartsWith("01062027\r\n1\r\n")) << "the roll-over's market under this seed";
  mary.CloseInput();
  mary.Exit();

  jane.Type("x");   // the sale's screen once more
  ASSERT_TRUE(jane.WaitFor("(3). Livestock,   100  :10"));
  EXPECT_THAT(jane.Screen(), HasSubstr("You notice that the prices are lower than"));
  jane.Type("3");
  VISIT_STEP(jane, "(3). Livestock,   100  :0", "R");
  ASSERT_TRUE(QuitFromTheStreet(jane));
  EXPECT_EQ(GetPurse(visit::SavedRoster(jane), 1, Purse::Gold), 1000);
}

}  // namespace
