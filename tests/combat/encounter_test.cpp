// Creature encounters over a scripted line with scripted dice: winning,
// running, dying, the event in place of a creature, the two styles' rewards
// and colours, an owned island's tables, and the cellar's fight that never
// kills.
#include <gtest/gtest.h>

#include <string>

#include "combat_fixture.h"
#include "game/combat/combat.h"
#include "game/wild/wild.h"

using combattest::Player;

namespace {

// The creature of a level 1 jungle encounter: entry k, hit points 30 + hp,
// gold 10 + gold, experience 50 + exp.
void JungleCreature(DiceScript& s, int k, int hp, int gold, int exp) {
  s.Expect(6, k - 1).Expect(5, hp).Expect(50, gold).Expect(200, exp);
}

// One round against a level 1 creature: its attack 40 and defence 0, then
// the player's roll and Random(5), then the creature's.  Both blows are
// rolled every round, even when the first one kills.
void Round(DiceScript& s, int playerRoll, int playerR5, int creatureRoll, int creatureR5) {
  s.Expect(10, 0).Expect(1, 0);
  if (playerRoll == 0)
    s.Roll(1, 50);
  else
    s.Roll(playerRoll);
  s.Expect(5, playerR5);
  if (creatureRoll == 0)
    s.Roll(1, 50);
  else
    s.Roll(creatureRoll);
  s.Expect(5, creatureR5);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The colours of the runs that follow the run ending in `lead`, the lead's
// own first.
std::vector<int> ColoursFrom(const consoletest::Decoded& d, const std::string& lead, size_t count) {
  for (size_t i = 0; i < d.runs.size(); ++i) {
    const std::string& t = d.runs[i].text;
    if (t.size() >= lead.size() && t.compare(t.size() - lead.size(), lead.size(), lead) == 0) {
      std::vector<int> colours;
      for (size_t j = i; j < d.runs.size() && colours.size() < count; ++j)
        colours.push_back(d.runs[j].colour);
      return colours;
    }
  }
  return {};
}

}  // namespace

TEST(CreatureEncounter, WinningAddsTheGoldAndExperienceRolledAtTheStart) {
  // A wrong key first: only the prompt comes again.  Then two rounds.
  Player p("zaxAx");
  DiceScript s;
  JungleCreature(s, 1, 0, 9, 0);   // Hungry Alligator, 30 hp, 19 gold, 50 exp
  Round(s, 50, 4, 50, 0);          // 25 to it (total 120, row 16: 20), 1 to me
  Round(s, 50, 4, 50, 0);          // it falls: its blow never lands

  p.v().draw = Scripted(s);
  CreatureEncounter(p.v(), EncounterStyle::Jungle, p.v().creatures.jungle);

  EXPECT_TRUE(s.Done());
  EXPECT_EQ(p.Purse(Purse::Gold), 500 + 19);
  EXPECT_EQ(p.Purse(Purse::Experience), 2 + 50);
  EXPECT_EQ(p.Stat(Stat::HitPoints), 59);
  EXPECT_EQ(p.Stat(Stat::JungleFightsLeft), 19);
  EXPECT_EQ(p.Stat(Stat::IsDead), 0);
  const std::string text = p.Text();
  EXPECT_NE(text.find("       Encounter: Hungry Alligator  Hitpoints: 30"), std::string::npos);
  EXPECT_NE(text.find("       Encounter: Hungry Alligator  Hitpoints: 5"), std::string::npos);
  EXPECT_NE(text.find("       Hitpoints: 60  Money in hand: 500  Exp: 2  Fights Left: 19"),
            std::string::npos);
  EXPECT_EQ(Count(text, "       You hit Hungry Alligator for 25 Hit points"), 2);
  EXPECT_EQ(Count(text, "       The Hungry Alligator Hits you for 1 Hit points"), 1);
  EXPECT_NE(text.find("       You are victorious\r\n       You find 19 gold pieces on the body\r\n"
                      "\r\n       You gain 50 experience"),
            std::string::npos);
  EXPECT_EQ(Count(text, "Enter Choice: "), 3);
  EXPECT_EQ(Count(text, "       (A)ttack\r\n       (R)un\r\n"), 2);
}

TEST(CreatureEncounter, ACreatureBroughtToExactlyZeroIsBeatenAndItsBlowNeverLands) {
  Player p("Ax");
  DiceScript s;
  JungleCreature(s, 2, 0, 0, 0);          // Starving Vulture, 30 hp
  Round(s, 71, 1, 96, 4);                 // total 141: 28 + 2 = 30; its blow would be heavy
  p.v().draw = Scripted(s);
  CreatureEncounter(p.v(), EncounterStyle::Jungle, p.v().creatures.jungle);
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(p.Stat(Stat::HitPoints), 60);
  EXPECT_EQ(p.Purse(Purse::Gold), 510);
  EXPECT_NE(p.Text().find("You are victorious"), std::string::npos);
}

TEST(CreatureEncounter, RunningStillSpendsTheFightAndChangesNothingElse) {
  Player p("r");
  DiceScript s;
  JungleCreature(s, 5, 4, 49, 199);
  PlayerStats before = p.Words();
  p.v().draw = Scripted(s);
  CreatureEncounter(p.v(), EncounterStyle::Jungle, p.v().creatures.jungle);
  EXPECT_TRUE(s.Done());
  PlayerStats after = p.Words();
  EXPECT_EQ(after[static_cast<int>(Stat::JungleFightsLeft)], 19);
  after[static_cast<int>(Stat::JungleFightsLeft)] = before[static_cast<int>(Stat::JungleFightsLeft)];
  EXPECT_EQ(after, before);
  EXPECT_EQ(p.Purse(Purse::Gold), 500);
  EXPECT_EQ(p.Purse(Purse::Experience), 2);
  EXPECT_NE(p.Text().find("Encounter: Drunken Native  Hitpoints: 34"), std::string::npos);
}

TEST(CreatureEncounter, DyingAtExactlyZeroSlaysThePlayerAndWritesTheNews) {
  Player p("Axx");
  p.Set(Stat::HitPoints, 1);
  DiceScript s;
  JungleCreature(s, 1, 0, 0, 0);
  Round(s, 0, 0, 50, 0);   // 1 to it, 1 to me
  p.v().draw = Scripted(s);
  CreatureEncounter(p.v(), EncounterStyle::Jungle, p.v().creatures.jungle);

  EXPECT_TRUE(s.Done());
  EXPECT_EQ(p.Stat(Stat::HitPoints), 0) << "kept as it fell";
  EXPECT_EQ(p.Stat(Stat::IsDead), 1);
  EXPECT_EQ(p.Stat(Stat::SlainToday), 1);
  EXPECT_EQ(p.Stat(Stat::Lodging), -1);
  EXPECT_EQ(p.Purse(Purse::Gold), 500);
  EXPECT_NE(p.Text().find("\r\n\r\n       You have been SLAIN  by Hungry Alligator\r\n\r\n"),
            std::string::npos);
  const std::string news = p.dir.Read("Tnews.txt");
  EXPECT_NE(news.find("`%`%Anne\r\n`2has been `@Killed `2by `7Hungry Alligator`2!\r\n"),
            std::string::npos)
      << news;
}

// The caller hangs up on the pause after the killing blow: the visit still
// ends with the player slain today and in the news, never half dead.
TEST(CreatureEncounter, ALineDroppedAfterTheKillingBlowStillLeavesThePlayerSlain) {
  Player p("A");
  p.Set(Stat::HitPoints, 1);
  DiceScript s;
  JungleCreature(s, 1, 0, 0, 0);
  Round(s, 0, 0, 50, 0);
  p.v().draw = Scripted(s);
  EXPECT_THROW(CreatureEncounter(p.v(), EncounterStyle::Jungle, p.v().creatures.jungle),
               doorkit::VisitEnded);
  EXPECT_EQ(p.Stat(Stat::IsDead), 1);
  EXPECT_EQ(p.Stat(Stat::SlainToday), 1);
  EXPECT_EQ(p.Stat(Stat::Lodging), -1);
  EXPECT_NE(p.dir.Read("Tnews.txt").find("has been `@Killed"), std::string::npos);
}

TEST(CreatureEncounter, OneInSixBringsTheTerrainsEventAndTheFightStaysSpent) {
  struct Case {
    EncounterStyle style;
    int goldDraw, expDraw;
    const char* eventText;
  } cases[] = {
      {EncounterStyle::Jungle, 50, 200, "grave robbers have been here before you"},
      {EncounterStyle::Cavern, 40, 150, "someone has emptied it long"},
  };
  for (const Case& c : cases) {
    Player p("x");
    DiceScript s;
    s.Expect(6, 5).Expect(5, 0).Expect(c.goldDraw, 3).Expect(c.expDraw, 3);
    s.Expect(10, 7);   // event 8: an empty find
    const CreatureTable& table =
        c.style == EncounterStyle::Jungle ? p.v().creatures.jungle : p.v().creatures.cavern;
    p.v().draw = Scripted(s);
    CreatureEncounter(p.v(), c.style, table);
    EXPECT_TRUE(s.Done());
    const std::string text = p.Text();
    EXPECT_NE(text.find(c.eventText), std::string::npos);
    EXPECT_EQ(text.find("Encounter:"), std::string::npos);
    EXPECT_EQ(p.Purse(Purse::Gold), 500);
    EXPECT_EQ(p.Stat(Stat::JungleFightsLeft), c.style == EncounterStyle::Jungle ? 19 : 20);
    EXPECT_EQ(p.Stat(Stat::CavernFightsLeft), c.style == EncounterStyle::Cavern ? 9 : 10);
  }
}

TEST(CreatureEncounter, TheCavernStyleRewardsFromBaseToSpread) {
  // Level 1 caverns: gold 10 + Random(40), experience 50 + Random(150).
  Player p("Ax");
  DiceScript s;
  s.Expect(6, 0).Expect(5, 0).Expect(40, 39).Expect(150, 149);
  Round(s, 71, 1, 50, 0);
  p.v().draw = Scripted(s);
  CreatureEncounter(p.v(), EncounterStyle::Cavern, p.v().creatures.cavern);
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(p.Purse(Purse::Gold), 500 + 49);
  EXPECT_EQ(p.Purse(Purse::Experience), 2 + 199);
  EXPECT_EQ(p.Stat(Stat::CavernFightsLeft), 9);
  const std::string text = p.Text();
  EXPECT_NE(text.find("Gullwrack: CAVERN ENCOUNTER"), std::string::npos);
  EXPECT_NE(text.find("Encounter: Wolf  Hitpoints: 30"), std::string::npos);
}

TEST(CreatureEncounter, AnOwnedIslandUsesTheCavernCreaturesOnTheScreenOfItsTerrain) {
  // Level 2: the cavern record has hit points 30..99 (Random(70)); the
  // jungle rule takes gold Random(100) and experience Random(200), the
  // cavern rule Random(80) and Random(150).
  struct Case {
    int terrain;
    const char* title;
    int goldDraw, expDraw;
  } cases[] = {
      {1, "CAVERN ENCOUNTER", 80, 150},   // Cavernous
      {2, "JUNGLE ENCOUNTER", 100, 200},  // Mountainous
      {3, "CAVERN ENCOUNTER", 80, 150},   // Volcanic
      {4, "JUNGLE ENCOUNTER", 100, 200},  // Jungle
      {0, "CAVERN ENCOUNTER", 80, 150},   // anything else
  };
  for (const Case& c : cases) {
    Player p("R");
    p.Set(Stat::Level, 2);
    DiceScript s;
    s.Expect(6, 0).Expect(70, 0).Expect(c.goldDraw, 0).Expect(c.expDraw, 0);
    p.v().draw = Scripted(s);
    Explore(p.v(), IslandExploreTables(c.terrain));
    EXPECT_TRUE(s.Done()) << c.terrain;
    const std::string text = p.Text();
    EXPECT_NE(text.find(c.title), std::string::npos) << c.terrain;
    EXPECT_NE(text.find("Encounter: Huge Scorpion"), std::string::npos) << c.terrain;
  }
}

TEST(CreatureEncounter, TheMainIslandsTablesAreItsOwnTerrains) {
  struct Case {
    ExploreTables tables;
    const char* title;
    const char* creature;
  } cases[] = {
      {kMainJungle, "JUNGLE ENCOUNTER", "Hungry Alligator"},
      {kMainCaverns, "CAVERN ENCOUNTER", "Wolf"},
  };
  for (const Case& c : cases) {
    Player p("R");
    DiceScript s;
    s.fallback = 0;
    p.v().draw = Scripted(s);
    Explore(p.v(), c.tables);
    EXPECT_NE(p.Text().find(c.title), std::string::npos);
    EXPECT_NE(p.Text().find(std::string("Encounter: ") + c.creature), std::string::npos);
  }
}

TEST(CreatureEncounter, EachStyleDrawsInItsOwnColours) {
  struct Case {
    EncounterStyle style;
    const char* creature;
    std::vector<int> creatureLine;   // label, name, label, number
    std::vector<int> menu;           // bracket, key, bracket, label
    std::vector<int> hitLine;        // text, name, text, number
    std::vector<int> blowLine;       // lead, name, text, number
    int divider;
  } cases[] = {
      {EncounterStyle::Jungle, "Hungry Alligator", {2, 6, 2, 6}, {6, 7, 6, 2}, {2, 6, 2, 12},
       {4, 6, 4, 15}, 6},
      {EncounterStyle::Cavern, "Wolf", {7, 11, 7, 11}, {1, 7, 1, 9}, {3, 15, 3, 12},
       {3, 4, 9, 15}, 7},
  };
  for (const Case& c : cases) {
    Player p("Ax" "R");
    DiceScript s;
    s.fallback = 49;   // rolls of 50, nobody falls in one blow
    const CreatureTable& table =
        c.style == EncounterStyle::Jungle ? p.v().creatures.jungle : p.v().creatures.cavern;
    s.Expect(6, 0);
    p.v().draw = Scripted(s);
    CreatureEncounter(p.v(), c.style, table);
    consoletest::Decoded d = p.visit.Screen();
    EXPECT_EQ(ColoursFrom(d, "       Encounter: ", 4), c.creatureLine);
    EXPECT_EQ(ColoursFrom(d, "       (", 4), c.menu);
    EXPECT_EQ(ColoursFrom(d, "       You hit ", 4), c.hitLine);
    EXPECT_EQ(ColoursFrom(d, "       The ", 4), c.blowLine);
    EXPECT_EQ(ColoursFrom(d, "       Hitpoints: ", 2), (std::vector<int>{3, 15}));
    EXPECT_EQ(ColoursFrom(d, "Gullwrack: ", 2), (std::vector<int>{9, 15}));
    const std::string motif = c.style == EncounterStyle::Jungle ? "=|=|=|=" : "|||||||";
    bool found = false;
    for (const auto& run : d.runs)
      if (run.text.find(motif) != std::string::npos) found = run.colour == c.divider;
    EXPECT_TRUE(found);
  }
}

TEST(ExchangeBlows, AWeaponClassOfZeroStrikesWithTableThreeAndIsStoredAsThree) {
  Player p;
  p.Set(Stat::WeaponClass, 0);
  DiceScript s;
  // The player's total of 110 against class 5: table 3 gives 25 where
  // table 1 would give 17.
  s.Expect(10, 0).Expect(1, 0).Roll(40).Expect(5, 0).Roll(50).Expect(5, 0);
  p.v().draw = Scripted(s);
  RoundResult r = ExchangeBlows(p.v(), p.v().creatures.jungle.records[0]);
  EXPECT_EQ(p.Stat(Stat::WeaponClass), 3);
  EXPECT_EQ(r.playerTotal, 110);
  EXPECT_EQ(r.damageToCreature, 26);
  EXPECT_EQ(r.creatureTotal, 40 + 50 - 10);
  EXPECT_EQ(r.damageToPlayer, 1);
  EXPECT_EQ(p.Stat(Stat::HitPoints), 60) << "nothing is applied by the exchange";
}

TEST(NonLethalFight, ThePlayerGoesDownToOneHitPointAndIsNotSlain) {
  Player p("x");
  p.Set(Stat::HitPoints, 5);
  int16_t thug = 100;
  DiceScript s;
  s.Roll(50).Expect(5, 0);   // total 120 against class 3, table 1: 15 + 1
  s.Roll(50).Expect(5, 0);   // the thug: 51 + 50 - 10 = 91, table 4 class 5: 8 + 1
  p.v().draw = Scripted(s);
  const bool lost = NonLethalFight(p.v(), "THUG", thug, 51, 0, 3, 4);
  EXPECT_TRUE(s.Done());
  EXPECT_TRUE(lost);
  EXPECT_EQ(thug, 100 - 16);
  EXPECT_EQ(p.Stat(Stat::HitPoints), 1);
  EXPECT_EQ(p.Stat(Stat::IsDead), 0);
  EXPECT_EQ(p.Stat(Stat::SlainToday), 0);
  EXPECT_EQ(p.Stat(Stat::Lodging), 0);
  const std::string text = p.Text();
  EXPECT_NE(text.find("       Encounter: THUG  Hitpoints: 100"), std::string::npos);
  EXPECT_NE(text.find("       You hit THUG for 16 Hit points\r\n\r\n"), std::string::npos);
  EXPECT_NE(text.find("       THUG Hits you for 9 Hit points\r\n\r\n"), std::string::npos);
  EXPECT_FALSE(p.dir.Has("Tnews.txt"));
}

TEST(NonLethalFight, BeatingTheOpponentReturnsAtOnceWithItsHitPointsWrittenBack) {
  Player p;   // no keys at all: a wait would end the visit
  int16_t thug = 10;
  DiceScript s;
  s.Roll(50).Expect(5, 4);   // 15 + 5 = 20
  p.v().draw = Scripted(s);
  const bool lost = NonLethalFight(p.v(), "THUG", thug, 120, 0, 3, 4);
  EXPECT_FALSE(lost);
  EXPECT_EQ(thug, -10);
  EXPECT_TRUE(s.Done());
}
