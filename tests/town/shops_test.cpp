// The weapon and armour shops: what a purchase and a sale change in the
// player record, the order of the checks, and the texts the player sees.
#include <gtest/gtest.h>

#include "tests/town/town_fixture.h"

namespace {

using towntest::Occurrences;
using towntest::PrintTo;
using towntest::Town;

enum class Shop { Weapons, Armour };

// Carries table entry `index` of the shop as if bought there.
void Carry(Town& t, Shop shop, int index) {
  // Writes the player record directly instead of calling BuyWeapon or BuyArmour, so no gold is
  // paid and none of the scripted keys are used up. Name, index, class and bonus belong to one
  // item and have to be set together, since the tests look at them separately afterwards.
  Visit& v = t.v();
  if (shop == Shop::Weapons) {
    const WeaponEntry& w = Weapon(v.equipment, index);
    SetPaddedName(v, NameField::WeaponName, w.name);
    SetStat(v, Stat::WeaponIndex, index);
    SetStat(v, Stat::WeaponClass, w.weaponClass);
    // The bonus goes through its own function and not SetStat because Skill has to move with it:
    // the buy case that carries weapon 2 expects both WeaponBonus 2 and Skill 72.
    ChangeWeaponBonus(v.roster, v.slot, w.bonus);
  } else {
    const ArmourEntry& a = Armour(v.equipment, index);
    SetPaddedName(v, NameField::ArmourName, a.name);
    SetStat(v, Stat::ArmourIndex, index);
    SetStat(v, Stat::ArmourClass, a.armourClass);
    ChangeArmourBonus(v.roster, v.slot, a.bonus);
  }
}

struct Outcome {
  int32_t gold;
  int weaponIndex;
  int armourIndex;
  int skill;
  int defence;
  int weaponClass;
  int armourClass;
};

Outcome Now(Town& t) {
  // The values are matched to the fields of Outcome by position. Most are plain ints, so a swapped
  // pair would still compile and the tests would compare the wrong stats.
  return {t.Purse(Purse::Gold),      t.Stat(Stat::WeaponIndex), t.Stat(Stat::ArmourIndex),
          t.Stat(Stat::Skill),       t.Stat(Stat::Defence),     t.Stat(Stat::WeaponClass),
          t.Stat(Stat::ArmourClass)};
}

struct BuyCase {
  const char* name;
  Shop shop;
  // Entry 1 is the starting item, Dagger or Clothing. The test calls Carry only for a higher
  // number and otherwise leaves the new player as created.
  int carried;        // the table entry carried before
  int32_t gold;
  const char* keys;   // the note's pause, the list, then the question and its pause
  const char* shows;
  // Must be absent from the output, which shows the path not taken. With weapon 2 in hand and 0
  // gold both refusals would apply, so the absence of "kind of money" proves that the carried item
  // is checked first.
  const char* neverShows;
  int32_t goldAfter;
  int indexAfter;     // of the shop's kind
  int skillGain;      // against a new player's 70
  int defenceGain;    // against a new player's 10
  // Both classes are given in full and not as gains, so each row also pins the class of the kind
  // that was not bought: 1 for the Dagger, 5 for the Clothing.
  int weaponClassAfter;
  int armourClassAfter;
};

// A list key stands for the entry one above its place in the list, because the starting item is
// not for sale: 1 is entry 2, 9 is entry 10, C is entry 13 and F is entry 16. So " CY " passes the
// note, picks the Musket at 13, agrees and passes the last pause. The price must be covered but
// may use up the whole purse: 5000 buys the Rapier, 4999 does not.
const BuyCase kBuyCases[] = {
    {"Clothing buys the Sailor Suit for 100", Shop::Armour, 1, 500, " 1Y ",
     "Thank you for your purchase.", "Sorry mate", 400, 2, 0, 0, 1, 5},
    {"gold exactly equal to the price buys and leaves 0", Shop::Weapons, 1, 5000, " 1Y ",
     "Purchase Rapier", "Sorry mate", 0, 2, 2, 0, 1, 5},
    {"the Musket raises Skill by 30 and leaves the armour class", Shop::Weapons, 1, 40000, " CY ",
     "Thank you for your purchase.", "Sorry mate", 0, 13, 30, 0, 4, 5},
    {"the Wizards Robe raises Defence by 20 and leaves the weapon class", Shop::Armour, 1, 10000,
     " 6Y ", "Thank you for your purchase.", "Sorry mate", 0, 7, 0, 20, 1, 4},
    {"a lower-case letter selects its entry", Shop::Armour, 1, 250000, " fy ",
     "Purchase Full Plate", "Sorry mate", 50000, 16, 0, 20, 1, 1},
    {"keys outside the list are ignored until one is in it", Shop::Weapons, 1, 6000, " XZ-2Y ",
     "Purchase Long Sword", "Sorry mate", 0, 3, 4, 0, 1, 5},
    {"answering N changes nothing", Shop::Weapons, 1, 50000, " CN ",
     "Maybe we can do business some other time.", "Thank you", 50000, 1, 0, 0, 1, 5},
    {"a carried weapon is refused before the money is looked at", Shop::Weapons, 2, 0, " C ",
     "Sorry mate, one weapon is all you can handle.", "kind of money", 0, 2, 2, 0, 1, 5},
    {"carried armour is refused before the money is looked at", Shop::Armour, 3, 0, " 1 ",
     "Sorry mate, one set of armor is about all you can handle", "kind of money", 0, 3, 0, 5, 1,
     5},
    {"one gold piece short is refused and keeps the gold", Shop::Weapons, 1, 4999, " 1 ",
     "Sorry mate, you dont have that kind of money", "Purchase", 4999, 1, 0, 0, 1, 5},
    {"a debt is refused and wiped to 0", Shop::Armour, 1, -40, " 1 ",
     "Sorry mate, you dont have that kind of money", "Purchase", 0, 1, 0, 0, 1, 5},
    {"0 shows the note and the list again and Q then ends without a purchase", Shop::Weapons, 1,
     99999, " 0 Q", "(RARE WEAPONS)", "Purchase", 99999, 1, 0, 0, 1, 5},
    {"Q at the first list buys nothing", Shop::Armour, 1, 99999, " q", "NO ARMOR", "Purchase",
     99999, 1, 0, 0, 1, 5},
};

// The instantiated cases run under the suite name Shops/BuyTest, so the plain TEST(BuyTest, ...)
// further down does not clash with this fixture.
class BuyTest : public ::testing::TestWithParam<BuyCase> {};

TEST_P(BuyTest, ChangesOnlyWhatThePurchaseSays) {
  const BuyCase& c = GetParam();
  Town t;
  if (c.carried > 1) Carry(t, c.shop, c.carried);
  t.SetPurseTo(Purse::Gold, c.gold);
  // Taken after Carry and the purse are set, so it holds the state the shop finds and not that of
  // a new player.
  const Outcome before = Now(t);
  t.Type(c.keys);
  if (c.shop == Shop::Weapons) BuyWeapon(t.v());
  else BuyArmour(t.v());

  const std::string text = t.Text();
  EXPECT_NE(text.find(c.shows), std::string::npos) << text;
  EXPECT_EQ(text.find(c.neverShows), std::string::npos) << text;
  const Outcome after = Now(t);
  EXPECT_EQ(after.gold, c.goldAfter);
  // Only the index of the shop visited may change. The index of the other kind is compared with
  // the snapshot, as the table has no column for it.
  EXPECT_EQ(c.shop == Shop::Weapons ? after.weaponIndex : after.armourIndex, c.indexAfter);
  EXPECT_EQ(c.shop == Shop::Weapons ? after.armourIndex : after.weaponIndex,
            c.shop == Shop::Weapons ? before.armourIndex : before.weaponIndex);
  // For the Musket this is 70 + 30 = 100, while Defence stays at 10 + 0.
  EXPECT_EQ(after.skill, 70 + c.skillGain);
  EXPECT_EQ(after.defence, 10 + c.defenceGain);
  EXPECT_EQ(after.weaponClass, c.weaponClassAfter);
  EXPECT_EQ(after.armourClass, c.armourClassAfter);
  // The bonus fields always match what Skill and Defence hold beyond 70 and 10.
  EXPECT_EQ(t.Stat(Stat::WeaponBonus), c.skillGain);
  EXPECT_EQ(t.Stat(Stat::ArmourBonus), c.defenceGain);
}

// CaseName turns each sentence into a test name by replacing whatever is not a letter or digit
// with an underscore. Two sentences must still differ after that, because gtest refuses duplicate
// names.
INSTANTIATE_TEST_SUITE_P(Shops, BuyTest, ::testing::ValuesIn(kBuyCases),
                         towntest::CaseName);

// The keys pass the note and then leave, so the text holds one full list and no purchase.
TEST(BuyTest, TheWeaponListShowsEveryEntryButTheDaggerWithItsKeyAndPrice) {
  Town t(" Q");
  BuyWeapon(t.v());
  const std::string text = t.Text();
  EXPECT_NE(text.find("NOTE:the combat in this system is different than any other."), std::string::npos);
  EXPECT_NE(text.find("      1. Rapier                   $5000"), std::string::npos) << text;
  EXPECT_NE(text.find("      C. Musket                   $40000"), std::string::npos) << text;
  EXPECT_EQ(text.find("Dagger"), std::string::npos);
  // The group lines fall before entries 2, 5, 8 and 11.
  const size_t edged = text.find("EDGED WEAPONS"), crushing = text.find("CRUSHING WEAPONS"),
               mace = text.find("4. Mace"), cutlas = text.find("3. Cutlas");
  // Cutlas is entry 4 and Mace entry 5, so the crushing heading has to fall between them. A
  // missing heading also fails here: find then returns npos, the largest size_t, on the left of a
  // less-than.
  EXPECT_LT(edged, cutlas);
  EXPECT_LT(cutlas, crushing);
  EXPECT_LT(crushing, mace);
  // Twelve keys, nine digits and three letters, cover entries 2 to 13.
  EXPECT_NE(text.find("Enter selection (1-9,A-C) (Q) :"), std::string::npos);
}

struct SellCase {
  const char* name;
  Shop shop;
  int carried;        // table entry, or an index outside the table
  const char* keys;
  const char* shows;
  const char* neverShows;
  // Counted from the 1000 gold that the test puts in the purse.
  int32_t goldGain;
  int indexAfter;
};

// The price is half of what the shop asks: 40000 gives 20000 for the Musket, 100 gives 50 for the
// Sailor Suit. The starting items are turned away before the question, so those rows type only the
// pause and "Sell" must not appear.
const SellCase kSellCases[] = {
    {"the Musket sells for 20000 and leaves the Dagger", Shop::Weapons, 13, "Y ",
     "Sell Musket               for $20000? [y,N] :", "laughs", 20000, 1},
    {"the Sailor Suit sells for 50", Shop::Armour, 2, "y ",
     "       Sell Sailor Suit          for $50? [y,N] :", "laughs", 50, 1},
    {"a declined sale changes nothing", Shop::Armour, 2, "N ",
     "Maybe we can do business some other time.", "pleasure", 0, 2},
    {"the Dagger is laughed at", Shop::Weapons, 1, " ", "find a piece of junk like that anywhere.",
     "Sell", 0, 1},
    {"the Clothing is laughed at", Shop::Armour, 1, " ", "find clothing anywhere.", "Sell", 0, 1},
};

class SellTest : public ::testing::TestWithParam<SellCase> {};

TEST_P(SellTest, PaysHalfThePriceAndRestoresTheStartingItem) {
  const SellCase& c = GetParam();
  Town t;
  // Called for entry 1 as well, unlike in BuyTest. The Dagger and the Clothing carry no bonus, so
  // Skill and Defence still read 70 and 10.
  Carry(t, c.shop, c.carried);
  t.SetPurseTo(Purse::Gold, 1000);
  t.Type(c.keys);
  if (c.shop == Shop::Weapons) SellWeapon(t.v());
  else SellArmour(t.v());

  const std::string text = t.Text();
  EXPECT_NE(text.find(c.shows), std::string::npos) << text;
  EXPECT_EQ(text.find(c.neverShows), std::string::npos) << text;
  EXPECT_EQ(t.Purse(Purse::Gold), 1000 + c.goldGain);
  const Stat index = c.shop == Shop::Weapons ? Stat::WeaponIndex : Stat::ArmourIndex;
  EXPECT_EQ(t.Stat(index), c.indexAfter);
  // Entered when the player ends up with the starting item, whether by a sale or because it was
  // refused. The declined sale keeps entry 2 and skips it. Both kinds are checked, as selling one
  // must not touch the other.
  if (c.indexAfter == 1) {
    EXPECT_EQ(t.Stat(Stat::Skill), 70);
    EXPECT_EQ(t.Stat(Stat::Defence), 10);
    EXPECT_EQ(t.Stat(Stat::WeaponBonus), 0);
    EXPECT_EQ(t.Stat(Stat::ArmourBonus), 0);
    EXPECT_EQ(t.Name(NameField::WeaponName), PaddedName("Dagger"));
    EXPECT_EQ(t.Name(NameField::ArmourName), PaddedName("Clothing"));
    EXPECT_EQ(t.Stat(Stat::WeaponClass), 1);
    EXPECT_EQ(t.Stat(Stat::ArmourClass), 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Shops, SellTest, ::testing::ValuesIn(kSellCases),
                         towntest::CaseName);

// The church's gift armour is recorded with an index past the armour table.
TEST(SellTest, ArmourFromOutsideTheTableIsOfferedForNothing) {
  Town t("Y ");
  Visit& v = t.v();
  SetPaddedName(v, NameField::ArmourName, "Holy Vestments");
  SetStat(v, Stat::ArmourIndex, 20);
  SetStat(v, Stat::ArmourClass, 3);
  // The table has no entry 20 to supply this 12, yet the sale has to bring Defence back to 10.
  ChangeArmourBonus(v.roster, v.slot, 12);
  t.SetPurseTo(Purse::Gold, 700);
  SellArmour(v);
  EXPECT_NE(t.Text().find("       Sell Holy Vestments       for $0? [y,N] :"), std::string::npos)
      << t.Text();
  EXPECT_EQ(t.Purse(Purse::Gold), 700);
  EXPECT_EQ(t.Stat(Stat::ArmourIndex), 1);
  EXPECT_EQ(t.Stat(Stat::Defence), 10);
  EXPECT_EQ(t.Stat(Stat::ArmourClass), 5);
  // These calls mark the edges of the tables: armour 16 sells for half of its 200000, while 17 and
  // 20 give 0, as does weapon 14, one past the Musket.
  EXPECT_EQ(ArmourSellPrice(v.equipment, 20), 0);
  EXPECT_EQ(ArmourSellPrice(v.equipment, 17), 0);
  EXPECT_EQ(ArmourSellPrice(v.equipment, 16), 100000);
  EXPECT_EQ(WeaponSellPrice(v.equipment, 14), 0);
}

TEST(SellTest, APlayerWithoutAWeaponGetsNoMessageAndNoQuestion) {
  Town t;   // no keys: a key read would end the visit
  // Index 0 means empty hands and differs from 1, the Dagger, which draws a remark and a pause.
  t.Set(Stat::WeaponIndex, 0);
  SellWeapon(t.v());
  EXPECT_EQ(t.Text(), "");
}

// The gold runs 1000 - 100 = 900, stays at 900 through the refusal, then 900 + 50 = 950 and 950 -
// 500 = 450. Each string in the key list serves one call, in order.
TEST(ShopsTest, TradingUpMeansSellingFirst) {
  // Sailor Suit for 100, refused the Ninja Outfit, the suit back for 50, then
  // the outfit bought.
  Town t(" 1Y " " 2 " "Y " " 2Y ");
  t.SetPurseTo(Purse::Gold, 1000);
  BuyArmour(t.v());
  EXPECT_EQ(t.Stat(Stat::ArmourIndex), 2);
  // Leaves only the second visit's text for the refusal check that follows.
  t.ClearOutput();
  BuyArmour(t.v());
  EXPECT_NE(t.Text().find("one set of armor is about all you can handle"), std::string::npos);
  EXPECT_EQ(t.Stat(Stat::ArmourIndex), 2);
  SellArmour(t.v());
  EXPECT_EQ(t.Purse(Purse::Gold), 950);
  BuyArmour(t.v());
  EXPECT_EQ(t.Stat(Stat::ArmourIndex), 3);
  // The Sailor Suit adds nothing to Defence and the Ninja Outfit adds 5, so 15 means that no bonus
  // was lost or counted twice along the way.
  EXPECT_EQ(t.Stat(Stat::Defence), 15);
  EXPECT_EQ(t.Purse(Purse::Gold), 450);
}

TEST(ShopsTest, TheMenuReturnsTheKeyUpperCasedAndNamesItsFourChoices) {
  Town t("s");
  EXPECT_EQ(ArmourShopMenu(t.v()), 'S');
  const std::string text = t.Text();
  // The prompt and the shop's title are looked for along with the four choices, and a failure
  // names the missing row.
  for (const char* row : {"(B)uy armor", "(S)ell armor", "(V)iew Yourself...", "(R)eturn to the Guilds",
                          "Gullwrack: ARMOR SHOP", "Enter Choice : "})
    EXPECT_NE(text.find(row), std::string::npos) << row;
}

}  // namespace
