// The jungle and cavern events with scripted dice and keys: what each one
// changes, the choices of the ruins, the leprechaun, the swordsman, the
// skeleton's trinkets and the found weapons.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "combat_fixture.h"
#include "game/combat/combat.h"
#include "game/wild/wild.h"

using combattest::Player;

namespace {

// One word of the player's slot that the event should alter, given as its final value and not as
// the difference: two fights added to 10 are written as 12.
struct Change {
  Stat field;
  int value;   // the expected value afterwards
};

// One run of an event on a new player. The defaults are that player's purse, 500 gold and 2
// experience, so a case that names no amounts expects the purse untouched. gold and experience are
// totals too: a find of 8009 is written as 500 + 8009.
struct EventCase {
  const char* what;
  bool cave;
  int number;
  // The dice in the order the event asks for them. n is the range, so value runs from 0 to n - 1,
  // and many cases use one end or the other to pin the smallest or largest amount.
  std::vector<std::pair<int, int>> draws;   // (n, value)
  // Must hold a key for each menu and pause the event reaches, since a wait with no key left ends
  // the visit.
  std::string keys;
  std::vector<Change> stats;                // every other word stays
  int32_t gold = 500;
  int32_t experience = 2;
  const char* message = nullptr;
};

// Plays each case on a fresh player and compares the whole slot, not just the listed fields, so an
// event that touches another word fails even if its message is right. Done() also fails a case
// whose event asked for fewer dice than were scripted.
void RunEvents(const std::vector<EventCase>& cases, int startHitPoints = 60) {
  for (const EventCase& c : cases) {
    Player p(c.keys);
    p.Set(Stat::HitPoints, startHitPoints);
    DiceScript s;
    for (auto [n, value] : c.draws) s.Expect(n, value);
    // Copied after the starting hit points are set and before the event runs. The listed changes
    // are then laid over it, so an event that should leave the hit points alone is held to the
    // starting value.
    PlayerStats expected = p.Words();
    for (const Change& change : c.stats) expected[static_cast<int>(change.field)] = static_cast<int16_t>(change.value);
    p.v().draw = Scripted(s);
    if (c.cave)
      CaveEvent(p.v(), c.number);
    else
      JungleEvent(p.v(), c.number);
    EXPECT_TRUE(s.Done()) << c.what;
    EXPECT_EQ(p.Words(), expected) << c.what;
    EXPECT_EQ(p.Purse(Purse::Gold), c.gold) << c.what;
    EXPECT_EQ(p.Purse(Purse::Experience), c.experience) << c.what;
    // A null message means that just the dice, the slot and the purse are checked.
    if (c.message) {
      EXPECT_NE(p.Text().find(c.message), std::string::npos) << c.what << "\n" << p.Text();
    }
  }
}

}  // namespace

// Amounts are a base plus the die: the tomb gives 10 + 7999 = 8009 gold, the gorge 50 + 449 = 499
// experience, which with the 2 at the start makes 501. The fruit raises MaxHitPoints by 1 + 1 and
// leaves the current hit points at 60. The bathers take two dice and pay 10 experience and 10
// knowledge when both are 0.
TEST(JungleEvents, TheSimpleEventsChangeWhatTheySay) {
  RunEvents({
      {"a tomb", false, 1, {{8000, 7999}}, "x", {}, 500 + 8009, 2,
       "       after a brief search, you find 8009 gold pieces"},
      {"a pouch", false, 2, {{5000, 0}}, "x", {}, 510, 2, "       When you open it, you find 10 gold pieces"},
      {"the fruit", false, 3, {{2, 1}}, "x", {{Stat::MaxHitPoints, 62}}, 500, 2,
       "       You gain 2 Hit Points."},
      {"a native", false, 4, {{100, 99}}, "x", {{Stat::Knowledge, 309}}, 500, 2,
       "       You gain 109 knowledge of the island points."},
      {"a gorge", false, 5, {{450, 449}}, "x", {{Stat::HitPoints, 1}}, 500, 501,
       "       Your hit points have been reduced to 1"},
      {"adrenaline", false, 6, {}, "x", {{Stat::JungleFightsLeft, 23}}, 500, 2,
       "       You gain 3 more fights for today."},
      {"the bathers", false, 7, {{200, 0}, {100, 0}}, "x", {{Stat::Knowledge, 210}}, 500, 12,
       "       You gain 10 knowledge about the island"},
      {"a pillaged tomb", false, 8, {}, "x", {}, 500, 2, nullptr},
  });
}

// Starting at 90 with a maximum of 60 shows that the fall sets the hit points to 1 whatever they
// were. With a die of 0 the experience is the least possible, 50, for a total of 52.
TEST(JungleEvents, AFallLeavesExactlyOneHitPointEvenAboveTheMaximum) {
  RunEvents({{"a gorge", false, 5, {{450, 0}}, "x", {{Stat::HitPoints, 1}}, 500, 52, nullptr},
             {"a cave-in", true, 5, {{450, 0}}, "x", {{Stat::HitPoints, 1}}, 500, 52,
              "**************** CAVE - IN ****************"}},
            /*startHitPoints=*/90);
}

// The first die of 3 picks the outcome: 0 the demon, 1 the smaller treasure, 2 the greater. The
// demon then rolls another die of 3, where 0 kills (the next test), 1 wounds and 2 does nothing.
// The smaller treasure is 1000 + 8999 = 9999; the greater adds two dice, 10000 + 49999 + 49999 =
// 109998. Fleeing asks for no dice.
TEST(JungleEvents, TheRuinsPayOrWoundOrKill) {
  RunEvents({
      {"fleeing at once", false, 9, {}, "Q", {}, 500, 2, nullptr},
      {"a wrong key, then fleeing", false, 9, {}, "xq", {}, 500, 2, nullptr},
      {"the demon wounds", false, 9, {{3, 0}, {3, 1}}, "Sxx", {{Stat::HitPoints, 1}}, 500, 2,
       "       You have been hurt severly by the mighty demon. Hit Points reduced to 1"},
      {"only imagination, nothing gained", false, 9, {{3, 0}, {3, 2}}, "Sx", {}, 500, 2,
       "all you escaped with was your life."},
      {"the smaller treasure", false, 9, {{3, 1}, {9000, 8999}}, "Sxx", {}, 500 + 9999, 2,
       "       You manage to escape with 9999 gold pieces."},
      {"the greater treasure", false, 9, {{3, 2}, {50000, 49999}, {50000, 49999}}, "Sxx", {},
       500 + 109998, 2, "       You manage to escape with 109998 gold pieces."},
  });
}

// Death is carried by the flags here: the hit points stay at 60, so code that judged by hit points
// would take this player for living. RunEvents does not read the news file, so this outcome is
// checked on its own.
TEST(JungleEvents, TheDemonsKillLeavesHitPointsButSlaysThePlayer) {
  Player p("Sxx");
  DiceScript s;
  s.Expect(3, 0).Expect(3, 0);
  p.v().draw = Scripted(s);
  JungleEvent(p.v(), 9);
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(p.Stat(Stat::HitPoints), 60);
  EXPECT_EQ(p.Stat(Stat::IsDead), 1);
  EXPECT_EQ(p.Stat(Stat::SlainToday), 1);
  EXPECT_EQ(p.Stat(Stat::Lodging), -1);
  EXPECT_NE(p.Text().find("       You have been slain by the mighty demon"), std::string::npos);
  EXPECT_NE(p.Text().find("Gullwrack: RUINS OF ANCIENT CITY"), std::string::npos);
  // The sentence sets a colour before the killer's name and the demon's name begins with the same
  // code, so the code stands twice in a row.
  EXPECT_NE(p.dir.Read("Tnews.txt").find("`2has been `@Killed `2by `7`7The Mighty `4Demon`2!"),
            std::string::npos);
}

// Theft succeeds on a 2 from the die of 3; 0 and 1 both fail. Failure costs 1 plus two dice of
// 450: 1 + 449 + 449 = 899 is announced in full, although the purse holds 500 and stops at 0. Once
// caught, he pays by the chosen letter: experience 100 + 999, gold 1000 + 4 x 9999 = 40996, skill
// 1 + 9. Hit points may pass the maximum, 60 + 5 = 65.
TEST(JungleEvents, TheLeprechaunsAnswersTheftAndFavours) {
  RunEvents({
      {"left alone", false, 10, {}, "L", {}, 500, 2, nullptr},
      {"asked for gold", false, 10, {}, "AWx", {}, 500, 2, "       I have Gold, How about you?"},
      {"asked for experience", false, 10, {}, "Aix", {}, 500, 2,
       "       You want that.... Go out and get it!"},
      {"asked for knowledge", false, 10, {{100, 5}}, "AHx", {{Stat::Knowledge, 215}}, 500, 2,
       "       you gain 15 knowledge points"},
      {"a failed catch empties a small purse", false, 10, {{3, 1}, {450, 449}, {450, 449}}, "Txx",
       {}, 0, 2, "       You loose 899 gold pieces!"},
      {"a failed catch", false, 10, {{3, 0}, {450, 0}, {450, 0}}, "Txx", {}, 499, 2,
       "       You loose 1 gold pieces!"},
      {"caught: hit points above the maximum", false, 10, {{3, 2}, {5, 4}}, "THx",
       {{Stat::HitPoints, 65}}, 500, 2, "       You gain 5 Hit Points"},
      {"caught: experience", false, 10, {{3, 2}, {1000, 999}}, "TEx", {}, 500, 1101, nullptr},
      {"caught: the most gold there is", false, 10,
       {{3, 2}, {10000, 9999}, {10000, 9999}, {10000, 9999}, {10000, 9999}}, "TGx", {}, 500 + 40996,
       2, "       You gain 40996 Gold"},
      {"caught: fights", false, 10, {{3, 2}}, "TFx", {{Stat::JungleFightsLeft, 25}}, 500, 2,
       "       You gain 5 Fights"},
      {"caught: knowledge", false, 10, {{3, 2}}, "Tkx", {{Stat::Knowledge, 300}}, 500, 2,
       "       You gain 100 Knowledge"},
      {"caught: skill", false, 10, {{3, 2}, {10, 9}}, "TSx", {{Stat::Skill, 80}}, 500, 2,
       "       You gain 10 Weapon Skill"},
      {"caught: defence, after a wrong key", false, 10, {{3, 2}, {5, 0}}, "TzDx",
       {{Stat::Defence, 11}}, 500, 2, "       You gain 1 Defence"},
  });
}

// The chest gives 10 + 799 gold and the cave-in 50 + 100 experience. The duel asks for no dice and
// adds 3 to a skill of 70. A key that is not on the duel's menu counts as fleeing at once, where
// the ruins wait for another key.
TEST(CaveEvents, TheSimpleEventsChangeWhatTheySay) {
  RunEvents({
      {"a chest", true, 1, {{800, 799}}, "x", {}, 500 + 809, 2,
       "       passage, you find a small chest with 809 gold pieces"},
      {"a treasure cave", true, 2, {{500, 0}}, "x", {}, 510, 2,
       "       After exploring it you recover 10 gold pieces"},
      {"a river", true, 3, {{2, 0}}, "x", {{Stat::MaxHitPoints, 61}}, 500, 2, "       You gain 1 Hit Points."},
      {"drawings", true, 4, {{100, 0}}, "x", {{Stat::Knowledge, 210}}, 500, 2,
       "       You gain 10 knowledge of the island points."},
      {"a cave-in", true, 5, {{450, 100}}, "x", {{Stat::HitPoints, 1}}, 500, 152,
       "       You gain 150 experience."},
      {"the lantern", true, 6, {}, "x", {{Stat::CavernFightsLeft, 12}}, 500, 2,
       "       You gain 2 more fights for today."},
      {"an empty cave", true, 8, {}, "x", {}, 500, 2, nullptr},
      {"the duel", true, 7, {}, "dx", {{Stat::Skill, 73}}, 500, 2, "       You gain 3 Skill points."},
      {"fleeing the duel", true, 7, {}, "Fx", {}, 500, 2, "       exploring the caves."},
      {"any other key flees", true, 7, {}, "qx", {}, 500, 2, "       exploring the caves."},
  });
}

// A new trinket must first take back the bonus of the one it replaces, using the amount and field
// stored with it. Knowledge therefore goes 200, 700, 200, and CavernFightsMax 10 to 25.
TEST(CaveEvents, TrinketsSwapTheirBonusesAsTheyChangeHands) {
  // A new player: Item1 code 39 and Item2 code 36 with bonus 0 take nothing
  // off.  Then a Compass (Knowledge +500) into slot 1, a Candles
  // (CavernFightsMax +15) over it, and an Eye Patch (Skill +30) into slot 2.
  Player p("sxsxtxLx");
  DiceScript s;
  // One die of 11 per visit chooses the trinket: 5 the Compass, 6 the Candles, 3 the Eye Patch,
  // and 0 the one left behind. The four are queued here and used up over the four visits.
  s.Expect(11, 5).Expect(11, 6).Expect(11, 3).Expect(11, 0);
  PlayerStats start = p.Words();

  p.v().draw = Scripted(s);
  CaveEvent(p.v(), 9);
  EXPECT_EQ(p.Stat(Stat::Knowledge), 700);
  EXPECT_EQ(p.Stat(Stat::Item1Bonus), 500);
  // Item1Bonus and Item1BonusField belong together: 4 goes with Knowledge here, and below 42 goes
  // with CavernFightsMax and 3 with Skill. The next swap needs both to undo this one.
  EXPECT_EQ(p.Stat(Stat::Item1BonusField), 4);
  // Names fill 20 characters, colour code included: 2 for the code, 7 for Compass and 11 blanks.
  EXPECT_EQ(GetName(p.v(), NameField::Item1), "`%Compass           ");
  EXPECT_NE(p.Text().find("       In its boney hand sits a Compass"), std::string::npos);
  EXPECT_NE(p.Text().find("       (S)wap it with your NOTHING"), std::string::npos);

  p.v().draw = Scripted(s);
  CaveEvent(p.v(), 9);
  EXPECT_EQ(p.Stat(Stat::Knowledge), 200) << "the compass's bonus is gone with it";
  EXPECT_EQ(p.Stat(Stat::CavernFightsMax), 25);
  EXPECT_EQ(GetName(p.v(), NameField::Item1), "`@Candles           ");

  p.v().draw = Scripted(s);
  CaveEvent(p.v(), 9);
  EXPECT_EQ(p.Stat(Stat::Skill), 100);
  EXPECT_EQ(GetName(p.v(), NameField::Item2), "`6Leather Eye Patch ");

  // Drops the text of the earlier visits, so the message searched for below must come from this
  // one.
  p.visit.line->ClearOutput();
  p.v().draw = Scripted(s);
  CaveEvent(p.v(), 9);   // left for someone else
  EXPECT_NE(p.Text().find("       You decide to leave it for someone else."), std::string::npos);
  EXPECT_TRUE(s.Done());

  // Built from the state before the first swap. Knowledge is not listed, so it must have come back
  // to its starting 200, and slot 1 must hold the Candles' pair with nothing left of the Compass.
  PlayerStats expected = start;
  expected[static_cast<int>(Stat::CavernFightsMax)] = 25;
  expected[static_cast<int>(Stat::Skill)] = 100;
  expected[static_cast<int>(Stat::Item1Bonus)] = 15;
  expected[static_cast<int>(Stat::Item1BonusField)] = 42;
  expected[static_cast<int>(Stat::Item2Bonus)] = 30;
  expected[static_cast<int>(Stat::Item2BonusField)] = 3;
  EXPECT_EQ(p.Words(), expected) << "no other word moved";
}

// Skill shows the exchange: 70 + 4 = 74 with the Quarterstaff, then 74 - 4 + 10 = 80 with the
// Spear. Adding the new bonus without taking the old one off would give 84.
TEST(CaveEvents, AFoundWeaponReplacesTheOldOneAndItsSkillBonus) {
  // A common Quarterstaff (class 3, index 1, bonus 4), which waits for a
  // key, then a fine Sheenas Golden Spear (class 1, index 10, bonus 10),
  // which does not, then a find left behind.
  Player p("Sxs" "Lx");
  DiceScript s;
  // The die of 2 chooses between a common find (0) and a fine one (1), the die of 11 the weapon in
  // that group. The second die is not always the stored index: here 3 gives the weapon with index
  // 1.
  s.Expect(2, 0).Expect(11, 3);
  p.v().draw = Scripted(s);
  CaveEvent(p.v(), 10);
  EXPECT_EQ(GetName(p.v(), NameField::WeaponName), "Quarterstaff        ");
  EXPECT_EQ(p.Stat(Stat::WeaponIndex), 1);
  EXPECT_EQ(p.Stat(Stat::WeaponClass), 3);
  EXPECT_EQ(p.Stat(Stat::WeaponBonus), 4);
  EXPECT_EQ(p.Stat(Stat::Skill), 74);
  EXPECT_NE(p.Text().find("       (S)wap if for your weapon a Dagger"), std::string::npos);

  s.Expect(2, 1).Expect(11, 10);
  p.v().draw = Scripted(s);
  CaveEvent(p.v(), 10);
  EXPECT_EQ(GetName(p.v(), NameField::WeaponName), "Sheenas Golden Spear");
  EXPECT_EQ(p.Stat(Stat::WeaponIndex), 10);
  // The class has to change with the weapon, because it selects the damage table used in fights.
  EXPECT_EQ(p.Stat(Stat::WeaponClass), 1);
  EXPECT_EQ(p.Stat(Stat::WeaponBonus), 10);
  EXPECT_EQ(p.Stat(Stat::Skill), 80);
  EXPECT_NE(p.Text().find("       (S)wap it for your weapon a Quarterstaff"), std::string::npos);

  PlayerStats before = p.Words();
  s.Expect(2, 1).Expect(11, 0);
  p.v().draw = Scripted(s);
  CaveEvent(p.v(), 10);
  EXPECT_EQ(p.Words(), before);
  EXPECT_NE(p.Text().find("       You decide to leave it for someone else"), std::string::npos);
  EXPECT_TRUE(s.Done());
}

// E comes back as S when the count is 0 or below, and the second key in those rows answers the
// pause after the tired text. With a fight left, E returns without a pause, so one key is enough.
// Other keys come back in upper case even when no fight is left.
TEST(WildScreens, ExploringWithNoFightLeftShowsTheTextAndReturnsS) {
  struct Case {
    bool caverns;
    int fightsLeft;
    std::string keys;
    char returned;
    const char* text;   // shown only when tired
  } cases[] = {
      {false, 0, "ex", 'S', "       The day is growing long, and you are growing tired.  You feel"},
      {false, -2, "Ex", 'S', "       that it is time for you to head back to town."},
      {false, 1, "e", 'E', nullptr},
      {false, 0, "l", 'L', nullptr},
      {false, 0, "q", 'Q', nullptr},
      {true, 0, "Ex", 'S', "       island and Ridev Iverid Eduroro only rations so much a day."},
      {true, 1, "E", 'E', nullptr},
      {true, 0, "v", 'V', nullptr},
  };
  for (const Case& c : cases) {
    Player p(c.keys);
    p.Set(c.caverns ? Stat::CavernFightsLeft : Stat::JungleFightsLeft, c.fightsLeft);
    const char key = c.caverns ? CavernsScreen(p.v()) : JungleScreen(p.v());
    EXPECT_EQ(key, c.returned) << c.keys;
    const std::string text = p.Text();
    EXPECT_NE(text.find(c.caverns ? "Gullwrack: CAVERNS" : "Gullwrack: JUNGLE"), std::string::npos);
    EXPECT_NE(text.find(c.caverns ? "       (E)xplore deeper into the caverns"
                                  : "       (E)xplore deeper into the Jungle"),
              std::string::npos);
    if (c.text) {
      EXPECT_NE(text.find(c.text), std::string::npos) << c.keys;
    }
    // The cavern rows expect the jungle count still at its starting 20, the jungle rows the number
    // set above.
    EXPECT_EQ(p.Stat(Stat::JungleFightsLeft), c.caverns ? 20 : c.fightsLeft) << "a screen spends nothing";
  }
}

// Healing is 10 plus a die of 100, limited to the maximum of 60, but the result is never less than
// the start. A plain cap would turn 75 into 60.
TEST(WildScreens, MushroomsHealUpToTheMaximumAndNeverBelowWhatIsThere) {
  struct Case {
    int hitPoints, draw, after;
  } cases[] = {
      {10, 0, 20},     // 10 + 10
      {10, 99, 60},    // 10 + 109, capped
      {55, 0, 60},     // capped whatever the roll
      {60, 50, 60},
      {75, 50, 75},    // above the maximum already: kept
  };
  for (const Case& c : cases) {
    Player p("x");
    p.Set(Stat::HitPoints, c.hitPoints);
    DiceScript s;
    s.Expect(100, c.draw);
    p.v().draw = Scripted(s);
    FindMushrooms(p.v());
    EXPECT_EQ(p.Stat(Stat::HitPoints), c.after) << c.hitPoints << " + " << c.draw + 10;
    // The text gives the amount rolled, not the amount gained: from 10 with a die of 99 it says
    // 109, while 50 are added.
    EXPECT_NE(p.Text().find("       You find enough mushrooms to heal " + std::to_string(c.draw + 10) +
                            " Hit Points"),
              std::string::npos);
  }
}
