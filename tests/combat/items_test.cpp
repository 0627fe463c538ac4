// The item routine every seller and find shares: bonuses off and on, codes
// that name no word, saturation, and the swap question with its texts.
#include <gtest/gtest.h>

#include <string>

#include "combat_fixture.h"
#include "game/town/town.h"

using combattest::Player;

// Codes 1 to 80 name a word of the player's record. The cases lie outside that range on both
// sides: the slot still stores the bonus and the code as given, but no other word is raised.
TEST(PutItemInSlot, ACodeOutsideOneToEightyTouchesNoWord) {
  for (int16_t code : {int16_t{0}, int16_t{-3}, int16_t{81}, int16_t{32767}}) {
    Player p;
    PlayerStats expected = p.Words();
    PutItemInSlot(p.v(), 1, {"Broken Thing", 50, code});
    expected[static_cast<int>(Stat::Item1Bonus)] = 50;
    expected[static_cast<int>(Stat::Item1BonusField)] = code;
    EXPECT_EQ(p.Words(), expected) << code;
    // Replacing it takes nothing off anywhere either.
    PutItemInSlot(p.v(), 1, {"`%Compass", 500, 4});
    // 200 + 500: the Compass's own bonus lands in full, with nothing of the old 50 taken off.
    EXPECT_EQ(p.Stat(Stat::Knowledge), 700) << code;
  }
}

// The words are 16 bits wide: 32500 + 500 = 33000 stops at 32767, and -32700 - 500 = -33200 stops
// at -32768. Wrapping would turn the first into a large negative value.
TEST(PutItemInSlot, TheWordsSaturateInsteadOfWrapping) {
  struct Case {
    int knowledge;
    int16_t bonus;
    int after;
  } cases[] = {
      {32500, 500, 32767},
      {-32700, -500, -32768},
      {100, 500, 600},
  };
  for (const Case& c : cases) {
    Player p;
    p.Set(Stat::Knowledge, c.knowledge);
    PutItemInSlot(p.v(), 2, {"`%Compass", c.bonus, 4});
    EXPECT_EQ(p.Stat(Stat::Knowledge), c.after) << c.knowledge << " + " << c.bonus;
  }
}

// The whole slot is compared, so neither the item names nor the bonuses may move.
TEST(PutItemInSlot, ASlotOtherThanOneOrTwoChangesNothing) {
  Player p;
  PlayerSlot before = SlotOf(p.v().roster, 1);
  PutItemInSlot(p.v(), 3, {"`%Compass", 500, 4});
  PutItemInSlot(p.v(), 0, {"`%Compass", 500, 4});
  EXPECT_EQ(SlotOf(p.v().roster, 1), before);
}

// ItemOffer returns the slot it filled: S gives 1, T gives 2, and the other keys tried give 0 and
// decline. The price is taken on acceptance alone, 500 - 300 = 200, and the bonus of 50 goes to
// code 4, Knowledge. The k case appears twice because a row checks one piece of text.
TEST(ItemOffer, SwapTradeOrDeclineWithTheSellersTexts) {
  struct Case {
    ItemOfferUse use;
    std::string key;
    int32_t price;
    int slot;
    int32_t gold;
    const char* shown;
  } cases[] = {
      {ItemOfferUse::BuyTrinket, "s", 300, 1, 200, "       (S)wap the Gold Chalice with your NOTHING"},
      {ItemOfferUse::BuyTrinket, "T", 300, 2, 200, "       (T)rade the Gold Chalice with your NOTHING"},
      {ItemOfferUse::BuyTrinket, "f", 300, 0, 500, "       You decide to leave the item alone."},
      {ItemOfferUse::BuyGarment, "x", 300, 0, 500, "       Enter Choice: (s/t/L) "},
      {ItemOfferUse::TradeWithOldMan, "s", 0, 1, 500, "       (F)orget it.. I like what I have for now."},
      {ItemOfferUse::TradeWithOldMan, "q", 0, 0, 500, "       You decide to keep what you have."},
      {ItemOfferUse::BuyLuckyItem, "t", 0, 2, 500, "       (T)rade it with your NOTHING"},
      {ItemOfferUse::BuyLuckyItem, "k", 0, 0, 500,
       "       (K)eep it old woman, I dont want it\r\n\r\n       Enter Choice: (s/t/L)"},
      {ItemOfferUse::BuyLuckyItem, "k", 0, 0, 500, "       You decide to let the old woman keep her junk!"},
  };
  for (const Case& c : cases) {
    Player p(c.key);
    const int slot = ItemOffer(p.v(), {"`$Gold Chalice", 50, 4}, c.use, c.price);
    EXPECT_EQ(slot, c.slot) << c.key;
    EXPECT_EQ(p.Purse(Purse::Gold), c.gold) << c.key;
    EXPECT_EQ(p.Stat(Stat::Knowledge), slot ? 250 : 200) << c.key;
    if (slot) {
      EXPECT_EQ(GetName(p.v(), slot == 1 ? NameField::Item1 : NameField::Item2),
                "`$Gold Chalice      ");
    }
    EXPECT_NE(p.Text().find(c.shown), std::string::npos) << c.key << "\n" << p.Text();
  }
}
