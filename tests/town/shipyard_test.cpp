// The shipyard: the ship list, buying and selling a ship, the cargo sale at
// the day's prices and the hull repair, as the player record and the screen
// show them; and the docks' keys that lead there.
#include <gtest/gtest.h>

#include <fstream>

#include "game/visit/play.h"
#include "town_fixture.h"

namespace {

using towntest::Occurrences;
using towntest::Town;

// Prints any case struct that has a name, so the tables below need no printer of their own. Yard
// has a name too, but the ordinary function for it wins over the template.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The hull, hold and cargo words and the gold: what the shipyard may touch.
struct Yard {
  int index, hull, maxHull, hold, capacity, food, dry, livestock;
  int32_t gold;
  std::string name;
  // Compares all members, so a test that expects one change also fails when any other of these
  // words moves.
  bool operator==(const Yard&) const = default;
};
void PrintTo(const Yard& s, std::ostream* os) {
  *os << "{ship " << s.index << " '" << s.name << "' hull " << s.hull << "/" << s.maxHull
            << " hold " << s.hold << "/" << s.capacity << " cargo " << s.food << "," << s.dry << ","
            << s.livestock << " gold " << s.gold << "}";
}
// The values go into Yard by position. Two ints swapped here would still compile and only show up
// as confusing failures, so the order has to follow the struct.
Yard Now(Town& t) {
  return {t.Stat(Stat::ShipIndex),      t.Stat(Stat::HullPoints),  t.Stat(Stat::MaxHullPoints),
          t.Stat(Stat::HoldSpace),      t.Stat(Stat::HoldCapacity), t.Stat(Stat::CargoFood),
          t.Stat(Stat::CargoDryGoods),  t.Stat(Stat::CargoLivestock), t.Purse(Purse::Gold),
          t.Name(NameField::ShipName)};
}

// ------------------------------------------------------------ the list

struct ListedShip {
  // The key is one less than the ship's index in the record: key 1 is the Sloop with index 2,
  // because index 0 stands for no ship.
  const char* key;
  const char* name;
  const char* price;
};
// The rows as the yard shows them: the key, the name padded to 20, the price.
constexpr ListedShip kListedShips[] = {
    {"0", "Pinnace", "20000"},         {"1", "Sloop", "35000"},       {"2", "Barque", "70000"},
    {"3", "Cargo Fluyt", "85000"},     {"4", "Merchant Man", "90000"}, {"5", "Viking Long Boat", "200000"},
    {"6", "Galleon", "350000"},        {"7", "Fast Galleon", "400000"}, {"8", "Frigate", "500000"},
    {"9", "War Galleon", "700000"},
};

TEST(ListShips, ShowsTheTenShipsWithTheirKeysAndPricesInOrder) {
  Town t(" ");
  ListShips(t.v());
  const std::string text = t.Text();
  EXPECT_NE(text.find("Gullwrack: SHIPYARD"), std::string::npos);
  size_t last = 0;
  for (const ListedShip& s : kListedShips) {
    const std::string row = std::string("       ") + s.key + " " + PaddedName(s.name) + "   $" + s.price;
    const size_t at = text.find(row);
    ASSERT_NE(at, std::string::npos) << row << "\n" << text;
    EXPECT_GT(at, last) << row;
    last = at;
  }
}

// ------------------------------------------------------------ buying

struct BuyCase {
  const char* name;
  int owned;          // ShipIndex before (0: sold)
  int32_t gold;
  const char* keys;
  const char* shows;
  int boughtIndex;    // 0: nothing bought
  int32_t goldAfter;
};

// Key 1 at 40000 gold buys for 35000 and leaves 5000; key 9 is index 10, and exactly 700000 leaves
// 0. The owner's row types no ship key because the refusal comes before a choice is read. A debt
// buys nothing but is set to 0, so gold can change without a purchase. A key outside 0 to 9 is
// forgiven once: X1Y still buys, XX ends the dialogue.
const BuyCase kBuyCases[] = {
    {"a captain without a ship buys the Sloop and its hull and hold", 0, 40000, "1Y ",
     "Purchase Sloop                    $35000 ? [y,N] :", 2, 5000},
    {"lower-case y buys and gold exactly the price leaves 0", 0, 700000, "9y ",
     "Thank you for your purchase.", 10, 0},
    {"a Pinnace owner is refused any other ship", 1, 900000, " ",
     "Sorry mate, one ship is all you can handle", 0, 900000},
    {"one gold piece short is refused and keeps the gold", 0, 34999, "1 ",
     "Sorry mate, you dont have that kind of money", 0, 34999},
    {"a debt is refused and wiped to 0", 0, -500, "0 ", "Sorry mate, you dont have that kind of money",
     0, 0},
    {"N declines", 0, 40000, "1N ", "Maybe we can do business some other time.", 0, 40000},
    {"Q leaves at once", 0, 40000, "q", "Enter selection (0-9,[Q]) :", 0, 40000},
    {"one key outside the list shows it again", 0, 40000, "X1Y ", "Thank you for your purchase.",
     2, 5000},
    {"a second key outside the list ends the dialogue", 0, 40000, "XX", "Enter selection", 0,
     40000},
};

class BuyShipTest : public ::testing::TestWithParam<BuyCase> {};

TEST_P(BuyShipTest, SetsHullAndHoldFromTheTableAndTheCargoAboardFillsItsShare) {
  const BuyCase& c = GetParam();
  Town t;
  t.Set(Stat::ShipIndex, c.owned);
  // These numbers differ from one another, so that a word copied into the wrong field shows. The
  // 3, 4 and 5 units of cargo stay aboard through the purchase.
  t.Set(Stat::HullPoints, 7);
  t.Set(Stat::MaxHullPoints, 40);
  t.Set(Stat::HoldSpace, 2);
  t.Set(Stat::CargoFood, 3);
  t.Set(Stat::CargoDryGoods, 4);
  t.Set(Stat::CargoLivestock, 5);
  t.SetPurseTo(Purse::Gold, c.gold);
  const Yard before = Now(t);
  t.Type(c.keys);
  BuyShip(t.v());

  const std::string text = t.Text();
  EXPECT_NE(text.find(c.shows), std::string::npos) << text;
  Yard expected = before;
  expected.gold = c.goldAfter;
  if (c.boughtIndex != 0) {
    const ShipEntry& e = Ship(t.v().equipment, c.boughtIndex);
    expected.index = c.boughtIndex;
    expected.name = e.name;
    expected.hull = expected.maxHull = e.hull;
    expected.capacity = e.hold;
    // The new hold is not empty: 12 units are still aboard, so a Sloop with 25 has 13 free. The
    // old free room of 2 does not enter into it.
    expected.hold = e.hold - (3 + 4 + 5);
  }
  EXPECT_EQ(Now(t), expected);
  EXPECT_EQ(text.find("Thank you") != std::string::npos, c.boughtIndex != 0);
}

INSTANTIATE_TEST_SUITE_P(Shipyard, BuyShipTest, ::testing::ValuesIn(kBuyCases), towntest::CaseName);

TEST(BuyShipTest, TheSloopCarriesTheFiguresOfItsTableRow) {
  // The case table above takes its expected figures from the visit's own ship table, so a wrong
  // entry there would pass. This test states the Sloop's numbers outright; with nothing aboard all
  // 25 units of the hold are free.
  Town t("1Y ");
  t.Set(Stat::ShipIndex, 0);
  t.SetPurseTo(Purse::Gold, 35000);
  BuyShip(t.v());
  EXPECT_EQ(t.Stat(Stat::ShipIndex), 2);
  EXPECT_EQ(t.Name(NameField::ShipName), PaddedName("Sloop"));
  EXPECT_EQ(t.Stat(Stat::HullPoints), 100);
  EXPECT_EQ(t.Stat(Stat::MaxHullPoints), 100);
  EXPECT_EQ(t.Stat(Stat::HoldSpace), 25);
  EXPECT_EQ(t.Stat(Stat::HoldCapacity), 25);
}

// ------------------------------------------------------------ selling

TEST(SellShipTest, ThePinnaceFetches10000AndLeavesNoShipButTheOldMaximumAndCargo) {
  Town t("Y ");
  t.Set(Stat::HullPoints, 12);
  t.Set(Stat::CargoLivestock, 6);
  t.Set(Stat::HoldCapacity, 10);
  SellShip(t.v());
  EXPECT_NE(t.Text().find("       Sell Pinnace              for $10000 ? [y,N] :"), std::string::npos)
      << t.Text();
  EXPECT_NE(t.Text().find("It has been a pleasure doing business with you."), std::string::npos);
  // Half the list price of 20000 is paid, on top of the starting 500. Hull, free room and capacity
  // drop to 0 with the ship, while the hull maximum of 40 and the 6 livestock remain in the
  // record.
  EXPECT_EQ(Now(t), (Yard{0, 0, 40, 0, 0, 0, 0, 6, 500 + 10000, PaddedName("NO SHIP")}));
}

TEST(SellShipTest, DecliningOrHavingNoShipChangesNothing) {
  for (const auto& [owned, keys, shows] :
       {std::tuple{1, "n ", "Maybe we can do business some other time."},
        std::tuple{0, " ", "The shop keeper laughs in your face... \"HA!! you dont"}}) {
    Town t(keys);
    t.Set(Stat::ShipIndex, owned);
    const Yard before = Now(t);
    SellShip(t.v());
    EXPECT_NE(t.Text().find(shows), std::string::npos) << t.Text();
    EXPECT_EQ(Now(t), before);
  }
}

TEST(SellShipTest, ASoldShipCannotBeTakenOutToSea) {
  // Y and the first space belong to the sale, the second space to the docks' refusal. Going
  // through SellShip instead of setting the index shows that the docks recognise the state a sale
  // leaves behind.
  Town t("Y  ");
  SellShip(t.v());
  EXPECT_EQ(NavigationStep(t.v(), Location::WarehouseArea, 'T'), Location::WarehouseArea);
  EXPECT_NE(t.Text().find("Sorry Mate... It appears that you have no SHIP to take out!"),
            std::string::npos);
}

// ------------------------------------------------------------ cargo

struct CargoCase {
  const char* name;
  int marketKind;   // line 2 of today's news
  int food, dry, livestock, hold, capacity;
  const char* keys;
  int32_t goldGain;
  int foodAfter, dryAfter, livestockAfter, holdAfter;
  const char* shows;
};

// Food, dry goods and livestock fetch 15, 50 and 100 each, twice that on a day of kind 2, so 10
// livestock bring 1000 or 2000. In every row the free room afterwards is the capacity less the
// cargo still aboard: 12 - 2 = 10 after food and dry goods are sold, and 15 - 30 = -15 where more
// is aboard than fits. The full hold needs more than 16 bits for its price, 32767 * 200 = 6553400.
const CargoCase kCargoCases[] = {
    {"10 livestock fetch 1000 on a usual day", 1, 0, 0, 10, 5, 15, "3R", 1000, 0, 0, 0, 15,
     "(3). Livestock,   100  :10"},
    {"10 livestock fetch 2000 while the treasure fleet is in port", 2, 0, 0, 10, 5, 15, "3R", 2000, 0, 0,
     0, 15, "(3). Livestock,   200  :10"},
    {"food then dry goods one at a time, the screen staying up", 1, 4, 6, 2, 0, 12, "12R",
     4 * 15 + 6 * 50, 0, 0, 2, 10, "(2). Dry Goods,   50   :0"},
    {"4 sells everything left and leaves", 2, 4, 6, 2, 0, 12, "4", 2 * (4 * 15 + 6 * 50 + 2 * 100), 0, 0,
     0, 12, "(4). SELL ALL ITEMS :"},
    {"a negative cargo word is set to 0 and sells for nothing", 1, -5, 0, 0, 3, 3, "1R", 0, 0, 0, 0, 3,
     "(1). Food Stuffs, 15   :0"},
    {"an over-full hold is set to 0 and the sold units free no more than the hold", 1, 0, 7, 0, -4, 3,
     "2R", 350, 0, 0, 0, 3, "You notice that the prices are lower than"},
    {"a full hold of livestock is paid in full", 2, 0, 0, 32767, 0, 32767, "3R", 32767 * 200, 0, 0, 0,
     32767, "TREASURE FLEET"},
    {"other keys show the sale again and R leaves with nothing sold", 1, 1, 1, 1, 0, 3, "x9R", 0, 1, 1,
     1, 0, "(R)eturn to the Warehouse Area"},
    // A Pinnace bought by an older game with 40 units aboard counted its
    // whole hold of 15 free; selling the 40 must not free 55.
    {"cargo sold from a small hold frees no more than the hold", 1, 40, 0, 0, 15, 15, "1R", 40 * 15, 0, 0,
     0, 15, "(1). Food Stuffs, 15   :40"},
    {"cargo still aboard keeps its share of the hold taken", 1, 10, 30, 0, 15, 15, "1R", 10 * 15, 0, 30,
     0, 15 - 30, "(2). Dry Goods,   50   :30"},
    {"no news file is a usual day", 0, 0, 0, 1, 0, 1, "3R", 100, 0, 0, 0, 1, "(3). Livestock,   100  :1"},
};

class SellCargoTest : public ::testing::TestWithParam<CargoCase> {};

TEST_P(SellCargoTest, PaysTheDaysPriceAndFreesTheHold) {
  const CargoCase& c = GetParam();
  Town t(c.keys);
  if (c.marketKind != 0) {
    // The second line of the file is the kind of day. Binary mode keeps the line ends exactly as
    // written here; a case with 0 writes no file at all.
    std::ofstream news("Tnews.txt", std::ios::binary);
    news << "01052027\r\n" << c.marketKind << "\r\n`@.\r\n";
  }
  // The visit's own idea of the day is not what prices the cargo.
  t.v().marketKind = c.marketKind == 2 ? 1 : 2;
  t.Set(Stat::HoldCapacity, c.capacity);
  t.Set(Stat::CargoFood, c.food);
  t.Set(Stat::CargoDryGoods, c.dry);
  t.Set(Stat::CargoLivestock, c.livestock);
  t.Set(Stat::HoldSpace, c.hold);
  t.SetPurseTo(Purse::Gold, 100);
  SellCargo(t.v());
  // The visit was given the opposite value above, so this shows that the sale reads the news
  // itself and corrects the visit; a missing file counts as 1.
  EXPECT_EQ(t.v().marketKind, c.marketKind == 2 ? 2 : 1);
  const std::string text = t.Text();
  EXPECT_NE(text.find(c.shows), std::string::npos) << text;
  EXPECT_EQ(t.Purse(Purse::Gold), 100 + c.goldGain);
  EXPECT_EQ(t.Stat(Stat::CargoFood), c.foodAfter);
  EXPECT_EQ(t.Stat(Stat::CargoDryGoods), c.dryAfter);
  EXPECT_EQ(t.Stat(Stat::CargoLivestock), c.livestockAfter);
  EXPECT_EQ(t.Stat(Stat::HoldSpace), c.holdAfter);
  // The screen is drawn once before each key is read and not again after the last, so the count
  // also shows that R and 4 end the dialogue at once.
  EXPECT_EQ(Occurrences(text, "Gullwrack: SHIPYARD"), static_cast<int>(std::string(c.keys).size()))
      << "one screen for each key read";
}

INSTANTIATE_TEST_SUITE_P(Shipyard, SellCargoTest, ::testing::ValuesIn(kCargoCases), towntest::CaseName);

// ------------------------------------------------------------ repairs

struct RepairCase {
  const char* name;
  int hull, maxHull;
  int32_t gold;
  const char* keys;
  int hullAfter;
  int32_t goldAfter;
  const char* shows;
};

// A point costs 25 and only whole points are sold: 990 / 25 is 39, costing 975 and leaving 15, and
// 24 gold buy none and stay in the purse. A debt is cleared to 0 without a repair. A hull of 75
// out of 60 counts as undamaged and keeps its 75, unlike an island's fort, which is held to its
// maximum. Charging for 60 - 75 = -15 points would hand the player 375 gold.
const RepairCase kRepairCases[] = {
    {"40 points of damage with 1000 gold are all repaired", 20, 60, 1000, "F ", 60, 0,
     "We have repaired 40 Hull points of Damage"},
    {"990 gold repair 39 of 40 points for 975", 20, 60, 990, "f ", 59, 15,
     "We have repaired 39 Hull points of Damage"},
    {"no damage charges nothing", 60, 60, 1000, "F ", 60, 1000, "You have 0 Hull points of Damage"},
    {"a hull above its maximum has no damage and keeps its points and the gold", 75, 60, 1000, "F ",
     75, 1000, "We have repaired 0 Hull points of Damage"},
    {"no gold at all repairs nothing", 20, 60, 0, "F ", 20, 0, "Sorry mate, you have it bad dont ya?"},
    {"a debt is wiped to 0 and repairs nothing", 20, 60, -70, "F ", 20, 0, "you have it bad dont ya?"},
    {"24 gold pay for no whole point", 20, 60, 24, "F ", 20, 24, "We have repaired 0 Hull points"},
    {"any key but F leaves after a wait", 20, 60, 1000, "R ", 20, 1000, "(R)eturn to the Warehouse area"},
};

class RepairShipTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairShipTest, ChargesTwentyFiveAPointAndNeverPaysThePlayer) {
  const RepairCase& c = GetParam();
  Town t(c.keys);
  t.Set(Stat::HullPoints, c.hull);
  t.Set(Stat::MaxHullPoints, c.maxHull);
  t.SetPurseTo(Purse::Gold, c.gold);
  RepairShip(t.v());
  const std::string text = t.Text();
  EXPECT_NE(text.find(c.shows), std::string::npos) << text;
  EXPECT_NE(text.find("It be a costing 25 g.p. per"), std::string::npos);
  EXPECT_EQ(t.Stat(Stat::HullPoints), c.hullAfter);
  EXPECT_EQ(t.Stat(Stat::MaxHullPoints), c.maxHull);
  EXPECT_EQ(t.Purse(Purse::Gold), c.goldAfter);
  // A read too many would run past the typed keys, and one too few would leave a key behind for
  // the next screen.
  EXPECT_EQ(t.visit.line->readsAtLine.size(), std::string(c.keys).size())
      << "every key read, the last by the closing wait";
}

INSTANTIATE_TEST_SUITE_P(Shipyard, RepairShipTest, ::testing::ValuesIn(kRepairCases), towntest::CaseName);

TEST(ShipyardMenuTest, ShowsItsRowsAndGivesTheKeyUpperCased) {
  Town t("f");
  EXPECT_EQ(ShipyardMenu(t.v()), 'F');
  const std::string text = t.Text();
  for (const char* line : {"       Gullwrack: SHIPYARD", "       (B)uy ship", "       (S)ell ship",
                           "       (L)ist ships", "       (C)argo sell", "       (F)ix your ship",
                           "       (V)iew Yourself...", "       (R)eturn to the Main Street",
                           "       Enter Choice : "})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// ------------------------------------------------------------ the way there

struct WayCase {
  const char* name;
  char docksKey;
  const char* keys;
  const char* shows;
};

// In the second row F starts the repair, R turns it down, and the space answers its wait. No
// further R is typed, so coming back from the repair has to leave the shipyard too. C and H skip
// the shipyard's menu and return straight to the docks.
const WayCase kWayCases[] = {
    {"S opens the shipyard until R", 'S', "R", "(C)argo sell"},
    {"F at the shipyard repairs and leaves it", 'S', "FR ", "REPAIR SHIP"},
    {"C opens the cargo sale directly", 'C', "R", "(4). SELL ALL ITEMS :"},
    {"H opens the repair directly", 'H', "R ", "Gullwrack: REPAIR SHIP"},
};

class ShipyardWayTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(ShipyardWayTest, LeadsFromTheDocksAndBack) {
  const WayCase& c = GetParam();
  Town t(c.keys);
  EXPECT_EQ(NavigationStep(t.v(), Location::WarehouseArea, c.docksKey), Location::WarehouseArea);
  EXPECT_NE(t.Text().find(c.shows), std::string::npos) << t.Text();
  // Reading exactly the typed keys shows that no other menu asks for one on the way back.
  EXPECT_EQ(t.visit.line->readsAtLine.size(), std::string(c.keys).size());
}

INSTANTIATE_TEST_SUITE_P(Shipyard, ShipyardWayTest, ::testing::ValuesIn(kWayCases), towntest::CaseName);

}  // namespace
