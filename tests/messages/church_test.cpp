// The church: the old man's gift of armour and its once-a-visit rule, the
// holy items through the swap question, the writing on the walls, the
// confession and the menu with its hidden key.
#include <gtest/gtest.h>

#include <string>

#include "game/messages/messages.h"
#include "tests/support/dice_script.h"
#include "tests/town/town_fixture.h"

namespace {

using towntest::Occurrences;
using towntest::Town;

// A town rig whose dice come from a script.
struct Rig {
  Town t;
  DiceScript dice;
  // Tests add their expected draws after this line, so the hook has to work on this very dice
  // object and not on a copy. It is set in the body, when both members exist.
  explicit Rig(std::string keys) : t(std::move(keys)) { t.v().draw = Scripted(dice); }
  Visit& v() { return t.v(); }
  bool Shows(const std::string& text) { return t.Text().find(text) != std::string::npos; }
};

// The colour of the first character of the first `text` on the screen.
int ColourOf(const consoletest::Decoded& d, const std::string& text) {
  const size_t at = d.text.find(text);
  if (at == std::string::npos) return -1;
  // Counts the characters in the runs already passed, which turns an offset in the whole text into
  // a run. With runs of 1 and 2 characters, offset 1 is not below 1, so it falls to the second
  // run, being below 3.
  size_t seen = 0;
  for (const consoletest::ColourRun& run : d.runs) {
    if (at < seen + run.text.size()) return run.colour;
    seen += run.text.size();
  }
  return -1;
}

// Wearing armour worth 4 Defence.
void WearLeather(Visit& v) {
  SetPaddedName(v, NameField::ArmourName, "Leather");
  SetStat(v, Stat::ArmourIndex, 4);
  SetStat(v, Stat::ArmourClass, 3);
  // The bonus goes through the game's own function rather than SetStat, so that Defence and the
  // stored bonus move together. The gift test relies on that: bonus 4 gives way to 10, and Defence
  // goes from 14 to 20, not 24.
  ChangeArmourBonus(v.roster, v.slot, 4);
}

TEST(Church, TheGiftArmourReplacesTheWornOneAndIsOfferedOnceAVisit) {
  Rig r("lsln" "d");   // look: the gift, taken; look again: the table, none; depart
  WearLeather(r.v());
  // The first draw is one of ten counted from 0, and the game adds one: 8 becomes 9. In these
  // tests 9 and 10 bring the gift, 1 and 8 the table. The second draw picks one of five armours.
  r.dice.Expect(10, 8).Expect(5, 3);   // 9: the gift; King David's Armour
  Church(r.v());
  EXPECT_EQ(GetStat(r.v(), Stat::Defence), 20) << "14 with the leather: 6 more in all";
  EXPECT_EQ(GetStat(r.v(), Stat::ArmourBonus), 10);
  EXPECT_EQ(GetStat(r.v(), Stat::ArmourIndex), 20);
  EXPECT_EQ(GetStat(r.v(), Stat::ArmourClass), 1);
  EXPECT_EQ(GetName(r.v(), NameField::ArmourName), "King David's Armour ");
  EXPECT_TRUE(r.Shows("       (S)wap it for your armour a Leather"));
  EXPECT_TRUE(r.Shows("You discover the following items on the table..."));
  EXPECT_TRUE(r.dice.Done()) << "the second look draws nothing";
  EXPECT_TRUE(r.v().churchVisited);
}

TEST(Church, TheGiftArmourSellsForNothingAtTheShop) {
  // Church uses the keys up to "d"; the last two are for SellArmour, "n" to decline and a blank
  // for its pause.
  Rig r("ls" "d" "n ");
  r.dice.Expect(10, 9).Expect(5, 0);
  Church(r.v());
  // The gift is worn under index 20, and the price for that index is 0, so it cannot be turned
  // into money.
  EXPECT_EQ(ArmourSellPrice(r.v().equipment, GetStat(r.v(), Stat::ArmourIndex)), 0);
  SellArmour(r.v());
  EXPECT_TRUE(r.Shows("Sell Armour of light    for $0? [y,N] :"));
  EXPECT_EQ(GetStat(r.v(), Stat::ArmourIndex), 20) << "declined: still worn";
}

TEST(Church, LeavingTheGiftAlsoUsesUpTheOfferUntilTheHiddenKey) {
  Rig r("lx" "ln" "|" "ln" "d");
  // Three looks but only two draws of ten: the second look finds the offer used up and goes to the
  // table without drawing. After "|" the third draws 0, which counts as 1, so the table comes
  // again and its heading appears twice.
  r.dice.Expect(10, 9).Expect(5, 1)   // the gift, left
      .Expect(10, 0);                 // after "|" the old man may offer again
  Church(r.v());
  EXPECT_TRUE(r.Shows("       You decide to leave it for someone else"));
  EXPECT_EQ(GetName(r.v(), NameField::ArmourName), PaddedName("Clothing"));
  EXPECT_EQ(Occurrences(r.t.Text(), "You discover the following items on the table..."), 2);
  EXPECT_TRUE(r.dice.Done());
  // The key works, but the menu must not give it away.
  EXPECT_FALSE(r.Shows("(|)"));
}

TEST(Church, AHolyItemGoesIntoTheChosenSlotAsTheDaysTrade) {
  struct Case {
    std::string keys;
    NameField slot;
    const char* name;
    Stat raised;
    int by;
  } cases[] = {
      {"l1s" "d", NameField::Item1, "`%Holy Bible        ", Stat::Defence, 15},
      {"l2t" "d", NameField::Item2, "`!Holy Water        ", Stat::ShipEncountersMax, 3},
      {"lz6s" "d", NameField::Item1, "`7Filthy Rags       ", Stat::Skill, 15},   // z: asked again
  };
  for (const Case& c : cases) {
    Rig r(c.keys);
    // A draw of 0 means no gift, so the look goes on to the table where the holy items lie.
    r.dice.Expect(10, 0);
    const int before = GetStat(r.v(), c.raised);
    Church(r.v());
    EXPECT_EQ(GetName(r.v(), c.slot), c.name) << c.keys;
    // Compared as a difference, so the case does not depend on the value a new player starts with.
    EXPECT_EQ(GetStat(r.v(), c.raised) - before, c.by) << c.keys;
    EXPECT_EQ(GetStat(r.v(), Stat::OldManTradedToday), 1) << c.keys;
  }
}

TEST(Church, ForgettingTheHolyItemChangesNothing) {
  Rig r("l4f" "d");
  r.dice.Expect(10, 7);   // 8: no gift
  const PlayerSlot before = SlotOf(r.v().roster, 1);
  Church(r.v());
  // The whole slot is compared, so a change to any stored field would show, not only one to the
  // items.
  EXPECT_EQ(SlotOf(r.v().roster, 1), before);
  EXPECT_TRUE(r.Shows("       (S)wap the Shield of Faith    with your NOTHING"));
  EXPECT_TRUE(r.Shows("       You decide to keep what you have."));
  // Looking at the table does not use up the offer; the flag is set when the gift itself is
  // offered, whether it is taken or left.
  EXPECT_FALSE(r.v().churchVisited);
}

TEST(Church, TheWritingOnTheWallsIsAPassageAndItsReference) {
  Rig r("r " "d");
  r.dice.Expect(13, 6);
  Church(r.v());
  EXPECT_TRUE(r.Shows("         \"For all have sinned and come short of the glory of God.\"\r\n"
                      "       Romans 3:23\r\n"));
  for (int n = 0; n < kScripturePassages; ++n) {
    // The last line is the reference and the ones before it the quotation. The size check must
    // come first, since the closing quotation mark is looked for at size() - 2.
    const auto passage = ScripturePassage(n);
    ASSERT_GE(passage.size(), 2u) << n;
    EXPECT_EQ(passage.front().substr(0, 10), "         \"") << n;
    EXPECT_EQ(passage[passage.size() - 2].back(), '"') << n;
    EXPECT_EQ(passage.back().substr(0, 7), "       ") << n;
    // At most 79 characters, so that no line reaches the last column of an 80-column screen and
    // wraps.
    for (std::string_view line : passage) EXPECT_LE(line.size(), 79u) << n << ": " << line;
  }
}

TEST(Church, ConfessingAsksOverTheChurchsBoard) {
  Rig r("c\r d");   // the board's own line and pause, whatever it shows
  Church(r.v());
  EXPECT_TRUE(r.Shows("       What would you like to confess my friend: "));
  EXPECT_TRUE(r.dice.asked.empty());
}

TEST(Church, TheMenuShowsAgainForAnyOtherKeyInItsOwnColours) {
  Rig r("zqd");
  Church(r.v());
  // Once on entering and once more after each of the two unknown keys; "d" leaves without showing
  // it again.
  EXPECT_EQ(Occurrences(r.t.Text(), "Gullwrack: CHURCH"), 3);
  const consoletest::Decoded d = r.t.visit.Screen();
  EXPECT_EQ(ColourOf(d, "(C)onfess"), 7);
  // The first match lies inside "(C)onfess", one character on, so the three checks walk along one
  // menu entry: bracket 7, key 11, words 7 again.
  EXPECT_EQ(ColourOf(d, "C)onfess"), 11);
  EXPECT_EQ(ColourOf(d, "onfess your sins"), 7);
  EXPECT_EQ(ColourOf(d, "D)epart"), 12);
  EXPECT_EQ(ColourOf(d, "=+=+"), 15);
  EXPECT_TRUE(r.dice.asked.empty());
}

}  // namespace
