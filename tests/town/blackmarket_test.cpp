// The black market: the lists, what a trinket, a garment, an armour or a
// weapon changes in the record, the refusals, and the sale back at the town
// table's price.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/town/town_fixture.h"

namespace {

using towntest::CaseName;
using towntest::PrintTo;
using towntest::Town;

// Runs the black market's buying functions with keys typed in advance and compares the player's
// gold, statistics, slot names and screen text afterwards. Two tables of cases each feed a
// parameterized test, one for trinkets and garments and one for armour and weapons. The remaining
// tests check the lists, an item replaced in its slot, and a full trip through the BlackMarket
// menu that buys and sells back. Gold is set before the purchase, because the refusals depend on
// it.
bool Shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Compares whole lines, so leading blanks and padding count, where Shows accepts a match anywhere
// in the text.
bool HasLine(Town& t, const std::string& line) {
  const std::vector<std::string> lines = t.visit.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Name, blanks and price together fill 30 characters: Gold Chalice is 12, then 15 blanks and 3
// digits. A price of four digits takes one blank away. The N leaves the list without a purchase.
TEST(BuyTrinket, TheListFillsThirtyCharactersAfterTheColourCode) {
  Town t("N");
  BuyTrinket(t.v());
  EXPECT_TRUE(HasLine(t, "        1: Gold Chalice               300 g.p."));
  EXPECT_TRUE(HasLine(t, "        2: feather pin and ink        100 g.p."));
  EXPECT_TRUE(HasLine(t, "        F: Flask of Brandy           5000 g.p."));
  const auto runs = t.visit.Screen().runs;
  // The name and price in the name's own colour, after the key in 7.
  const testsupport::ColourRun chalice{14, "Gold Chalice               300 g.p.\r\n"};
  // The run must match as a whole. Decode starts a new run when the colour changes, so this one
  // ends at the line end, just before the next key in colour 7.
  auto row = std::find(runs.begin(), runs.end(), chalice);
  ASSERT_NE(row, runs.end());
  // The checks below read the run before the match, so there has to be one.
  ASSERT_NE(row, runs.begin());
  EXPECT_EQ(row[-1].colour, 7);
  // Only the end is compared, since earlier text in colour 7 would belong to the same run.
  EXPECT_TRUE(row[-1].text.ends_with("        1: "));
}

// The same 30 characters hold here: 13 for Composite Bow, 12 blanks and 5 digits.
TEST(BuyBlackMarketWeapon, TheListShowsThePriceCharged) {
  Town t("N");
  BuyBlackMarketWeapon(t.v());
  EXPECT_TRUE(HasLine(t, "        1: Composite Bow            25000 g.p."));
  EXPECT_TRUE(HasLine(t, "        0: Boarding Pistol          38000 g.p."));
}

struct ItemCase {
  const char* name;
  bool garment;
  int32_t gold;
  const char* keys;
  int32_t goldAfter;
  // The statistic to watch. In the cases that buy nothing it must stay as it was, with a gain of
  // 0.
  Stat raised;
  int gain;
  // The slot whose name is checked: Item1 after S, Item2 after T.
  NameField slot;
  const char* stored;   // the slot's name afterwards
  const char* shows;
};

// The sums of gold sit on the limits: 300 buys the chalice and leaves 0, 299 is refused. In "XYbS"
// the X and Y are not on the list, b picks the Brown Shoes for 100, and S puts them into the first
// slot. Lower-case letters work like capitals.
const ItemCase kItemCases[] = {
    {"a trinket whose price is all the gold leaves 0", false, 300, "1s", 0, Stat::Knowledge, 50,
     NameField::Item1, "`$Gold Chalice      ", "(S)wap the Gold Chalice       with your NOTHING"},
    {"a trinket into the second slot", false, 1000, "5T", 0, Stat::ShipEncountersMax, 3, NameField::Item2,
     "`3Telescope         ", "(T)rade the Telescope          with your NOTHING"},
    {"one gold piece short is sent away", false, 299, "1 ", 299, Stat::Knowledge, 0, NameField::Item1,
     "NOTHING", "       Come back when you have enough money friend."},
    {"forgetting it costs nothing", false, 5000, "FF", 5000, Stat::Skill, 0, NameField::Item1, "NOTHING",
     "       You decide to leave the item alone."},
    {"N chooses nothing", false, 5000, "N", 5000, Stat::Skill, 0, NameField::Item1, "NOTHING",
     "You decide to purchase: (N for none) : "},
    {"the 21-character gown is stored as 20", true, 4000, "0S", 0, Stat::Defence, 20, NameField::Item1,
     "`!Blue Ball Gown    ", "Enter Choice: (s/t/L) "},
    {"a garment raising hit points", true, 10000, "1t", 0, Stat::MaxHitPoints, 20, NameField::Item2,
     "`$Gold Belt         ", "(T)rade the Gold Belt          with your NOTHING"},
    {"keys outside the list ask again", true, 100, "XYbS", 0, Stat::Knowledge, 100, NameField::Item1,
     "`6Brown Shoes       ", "       You decide to purchase: (N for none) : \r\n"
                             "       You decide to purchase: (N for none) : "},
};

class MarketItemTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(MarketItemTest, ChangesTheSlotAndTheStatisticOnlyOnASwap) {
  const ItemCase& c = GetParam();
  Town t(c.keys);
  t.SetPurseTo(Purse::Gold, c.gold);
  // Read before the purchase, so that the gain is checked as a difference from whatever the player
  // starts with.
  const int before = t.Stat(c.raised);
  if (c.garment) BuyGarment(t.v());
  else BuyTrinket(t.v());
  EXPECT_EQ(t.Purse(Purse::Gold), c.goldAfter);
  EXPECT_EQ(t.Stat(c.raised), before + c.gain);
  EXPECT_EQ(TrimRight(t.Name(c.slot)), TrimRight(c.stored));
  // The comparison above trims both names and would accept lost padding, so the stored length is
  // checked separately.
  EXPECT_EQ(t.Name(c.slot).size(), 20u);
  EXPECT_TRUE(Shows(t.Text(), c.shows)) << t.Text();
}

INSTANTIATE_TEST_SUITE_P(BlackMarket, MarketItemTest, ::testing::ValuesIn(kItemCases), CaseName);

// The gold covers exactly 300 for the chalice and 400 for the belt. Both go into the first slot,
// so the chalice's 50 is taken off again before the belt's 300 counts: 50 - 50 + 300.
TEST(BuyTrinket, ABrownBeltOverAGoldChaliceRaisesKnowledgeByTwoHundredAndFiftyInAll) {
  Town t("1S" "6S");
  t.SetPurseTo(Purse::Gold, 700);
  const int knowledge = t.Stat(Stat::Knowledge);
  BuyTrinket(t.v());
  ASSERT_EQ(t.Stat(Stat::Knowledge), knowledge + 50);
  BuyGarment(t.v());
  EXPECT_EQ(t.Stat(Stat::Knowledge), knowledge + 300);
  EXPECT_EQ(t.Stat(Stat::Item1Bonus), 300);
  EXPECT_EQ(t.Purse(Purse::Gold), 0);
}

// ---------------------------------------------------------------- armour and weapons

struct GearCase {
  const char* name;
  bool weapon;
  // Entry 1 is what a new player has; a higher number makes the test equip that entry first.
  int carried;   // the town table entry carried before
  int32_t gold;
  const char* keys;
  int32_t goldAfter;
  int indexAfter;
  int classAfter;
  // This is the bonus in force at the end, not the change: the refused rapier case has 2 because
  // the rapier stays in hand.
  int gain;      // to Skill or Defence
  const char* shows;
};

// In "69 1Y " the 6, the 9 and the blank name no armour, and 1 then buys the scales for exactly
// 9000. The case of worn armour has no gold at all, so its message shows which refusal comes
// first.
const GearCase kGearCases[] = {
    {"the tournament plate is recorded as entry 15 of class 1", false, 1, 100000, "5Y ", 0, 15, 1, 10,
     "       Purchase Tournament Plate       $100000? [Y,N] :"},
    {"the num-chucks raise Skill by 25 with class 2", true, 1, 40000, "3y ", 0, 13, 2, 25,
     "       Thank you for your purchase."},
    {"N at the question costs nothing", true, 1, 40000, "3N ", 40000, 1, 1, 0,
     "       Maybe we can do business some other time."},
    {"a carried rapier is refused every weapon", true, 2, 99999, "9 ", 99999, 2, 1, 2,
     "       Sorry mate, one weapon is all you can handle."},
    {"worn armour is refused before the money is looked at", false, 2, 0, "1 ", 0, 2, 5, 0,
     "       Sorry mate, one set of armor is about all you can handle"},
    {"too little gold is sent away", false, 1, 8999, "1 ", 8999, 1, 5, 0,
     "       Come back when you have enough money friend."},
    {"keys beyond the five armours ask again", false, 1, 9000, "69 1Y ", 0, 7, 2, 5,
     "       Purchase Bronze Fish Scales     $9000? [Y,N] :"},
    {"N chooses nothing", true, 1, 99999, "N", 99999, 1, 1, 0, "You decide to purchase: (N for none) : "},
};

class MarketGearTest : public ::testing::TestWithParam<GearCase> {};

TEST_P(MarketGearTest, OneAtATimeAndPaidInFull) {
  const GearCase& c = GetParam();
  Town t(c.keys);
  Visit& v = t.v();
  if (c.weapon && c.carried > 1) {
    const WeaponEntry& w = Weapon(v.equipment, c.carried);
    TakeWeapon(v, {w.name, w.weaponClass, static_cast<int16_t>(c.carried), w.bonus});
  } else if (c.carried > 1) {
    // Only the index is set, so class and bonus keep a new player's values, 5 and 0, as the table
    // expects.
    SetStat(v, Stat::ArmourIndex, c.carried);
  }
  t.SetPurseTo(Purse::Gold, c.gold);
  // The bonus already in force is taken out, so that adding the case's gain gives the expected
  // total for purchases and refusals alike.
  const int before = t.Stat(c.weapon ? Stat::Skill : Stat::Defence) -
                     t.Stat(c.weapon ? Stat::WeaponBonus : Stat::ArmourBonus);
  if (c.weapon) BuyBlackMarketWeapon(v);
  else BuyBlackMarketArmour(v);
  EXPECT_EQ(t.Purse(Purse::Gold), c.goldAfter);
  EXPECT_EQ(t.Stat(c.weapon ? Stat::WeaponIndex : Stat::ArmourIndex), c.indexAfter);
  EXPECT_EQ(t.Stat(c.weapon ? Stat::WeaponClass : Stat::ArmourClass), c.classAfter);
  EXPECT_EQ(t.Stat(c.weapon ? Stat::Skill : Stat::Defence), before + c.gain);
  EXPECT_EQ(t.Stat(c.weapon ? Stat::WeaponBonus : Stat::ArmourBonus), c.gain);
  EXPECT_TRUE(Shows(t.Text(), c.shows)) << t.Text();
}

INSTANTIATE_TEST_SUITE_P(BlackMarket, MarketGearTest, ::testing::ValuesIn(kGearCases), CaseName);

TEST(BlackMarket, SoldBackAtHalfTheTownTablesPriceOfItsEntry) {
  struct Case {
    const char* name;
    bool weapon;
    const char* keys;   // the market's menu: counter, buy, sell, back
    int32_t paidBack;
    const char* offer;
  } cases[] = {
      {"the tournament plate sells as entry 15", false, "E" "B5Y " "SY " "RR", 25000,
       "       Sell Tournament Plate   for $25000? [y,N] :"},
      {"the num-chucks sell as the musket", true, "L" "B3Y " "SY " "RR", 20000,
       "Sell Num-Chucks         for $20000? [y,N] :"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Town t(c.keys);
    t.SetPurseTo(Purse::Gold, 100000);
    // Kept to show that the sale takes away the bonus which the purchase added.
    const int skill = t.Stat(Stat::Skill);
    const int defence = t.Stat(Stat::Defence);
    BlackMarket(t.v());
    const int32_t price = c.weapon ? 40000 : 100000;
    // The plate gives 100000 - 100000 + 25000 = 25000, the num-chucks 100000 - 40000 + 20000 =
    // 80000.
    EXPECT_EQ(t.Purse(Purse::Gold), 100000 - price + c.paidBack);
    EXPECT_EQ(t.Stat(Stat::WeaponIndex), 1);
    EXPECT_EQ(t.Stat(Stat::ArmourIndex), 1);
    EXPECT_EQ(t.Stat(Stat::Skill), skill);
    EXPECT_EQ(t.Stat(Stat::Defence), defence);
    EXPECT_EQ(TrimRight(t.Name(c.weapon ? NameField::WeaponName : NameField::ArmourName)),
              c.weapon ? "Dagger" : "Clothing");
    EXPECT_TRUE(Shows(t.Text(), c.offer)) << t.Text();
  }
}

}  // namespace
