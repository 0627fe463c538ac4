// The native village's people and the Zavured house: the chief's pipe,
// game, chest and answers; Hoomba; the witch doctor; Mrs. Zavured and the
// back door.  Dice are scripted, so every test also checks that the rule
// draws what it says, in its order, and nothing when it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "combat_fixture.h"
#include "game/combat/combat.h"
#include "game/play.h"

namespace {

using combattest::Player;
namespace L = Location;

// Matches an exact substring of the text gathered so far, so spelling, capitals and padding all
// count; the odd spellings in the expected lines must match what the game prints.
bool Shows(Player& p, const std::string& text) { return p.Text().find(text) != std::string::npos; }

// A player with a script of dice; the keys come from the constructor.
struct Rig {
  // Each character of the key string answers one read: a letter for a menu, a space for a pause. A
  // changed prompt shifts the keys that follow it.
  Player p;
  DiceScript dice;
  // The tests call Expect after this constructor has run and read asked and Done() later, so the
  // draw function must stay tied to the dice member itself, not to a snapshot of it.
  explicit Rig(std::string keys) : p(std::move(keys)) { p.v().draw = Scripted(dice); }
  Visit& v() { return p.v(); }
};

// A missing file gives an empty list, because the first getline fails on a stream that did not
// open. The last back door test relies on that to show that nothing was written.
std::vector<std::string> NewsLines() {
  std::ifstream in("Tnews.txt", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // getline cuts at the line feed alone, and binary mode leaves the carriage return in place, so
    // it is dropped here to let the tests compare bare text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// ---------------------------------------------------------------- the pipe

TEST(ChiefsPipe, ALevelSevenExplorerIsRefusedEvenOnTheFirstTry) {
  Rig r(" ");
  r.p.Set(Stat::Level, 7);
  ChiefsPipe(r.v());
  EXPECT_TRUE(Shows(r.p, "You no ready for smoke.  You come back when you more expierenced!"));
  // The refusal must not use up the day's smoke, and the empty dice record below shows that the
  // level is checked before a dream is rolled.
  EXPECT_EQ(r.p.Stat(Stat::ChiefSmokedToday), 0);
  EXPECT_TRUE(r.dice.asked.empty());
}

// The first visit sets ChiefSmokedToday even though nothing happened in the dream. The second
// visit stops at that flag, which is why a single roll is on record after two calls.
TEST(ChiefsPipe, ALevelEightExplorerSmokesOnceADay) {
  Rig r("    ");
  r.p.Set(Stat::Level, 8);
  r.dice.Expect(5, 3);   // nothing happens
  ChiefsPipe(r.v());
  EXPECT_EQ(r.p.Stat(Stat::ChiefSmokedToday), 1);
  EXPECT_TRUE(Shows(r.p, "Man, Chief Woopom must have used up the whole Nut!"));
  ChiefsPipe(r.v());
  EXPECT_TRUE(Shows(r.p, "\"Tamatac...\" You crazy!.... One time day enough for any one!"));
  EXPECT_TRUE(r.dice.Done());
  EXPECT_EQ(r.dice.asked.size(), 1u);
}

struct DreamCase {
  const char* name;
  int dream;
  // Zero also means that the dream rolls no second die. The paying dreams give 20 more than the
  // die: 7 gives 27.
  int32_t experienceGain;   // with Random(100) answering 7
  const char* shows;
};
// Dream 0 has no row because it offers an object and needs other keys; the two tests after the
// loop cover it.
const DreamCase kDreams[] = {
    {"the falling dream gives experience", 1, 27, "You wake up on the floor of the hut"},
    {"the spear dream gives experience", 2, 27, "You wake up screaming"},
    {"nothing happening gives nothing", 3, 0, "You wait a few moments but nothing happens!"},
    {"walking out bare gives experience", 4, 27, "holding his pipe."},
};

TEST(ChiefsPipe, EachDreamGivesWhatItsRowSays) {
  for (const DreamCase& c : kDreams) {
    Rig r("    ");
    r.p.Set(Stat::Level, 8);
    r.dice.Expect(5, c.dream);
    // Scripted just for the dreams that pay, so that Done() can hold for the row that gives
    // nothing.
    if (c.experienceGain) r.dice.Expect(100, 7);
    // The gain is taken as a difference because a new player already holds some experience.
    const int32_t before = r.p.Purse(Purse::Experience);
    ChiefsPipe(r.v());
    EXPECT_EQ(r.p.Purse(Purse::Experience) - before, c.experienceGain) << c.name;
    EXPECT_TRUE(Shows(r.p, c.shows)) << c.name;
    if (c.experienceGain) {
      EXPECT_TRUE(Shows(r.p, "       You Gain 27 Experience!")) << c.name;
    }
    EXPECT_TRUE(r.dice.Done()) << c.name;
  }
}

TEST(ChiefsPipe, TheShrinkingDreamOffersItsFindAndWakesTheDreamer) {
  Rig r(" s ");   // the pipe's pause, S, the waking pause
  r.p.Set(Stat::Level, 8);
  r.dice.Expect(5, 0).Expect(10, 8);   // Chief Woopoms Tooth: Knowledge +1000
  ChiefsPipe(r.v());
  // The player starts with 200 Knowledge, and the tooth adds its 1000 as soon as it is taken.
  EXPECT_EQ(r.p.Stat(Stat::Knowledge), 1200);
  // Object names are padded with spaces to 20 characters, so the trailing space belongs to the
  // expected value.
  EXPECT_EQ(GetName(r.v(), NameField::Item1), "Chief Woopoms Tooth ");
  EXPECT_TRUE(Shows(r.p, "       Wow.. you find a Chief Woopoms Tooth ! You struggle to lift it."));
  EXPECT_TRUE(Shows(r.p, "       (T)rade it with your NOTHING"));
  EXPECT_TRUE(Shows(r.p, "       (L)eave it in the corner"));
  EXPECT_TRUE(Shows(r.p, "Man, what a weird dream!"));
}

TEST(ChiefsPipe, LeavingTheDreamsFindWaitsBeforeWaking) {
  // The x shows that a key other than S counts as leaving the find. Leaving has a pause of its
  // own, so this script is one key longer than the one for taking it.
  Rig r(" x  ");
  r.p.Set(Stat::Level, 8);
  r.dice.Expect(5, 0).Expect(10, 1);
  ChiefsPipe(r.v());
  // 60 is the starting maximum, so the object left behind has had no effect.
  EXPECT_EQ(r.p.Stat(Stat::MaxHitPoints), 60);
  EXPECT_TRUE(Shows(r.p, "       You decide to leave it in the corner."));
  EXPECT_TRUE(Shows(r.p, "You awake lying on your back looking at the roof of the hut!"));
  EXPECT_EQ(r.p.visit.line->readsAtLine.size(), 4u) << "pipe, offer, leave, waking";
}

// ---------------------------------------------------------------- the game

TEST(ChiefsGame, CanShowTheSameObjectTwice) {
  Rig r("1 ");
  // The game rolls Random(20) once for each object, then Random(2) for the chief's pick, where 0
  // means object 1. The two object rolls are independent, so 10 and 10 show the same thing twice.
  // Key 1 then matches the chief's pick and loses, so no reward dice are scripted.
  r.dice.Expect(20, 10).Expect(20, 10).Expect(2, 0);
  ChiefsGame(r.v());
  EXPECT_TRUE(Shows(r.p, "objects are a Human Scull          and a Human Scull         "));
}

struct LossCase {
  int32_t experience;
  int32_t after;
};

TEST(ChiefsGame, ThePicksBeingTheSameBeatsThePlayerSenseless) {
  // The figures fit a loss of one percent rounded to the nearest whole number: 1000 loses 10, 150
  // loses 1.5 rounded to 2, 40 loses 0.4 rounded to 0, and an empty purse stays at 0.
  for (const LossCase c : {LossCase{1000, 990}, LossCase{40, 40}, LossCase{150, 148}, LossCase{0, 0}}) {
    Rig r("x2 ");   // a key that is neither 1 nor 2 is asked again
    SetPurse(r.v(), Purse::Experience, c.experience);
    r.dice.Expect(20, 0).Expect(20, 1).Expect(2, 1);   // the chief picks 2
    ChiefsGame(r.v());
    EXPECT_EQ(r.p.Purse(Purse::Experience), c.after) << c.experience;
    // The beating leaves one hit point and takes one from the maximum of 60, whatever the
    // experience was, even when there was none to lose.
    EXPECT_EQ(r.p.Stat(Stat::HitPoints), 1);
    EXPECT_EQ(r.p.Stat(Stat::MaxHitPoints), 59);
    EXPECT_TRUE(Shows(r.p, "     with a whip and beats you sensless.  You feal much weaker!"));
  }
}

// A differing pick wins, and four reward dice follow in a fixed order: experience, gold, jungle
// fights, player fights. The first two pay 51 plus the die, so 9 gives 60 and 199 gives 250. The
// fights pay 1 plus the die, so 0 gives 1 and 1 gives 2.
TEST(ChiefsGame, TheOtherPickIsRewardedAndTheGameIsOnceADay) {
  Rig r("1  ");
  r.dice.Expect(20, 2).Expect(20, 5).Expect(2, 1)   // the chief picks 2
      .Expect(200, 9).Expect(200, 199).Expect(2, 0).Expect(2, 1);
  ChiefsGame(r.v());
  // The sums are written as starting value plus gain: a new player has 2 experience and 500 gold.
  EXPECT_EQ(r.p.Purse(Purse::Experience), 2 + 60);
  EXPECT_EQ(r.p.Purse(Purse::Gold), 500 + 250);
  EXPECT_EQ(r.p.Stat(Stat::JungleFightsLeft), 21);
  EXPECT_EQ(r.p.Stat(Stat::PlayerFightsLeft), 5);
  for (const char* line : {"       You gain 60 Experience!", "       You gain 250 Gold Coins!",
                           "       You gain 1 Jungle Fights!", "       You gain 2 Player Fights!"})
    EXPECT_TRUE(Shows(r.p, line)) << line;
  EXPECT_EQ(r.p.Stat(Stat::ChiefGamePlayedToday), 1);
  ChiefsGame(r.v());
  EXPECT_TRUE(Shows(r.p, "\"Yonaqa...\" Chief only play once a day. Any more could kill a man!"));
  EXPECT_TRUE(r.dice.Done());
}

// The purse has room for 47 more experience but wins 51 + 199 = 250, so it must stop at the 32-bit
// maximum. The fights already stand at the 16-bit maximum and are offered 1 + 1 = 2 more.
TEST(ChiefsGame, GainsSaturateInsteadOfWrapping) {
  Rig r("2 ");
  SetPurse(r.v(), Purse::Experience, 2147483600);
  r.p.Set(Stat::JungleFightsLeft, 32767);
  r.dice.Expect(20, 0).Expect(20, 0).Expect(2, 0).Expect(200, 199).Expect(200, 0).Expect(2, 1).Expect(2, 0);
  ChiefsGame(r.v());
  EXPECT_EQ(r.p.Purse(Purse::Experience), 2147483647);
  EXPECT_EQ(r.p.Stat(Stat::JungleFightsLeft), 32767);
}

// ---------------------------------------------------------------- the chest

TEST(ChiefsChest, SwappingTheSameKindAgainLeavesTheWordWhereItWas) {
  // Both visits swap for the Jackel Jawbone, worth 3 Skill. Giving up the old one takes back its 3
  // as the new one adds 3, so Skill goes from 70 to 73 and stays there; adding without taking back
  // would reach 76.
  Rig r("ss");
  r.dice.Expect(20, 0).Expect(20, 0);   // the Jackel Jawbone, twice
  ChiefsChest(r.v());
  EXPECT_EQ(r.p.Stat(Stat::Skill), 73);
  EXPECT_EQ(r.p.Stat(Stat::ChiefTradedToday), 1);
  r.p.Set(Stat::ChiefTradedToday, 0);   // the next day
  ChiefsChest(r.v());
  EXPECT_EQ(r.p.Stat(Stat::Skill), 73);
  EXPECT_EQ(GetName(r.v(), NameField::Item1), "Jackel Jawbone      ");
}

TEST(ChiefsChest, OnceADayAndLeavingItChangesNothing) {
  Rig r("l ");
  r.dice.Expect(20, 2);
  // A copy of all the player's words, so that the comparison below catches a change in any of them
  // and not just in the ones an object is expected to touch.
  const PlayerStats before = r.p.Words();
  ChiefsChest(r.v());
  EXPECT_TRUE(Shows(r.p, "       Heres something..... Scroll Map of Island"));
  EXPECT_TRUE(Shows(r.p, "       You decide to leave it in the corner."));
  PlayerStats expected = before;
  // Looking into the chest uses up the day even when the object is left, so this flag is the one
  // permitted difference.
  expected[static_cast<int>(Stat::ChiefTradedToday)] = 1;
  EXPECT_EQ(r.p.Words(), expected);
  ChiefsChest(r.v());
  EXPECT_TRUE(Shows(r.p, "\"Nagari...\" I am tired....  Come back tommorow... We converse again."));
  EXPECT_TRUE(r.dice.Done());
}

// ---------------------------------------------------------------- the questions

TEST(ChiefQuestions, TheBlackIslandsRulerIsTheFirstLineUpToItsFullStop) {
  Rig r("s r");
  // The colour code before the name, the text after the full stop and the second line must all be
  // left out. The line end in the first expectation below proves that the name stops right there.
  r.p.dir.Write("Black.txt", "`4Blackbeard the Bold. took it in 1702\r\nsecond line\r\n");
  ChiefQuestions(r.v());
  EXPECT_TRUE(Shows(r.p, "       The Ruvovo is known as Blackbeard the Bold\r\n"));
  EXPECT_TRUE(Shows(r.p, "       powerful enough to defeat Blackbeard the Bold and revenge our ancestors!"));
}

TEST(ChiefQuestions, AMissingBlackIsleFileIsCreatedWithTheFirstRuler) {
  Rig r("s r");
  ChiefQuestions(r.v());
  EXPECT_TRUE(Shows(r.p, "       The Ruvovo is known as Captain Death\r\n"));
  // Asking about the ruler writes the file when it is absent, in the same form that is read back:
  // colour code, name, full stop, line end.
  EXPECT_EQ(r.p.dir.Read("Black.txt"), "`7Captain Death.\r\n") << "the Black Island's own first ruler";
}

TEST(ChiefQuestions, AskUntilReturnAndLearnALittleAboutTheIsland) {
  Rig r("zt w r");   // an unlisted key, T and its pause, W and its pause, R
  r.dice.Expect(10, 9);
  ChiefQuestions(r.v());
  // The starting 2 plus the die's 9; here the roll is added as it is, with no 1 on top.
  EXPECT_EQ(r.p.Purse(Purse::Experience), 11);
  EXPECT_TRUE(Shows(r.p, "       I see you have never lost my favorite game!"));
  const std::string text = r.p.Text();
  int menus = 0;
  // Searching on from at + 1 finds the next menu instead of the same one. The menu is drawn before
  // z, t, w and r, which makes four; the two spaces go to pauses and draw none.
  for (size_t at = text.find("You decide to ask"); at != std::string::npos; at = text.find("You decide to ask", at + 1))
    ++menus;
  EXPECT_EQ(menus, 4);
}

// ---------------------------------------------------------------- Hoomba

struct LessonCase {
  const char* name;
  char key;
  int32_t gold;
  int32_t goldAfter;
  // trained is both the expected flag and the sign that a lesson takes place, so it also decides
  // whether a die is scripted.
  int defenceAfter, skillAfter, trained;
  const char* shows;
};
// The 100 and 99 gold rows sit on either side of the price. The two refusals differ by one letter
// in their last word, which shows which lesson was asked for.
const LessonCase kLessons[] = {
    {"exactly 100 gold buys a defence lesson", 'W', 100, 0, 13, 70, 1, "you have gotten a little better."},
    {"an attack lesson raises skill", 'P', 500, 400, 10, 75, 1, "you have gotten a little better."},
    {"99 gold is a cheat, torn to shreds", 'W', 99, 99, 10, 70, 0,
     "       the 100 g.p. Leave Now before Hoomba tear you to shreds!"},
    {"99 gold is a cheat, torn to shreads", 'P', 99, 99, 10, 70, 0,
     "       the 100 g.p. Leave Now before Hoomba tear you to shreads!"},
};

TEST(Hoomba, TrainsOnceForAHundredGold) {
  for (const LessonCase& c : kLessons) {
    Rig r(" ");
    SetPurse(r.v(), Purse::Gold, c.gold);
    // A defence lesson rolls Random(3) and an attack lesson Random(5), and both add 1 to the die:
    // 2 takes Defence from 10 to 13, and 4 takes Skill from 70 to 75. A refused player rolls
    // nothing.
    if (c.trained) r.dice.Expect(c.key == 'W' ? 3 : 5, c.key == 'W' ? 2 : 4);
    EXPECT_EQ(NavigationStep(r.v(), L::Hoomba, c.key), L::NativeVillage) << c.name;
    EXPECT_EQ(r.p.Purse(Purse::Gold), c.goldAfter) << c.name;
    EXPECT_EQ(r.p.Stat(Stat::Defence), c.defenceAfter) << c.name;
    EXPECT_EQ(r.p.Stat(Stat::Skill), c.skillAfter) << c.name;
    EXPECT_EQ(r.p.Stat(Stat::HoombaTrainedToday), c.trained) << c.name;
    EXPECT_TRUE(Shows(r.p, c.shows)) << c.name;
  }
}

TEST(Hoomba, HavingTrainedTodaySendsThePlayerBackToTheVillage) {
  Rig r(" ");
  r.p.Set(Stat::HoombaTrainedToday, 1);
  // Having trained today, the player gets no menu: ShowLocation itself answers R, and passing that
  // key to NavigationStep, as done here, leads back to the village.
  const char key = ShowLocation(r.v(), L::Hoomba);
  EXPECT_EQ(key, 'R');
  EXPECT_EQ(NavigationStep(r.v(), L::Hoomba, key), L::NativeVillage);
  EXPECT_TRUE(Shows(r.p, "       \"Nomai\"...Welcome... Anne"));
  EXPECT_TRUE(Shows(r.p, "You have learned all you can from me today."));
  EXPECT_FALSE(Shows(r.p, "Gullwrack: HOOMBA"));
}

// ---------------------------------------------------------------- the witch doctor

TEST(WitchDoctor, HealingCanLiftHitPointsAboveTheMaximumButNeverLowersThem) {
  // The result is the larger of the present hit points and the maximum of 60 plus the roll: 5 with
  // roll 24 gives 84, 70 with roll 20 gives 80, but 90 with roll 3 stays 90 because 63 is lower.
  struct Case {
    int hitPoints;
    int roll;
    int after;
  } cases[] = {{5, 24, 84}, {60, 0, 60}, {90, 3, 90}, {70, 20, 80}};
  for (const Case& c : cases) {
    Rig r(" ");
    SetPurse(r.v(), Purse::Gold, 1000);
    r.p.Set(Stat::HitPoints, c.hitPoints);
    r.dice.Expect(25, c.roll);
    EXPECT_EQ(NavigationStep(r.v(), L::WitchDoctor, 'H'), L::WitchDoctor);
    EXPECT_EQ(r.p.Stat(Stat::HitPoints), c.after) << c.hitPoints << " + roll " << c.roll;
    // The full 1000 is charged even in the rows where the hit points do not move.
    EXPECT_EQ(r.p.Purse(Purse::Gold), 0);
  }
}

TEST(WitchDoctor, APlayerWhoCannotPayIsSentToTheVillage) {
  Rig r("  ");
  // One gold short of the 1000 for healing, and below one short of the 100 for a concoction.
  // Neither refusal takes gold, rolls a die or uses up the day's visit.
  SetPurse(r.v(), Purse::Gold, 999);
  EXPECT_EQ(NavigationStep(r.v(), L::WitchDoctor, 'H'), L::NativeVillage);
  EXPECT_TRUE(Shows(r.p, "the 1000 g.p. Leave Now before I turn you into a frog!"));
  SetPurse(r.v(), Purse::Gold, 99);
  EXPECT_EQ(NavigationStep(r.v(), L::WitchDoctor, 'D'), L::NativeVillage);
  EXPECT_TRUE(Shows(r.p, "the 100 g.p. Leave Now before Rarova WD explode!"));
  EXPECT_EQ(r.p.Purse(Purse::Gold), 99);
  EXPECT_EQ(r.p.Stat(Stat::WitchDoctorVisitedToday), 0);
  EXPECT_TRUE(r.dice.asked.empty());
}

struct ConcoctionCase {
  int roll;   // 1..10
  // Level is a marker here, not a stat that changes: it tells the test to look at the purse field.
  // In the rows with another stat the purse field is ignored.
  Stat stat;  // Level: the gain is in the purse
  Purse purse;
  int32_t gain;   // with its own die answering 4
  const char* shows;
};
const ConcoctionCase kConcoctions[] = {
    {1, Stat::Level, Purse::Experience, 5, "bubbling"},
    {3, Stat::Level, Purse::Experience, 5, "You drink it and feel wiser."},
    {4, Stat::Level, Purse::Gold, 5, "Cold clammy"},
    {5, Stat::Knowledge, Purse::Gold, 5, "more familiar with the tesk."},
    {6, Stat::MaxHitPoints, Purse::Gold, 5, "Glowing green"},
    {7, Stat::MaxHitPoints, Purse::Gold, 5, "a bit stronger."},
    {8, Stat::Skill, Purse::Gold, 5, "Fizzy orange"},
    {9, Stat::Defence, Purse::Gold, 3, "Bitter/sweet"},   // Random(3) answers 2
    {10, Stat::Defence, Purse::Gold, 3, "a bit more Agile."},
};

TEST(WitchDoctor, TheDaysConcoctionIsTheRowItsRollPicks) {
  for (const ConcoctionCase& c : kConcoctions) {
    Rig r(" ");
    // Random(3) is checked by size for the Defence rows. The others script a size of 0, which
    // stands for no particular size: the Knowledge die, for one, is Random(100) in the saturation
    // test below.
    const int spread = c.stat == Stat::Defence ? 3 : 0;
    r.dice.Expect(10, c.roll - 1).Expect(spread, spread ? 2 : 4);
    // This has to be a copy, since the step changes the roster slot that the reference taken
    // afterwards looks at.
    const PlayerSlot before = SlotOf(r.v().roster, 1);
    EXPECT_EQ(NavigationStep(r.v(), L::WitchDoctor, 'D'), L::WitchDoctor);
    const PlayerSlot& after = SlotOf(r.v().roster, 1);
    // A gold concoction pays back part of its own price, so the purse falls by 100 - 5 = 95 rather
    // than 100.
    const int32_t goldSpent = c.purse == Purse::Gold && c.stat == Stat::Level ? -c.gain : 0;
    EXPECT_EQ(before.purse[0] - after.purse[0], 100 + goldSpent) << c.roll;
    if (c.stat == Stat::Level) {
      if (c.purse == Purse::Experience) {
        EXPECT_EQ(after.purse[1] - before.purse[1], c.gain) << c.roll;
      }
    } else {
      EXPECT_EQ(after.stats[static_cast<int>(c.stat)] - before.stats[static_cast<int>(c.stat)], c.gain)
          << c.roll;
    }
    EXPECT_EQ(after.stats[static_cast<int>(Stat::WitchDoctorVisitedToday)], 1);
    EXPECT_TRUE(Shows(r.p, c.shows)) << c.roll;
    EXPECT_TRUE(r.dice.Done()) << c.roll;
  }
}

TEST(WitchDoctor, OneConcoctionADayThenTheWitchDoctorAgain) {
  Rig r(" ");
  r.p.Set(Stat::WitchDoctorVisitedToday, 1);
  EXPECT_EQ(NavigationStep(r.v(), L::WitchDoctor, 'D'), L::WitchDoctor);
  EXPECT_TRUE(Shows(r.p, "       \"Qgsanf\"...Be gone... Anne"));
  EXPECT_TRUE(Shows(r.p, "I have no more concotions prepared today!!"));
  // The gold is untouched, so the daily limit is applied before the price is taken.
  EXPECT_EQ(r.p.Purse(Purse::Gold), 500);
}

TEST(WitchDoctor, AConcoctionsGainSaturates) {
  Rig r(" ");
  r.p.Set(Stat::Knowledge, 32700);
  // Die answer 4 is roll 5, the Knowledge row. Its own die gives 99 + 1 = 100, and 32700 + 100
  // would pass the 16-bit maximum of 32767.
  r.dice.Expect(10, 4).Expect(100, 99);
  (void)NavigationStep(r.v(), L::WitchDoctor, 'D');
  EXPECT_EQ(r.p.Stat(Stat::Knowledge), 32767);
}

// ---------------------------------------------------------------- the Zavured house

TEST(ZavuredHouse, MrsZavuredHealsOnlyTheInjuredAndExactlyToTheMaximum) {
  // Below the maximum of 60 the hit points are set to exactly 60, from 12 or from 59 alike. At 60
  // or above they are left alone, so the 75 is not cut back.
  struct Case {
    int hitPoints;
    int after;
    const char* shows;
  } cases[] = {
      {12, 60, "You thank Mrs. Zavured and head back to town."},
      {59, 60, "Several minutes later you feel like your old self again."},
      {60, 60, "Why, you look fit as a fiddle."},
      {75, 75, "world wrong with you."},   // a witch doctor's favour is kept
  };
  for (const Case& c : cases) {
    Rig r("h  ");
    r.p.Set(Stat::HitPoints, c.hitPoints);
    EXPECT_EQ(NavigationStep(r.v(), L::ZavuredHouseFront, 'K'), L::ZavuredHouseFront);
    EXPECT_EQ(r.p.Stat(Stat::HitPoints), c.after) << c.hitPoints;
    EXPECT_TRUE(Shows(r.p, c.shows)) << c.hitPoints;
  }
}

TEST(ZavuredHouse, TheKnockComesBackUntilAnAnswerAndAskingInIsTurnedAway) {
  Rig r("xa ");
  EXPECT_EQ(NavigationStep(r.v(), L::ZavuredHouseFront, 'K'), L::ZavuredHouseFront);
  const std::string text = r.p.Text();
  const size_t first = text.find("She is extremely beautiful.");
  ASSERT_NE(first, std::string::npos);
  // The second greeting proves that the unlisted x drew the scene again, before a asked to be let
  // in.
  EXPECT_NE(text.find("She is extremely beautiful.", first + 1), std::string::npos);
  EXPECT_TRUE(Shows(r.p, "       Ridev Iverid Eduroro is off at work, I dont know"));
}

TEST(ZavuredHouse, WalkingInIsShownTheDoor) {
  Rig r(" ");
  EXPECT_EQ(NavigationStep(r.v(), L::ZavuredHouseFront, 'O'), L::ZavuredHouseFront);
  EXPECT_TRUE(Shows(r.p, "       NOW GET OUT!!! before I change my mind!!!"));
  EXPECT_EQ(r.p.Stat(Stat::IsDead), 0);
}

TEST(ZavuredHouse, BreakingDownTheBackDoorAlwaysKills) {
  Rig r("xb ");
  // Far more hit points than any ordinary player has, to show that the blast kills outright
  // instead of taking off an amount of damage.
  r.p.Set(Stat::HitPoints, 30000);
  EXPECT_EQ(NavigationStep(r.v(), L::ZavuredHouseBack, 'B'), L::End);
  EXPECT_EQ(r.p.Stat(Stat::IsDead), 1);
  EXPECT_EQ(r.p.Stat(Stat::SlainToday), 1);
  EXPECT_EQ(r.p.Stat(Stat::Lodging), -1);
  EXPECT_TRUE(Shows(r.p, "\"Oh No, an intruder.....BOOM.....BOOM....\""));
  EXPECT_TRUE(Shows(r.p, "You have been SLAIN!"));
  const std::vector<std::string> news = NewsLines();
  // An assertion that ends the test, because with fewer than two lines the index size() - 2 below
  // would wrap around and read outside the vector.
  ASSERT_GE(news.size(), 2u);
  // A death adds two lines at the end of the news: the victim's name, then the killer.
  EXPECT_EQ(news[news.size() - 2], "`%`%Anne");
  EXPECT_EQ(news.back(), "`2has been `@Killed `2by `7`@Ridev Iverid Eduroro Wife`2!");
}

TEST(ZavuredHouse, GoingBackFromTheBackDoorLeadsToTheFront) {
  // B opens the scene, and g is the answer that turns away from it: the player lives, and no death
  // reaches the news.
  Rig r("g");
  EXPECT_EQ(NavigationStep(r.v(), L::ZavuredHouseBack, 'B'), L::ZavuredHouseFront);
  EXPECT_EQ(r.p.Stat(Stat::IsDead), 0);
  EXPECT_TRUE(NewsLines().empty());
}

}  // namespace
