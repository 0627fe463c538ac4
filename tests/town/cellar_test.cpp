// The cellar: the stairs, the bets and both gambling tables with scripted
// dice, the old man's stories and swap, the fortune teller's daily sales,
// and one walk through the whole cellar from the stairs back up.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/town/town_fixture.h"

namespace {

using towntest::CaseName;
using towntest::Occurrences;
using towntest::PrintTo;
using towntest::Town;

// Plays the cellar with typed keys and scripted dice, then checks gold, statistics and screen
// text. A test lists the draws it expects in a DiceScript, gives it to the visit through Scripted,
// and runs the function; Done then shows that no expected draw was left out. Scripted holds the
// script by reference, so the script must live as long as the visit may draw. Bets, gambling
// tables, stairs, old man and fortune teller are tested apart first, and the last test joins them
// in one walk through EnterCellar.
bool Shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------- bets

struct BetCase {
  const char* name;
  // With true, a first answer of 0 or a scribble leaves the table silently. With false, a first 0
  // is a bet of nothing and a first scribble is refused.
  bool zeroLeaves;
  int32_t gold;
  const char* typed;
  std::optional<int16_t> bet;   // none: the player left
  std::vector<const char*> shows;
  // Texts that must be absent, which tells one refusal from another and a silent exit from a
  // refused one.
  std::vector<const char*> neverShows;
};

// Comes before the reason in a refusal, so listing it under neverShows means that no answer was
// refused.
constexpr const char* kGlance = "The man takes a glance at the paper";
constexpr const char* kScribble = "\"I cant read that scribble.  Make it neater.";
constexpr const char* kNegative = "\"NEGATIVE.... We dont like cheats around here! Try again.";
constexpr const char* kPouch = "\"Your money pouch isnt that full friend! Try again!";

// A bet is an int16_t, so 32767 passes and 32768 is unreadable even with 50000 in hand. 65636 is
// 65536 + 100 and would turn into a bet of 100 if it were cut to 16 bits. After a refusal, 0 or
// another scribble leaves in both modes. In debt, a first 0 is more than -40 and is refused like
// any bet beyond the pouch.
const BetCase kBetCases[] = {
    {"arm wrestling: a first 0 leaves without a word", true, 500, "0\r", std::nullopt, {}, {kGlance}},
    {"arm wrestling: a first scribble leaves without a word", true, 500, "abc\r", std::nullopt, {}, {kGlance}},
    {"arm wrestling: the whole of Gold may be bet", true, 500, "500\r", 500, {}, {kGlance}},
    {"arm wrestling: one more than Gold is refused, then 0 leaves", true, 500, "501\r0\r", std::nullopt,
     {kPouch}, {kScribble}},
    {"a negative bet is refused and asked again", true, 500, "-5\r3\r", 3, {kNegative}, {kPouch}},
    {"arm wrestling with no gold: any bet is refused and 0 then leaves", true, 0, "5\r0\r", std::nullopt,
     {kPouch}, {}},
    {"arm wrestling: a number beyond a bet is refused as unreadable, not taken as leaving", true,
     50000, "65636\r200\r", 200, {kScribble}, {kPouch}},
    {"up and down: a first 0 is a game for nothing", false, 500, "0\r", 0, {}, {kGlance}},
    {"up and down: a first 0 is a game for nothing even with no gold", false, 0, "0\r", 0, {}, {kGlance}},
    {"up and down: a first scribble is refused, then 0 leaves", false, 0, "abc\r0\r", std::nullopt,
     {kScribble}, {}},
    {"up and down: a scribble after a refusal leaves after saying so", false, 500, "abc\rxyz\r",
     std::nullopt, {kScribble}, {}},
    {"up and down: a refused answer may be followed by a bet", false, 500, "abc\r7\r", 7, {kScribble}, {}},
    {"65636 is refused as unreadable and 0 then leaves", false, 50000, "65636\r0\r", std::nullopt,
     {kScribble}, {kPouch}},
    {"32767 is the largest bet", false, 50000, "32767\r", 32767, {}, {kGlance}},
    {"32768 is refused as unreadable", false, 50000, "32768\r100\r", 100, {kScribble}, {kPouch}},
    {"blanks around a number are read", false, 500, " 12 \r", 12, {}, {kGlance}},
    {"a number followed by letters is a scribble", false, 500, "12a\r0\r", std::nullopt, {kScribble}, {}},
    {"up and down in debt: the first 0 is more than the pouch holds", false, -40, "0\r0\r", std::nullopt,
     {kPouch}, {}},
};

class BetTest : public ::testing::TestWithParam<BetCase> {};

TEST_P(BetTest, TakesRefusesOrLeaves) {
  const BetCase& c = GetParam();
  Town t(c.typed);
  t.SetPurseTo(Purse::Gold, c.gold);
  const std::optional<int16_t> bet = ReadBet(t.v(), c.zeroLeaves);
  // Comparing the optional keeps a player who left, nullopt, apart from one who bet 0.
  EXPECT_EQ(bet, c.bet);
  EXPECT_EQ(t.Purse(Purse::Gold), c.gold) << "reading a bet takes nothing";
  const std::string text = t.Text();
  for (const char* s : c.shows) EXPECT_TRUE(Shows(text, s)) << s << "\n" << text;
  for (const char* s : c.neverShows) EXPECT_FALSE(Shows(text, s)) << s << "\n" << text;
}

INSTANTIATE_TEST_SUITE_P(Cellar, BetTest, ::testing::ValuesIn(kBetCases), CaseName);

// The table checks each text by itself; here a single string fixes the order, the one blank line
// and the echo of both answers.
TEST(ReadBet, ARefusalSaysWhyThenLeavesABlankLineAndAsksAgain) {
  Town t("-5\r9\r");
  ASSERT_EQ(ReadBet(t.v(), true), 9);
  const std::string text = t.Text();
  EXPECT_TRUE(Shows(text, "       -5\r\n"
                          "       The man takes a glance at the paper and hands it back to you.\r\n"
                          "       \"NEGATIVE.... We dont like cheats around here! Try again.\r\n"
                          "\r\n"
                          "       9\r\n"))
      << text;
}

// ---------------------------------------------------------------- arm wrestling

struct WrestleCase {
  const char* name;
  int32_t gold;
  const char* bet;
  std::vector<std::pair<int, int>> rolls;   // the man's, then the player's, per round
  // The stake is gone from the start, so a loss of 100 out of 500 gives 400, a win in rounds pays
  // 200 back for 600, and a sudden win pays 400 back for 800.
  int32_t goldAfter;
  const char* shows;
};

// A sudden win needs a roll above 95, so in {95, 96} the man's 95 does not count and the player
// wins. Otherwise the first to win three rounds takes the match, not necessarily in a row, and
// ties add to neither side. The bets of 20000 pay 40000 and 80000, both beyond the range of the
// 16-bit bet.
const WrestleCase kWrestleCases[] = {
    {"both rolls above 95: the man's sudden win comes first", 500, "100", {{96, 100}}, 400,
     "the table splinters in half"},
    {"the player's roll above 95 pays four times the bet", 500, "100", {{95, 96}}, 800,
     "pay you three times your bet"},
    {"three rounds to the player pay twice the bet", 500, "100", {{40, 60}, {40, 60}, {40, 60}}, 600,
     "\"You got lucky\""},
    {"three rounds to the man lose the bet", 500, "100", {{60, 40}, {60, 40}, {60, 40}}, 400,
     "\"Get out of here you wimp!\""},
    {"ties count for nobody and won rounds may alternate", 500, "100",
     {{60, 40}, {40, 60}, {50, 50}, {60, 40}, {40, 60}, {40, 60}}, 600, "neither one is able to budge"},
    {"two rounds each, then the man's third", 500, "100",
     {{60, 40}, {40, 60}, {60, 40}, {40, 60}, {70, 10}}, 400, "Your muscles scream for releif"},
    {"a bet of 20000 won in three rounds", 20000, "20000", {{1, 2}, {1, 2}, {1, 2}}, 40000,
     "You slam the mans hand against the table top."},
    {"a bet of 20000 won suddenly", 20000, "20000", {{1, 99}}, 80000, "triuphantly"},
    {"a sudden win in a later round still pays four times", 500, "100", {{60, 40}, {40, 60}, {3, 100}},
     800, "Confidently you begin to push"},
    {"0 leaves the table before any roll", 500, "0", {}, 500, "(0=exit)"},
};

class WrestleTest : public ::testing::TestWithParam<WrestleCase> {};

TEST_P(WrestleTest, PaysWhatTheMatchSays) {
  const WrestleCase& c = GetParam();
  // The blanks answer the pauses. There are more than a match needs, because running out of keys
  // throws VisitEnded, as the test after the table shows.
  Town t(std::string(c.bet) + "\r" + std::string(30, ' '));
  t.SetPurseTo(Purse::Gold, c.gold);
  DiceScript s;
  // Random(100) answers 0..99, so a roll of 96 is scripted as 95. The man's draw comes before the
  // player's in every round.
  for (auto [a, b] : c.rolls) s.Expect(100, a - 1).Expect(100, b - 1);
  t.v().draw = Scripted(s);
  ArmWrestling(t.v());
  // Steps left over would mean that the match stopped early; a draw too many fails in Scripted,
  // since no fallback is set.
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(t.Purse(Purse::Gold), c.goldAfter);
  EXPECT_TRUE(Shows(t.Text(), c.shows)) << t.Text();
}

INSTANTIATE_TEST_SUITE_P(Cellar, WrestleTest, ::testing::ValuesIn(kWrestleCases), CaseName);

TEST(ArmWrestling, TheBetLeavesThePouchBeforeTheFirstRound) {
  // The line ends at the wait after "GO": the bet has left the pouch by then.
  Town t("300\r");
  // Left empty, so a roll made before the wait would fail the test.
  DiceScript s;
  t.v().draw = Scripted(s);
  // With no key after the bet, the wait throws. The gold of 500 is already down to 200, so hanging
  // up does not save the stake.
  EXPECT_THROW(ArmWrestling(t.v()), doorkit::VisitEnded);
  EXPECT_EQ(t.Purse(Purse::Gold), 200);
  EXPECT_TRUE(Shows(t.Text(), "\"If your both ready, Then lets begin... GO...\""));
}

// ---------------------------------------------------------------- up and down

struct UpDownCase {
  const char* name;
  const char* bet;
  std::vector<int> numbers;   // drawn 1..100 until one is not 50
  // An x stands for a wrong key and is followed by an L in the test.
  char guess;
  int32_t goldAfter;
  const char* shows;
};

// The player starts with 500, so a bet of 100 ends at 600 or 400. For {50, 50, 100} the two 50s
// are thrown back and 100 decides, which makes H right.
const UpDownCase kUpDownCases[] = {
    {"H is right above 50", "100", {51}, 'H', 600, "\"You win.. The number was 51!\""},
    {"L is wrong above 50", "100", {51}, 'l', 400, "\"YOU LOOSE!.. The number was 51!\""},
    {"L is right below 50", "100", {49}, 'L', 600, "The man grudgingly pays you the money"},
    {"H is wrong below 50", "100", {49}, 'h', 400, "scrapes your money off the table"},
    {"50 is drawn again", "100", {50, 50, 100}, 'H', 600, "The number was 100!"},
    {"1 is below 50", "500", {1}, 'L', 1000, "The number was 1!"},
    {"a game for nothing shows the win and pays nothing", "0", {75}, 'H', 500, "\"You win.."},
    {"keys other than H and L ask again", "100", {49}, 'x', 600, "You choose: "},
};

class UpDownTest : public ::testing::TestWithParam<UpDownCase> {};

TEST_P(UpDownTest, PaysTheRightGuess) {
  const UpDownCase& c = GetParam();
  std::string keys = std::string(c.bet) + "\r" + c.guess;
  if (c.guess == 'x') keys += "L";
  Town t(keys + " ");
  DiceScript s;
  for (int n : c.numbers) s.Expect(100, n - 1);
  t.v().draw = Scripted(s);
  UpAndDown(t.v());
  // Proves that each 50 was followed by another draw and that the game stopped at the first other
  // number.
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(t.Purse(Purse::Gold), c.goldAfter);
  EXPECT_TRUE(Shows(t.Text(), c.shows)) << t.Text();
}

INSTANTIATE_TEST_SUITE_P(Cellar, UpDownTest, ::testing::ValuesIn(kUpDownCases), CaseName);

// The numbers 51 to 100 are 50 wins for H, and 1 to 49 are 49 wins for L. Every game gets a fresh
// Town, so a bet of 10 always ends at 510 or 490.
TEST(UpAndDown, HWinsOnFiftyOfTheNinetyNineNumbersAndLOnFortyNine) {
  int wins[2] = {0, 0};
  for (int g = 0; g < 2; ++g) {
    for (int n = 1; n <= 100; ++n) {
      // A 50 would be drawn again, and the script holds just one step.
      if (n == 50) continue;
      Town t(std::string("10\r") + (g == 0 ? "H" : "L") + " ");
      DiceScript s;
      s.Expect(100, n - 1);
      t.v().draw = Scripted(s);
      UpAndDown(t.v());
      if (t.Purse(Purse::Gold) == 510) ++wins[g];
      else EXPECT_EQ(t.Purse(Purse::Gold), 490);
    }
  }
  EXPECT_EQ(wins[0], 50);
  EXPECT_EQ(wins[1], 49);
}

// A first 0 would start a game for nothing, but after the refused scribble the same 0 leaves the
// table.
TEST(UpAndDown, WithNoGoldAScribbleThenZeroLeavesWithNothingChanged) {
  Town t("abc\r0\r");
  t.SetPurseTo(Purse::Gold, 0);
  DiceScript s;
  t.v().draw = Scripted(s);
  UpAndDown(t.v());
  EXPECT_EQ(t.Purse(Purse::Gold), 0);
  // Scripted records a draw in asked before looking at the steps, so an empty list proves that
  // none was made.
  EXPECT_TRUE(s.asked.empty()) << "no number is drawn for a game not played";
  EXPECT_FALSE(Shows(t.Text(), "I have the number"));
}

// ---------------------------------------------------------------- the stairs

TEST(CellarAmbush, FourVisitsInFiveGoDownSafely) {
  // Random(5) answers 0..4, and 0 is the ambush, so 1 to 4 are the safe visits.
  for (int roll = 1; roll < 5; ++roll) {
    Town t;
    DiceScript s;
    s.Expect(5, roll);
    t.v().draw = Scripted(s);
    EXPECT_FALSE(CellarAmbush(t.v()));
    EXPECT_TRUE(s.Done());
    // A safe descent writes nothing and needs no key, as this Town has none.
    EXPECT_EQ(t.Text(), "");
  }
}

TEST(CellarAmbush, ARobberyEmptiesTheHandAndLeavesTheBuriedGold) {
  Town t("  ");
  t.SetPurseTo(Purse::Gold, 7000);
  t.SetPurseTo(Purse::BuriedGold, 9000);
  DiceScript s;
  // The first draw of 0 is the ambush; the second chooses between a robbery, 0, and the thug, 1.
  s.Expect(5, 0).Expect(2, 0);
  t.v().draw = Scripted(s);
  EXPECT_TRUE(CellarAmbush(t.v()));
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(t.Purse(Purse::Gold), 0);
  EXPECT_EQ(t.Purse(Purse::BuriedGold), 9000);
  const std::string text = t.Text();
  EXPECT_TRUE(Shows(text, "       \"Magpie\" you whisper to the large man.  He then turns and hollars\r\n"));
  EXPECT_TRUE(Shows(text, "       You have been Robbed!"));
  // Shows that the robbery does not pass through the fight.
  EXPECT_FALSE(Shows(text, "thug"));
}

struct ThugCase {
  const char* name;
  int skill;
  int defence;
  int thugHitPoints;   // 50..200
  int32_t goldAfter;
  const char* shows;
};

// Skill and defence of 2000 either way settle the fight whatever the blows roll. The purse is a
// draw of 0..900 on top of 100, so the scripted 500 makes 600, added to the 1000 in hand.
const ThugCase kThugCases[] = {
    {"beating the thug adds his purse", 2000, 2000, 50, 1000 + 600,
     "You are Victorious!  You find 600 gold pieces on the body."},
    {"losing to the thug leaves one hit point and no gold", -2000, -2000, 200, 0, "You have been Robbed!"},
};

class ThugTest : public ::testing::TestWithParam<ThugCase> {};

TEST_P(ThugTest, TheFightNeverKills) {
  const ThugCase& c = GetParam();
  // Plenty of blanks for the pauses of a fight whose number of blows is not fixed here.
  Town t(std::string(400, ' '));
  t.Set(Stat::Skill, c.skill);
  t.Set(Stat::Defence, c.defence);
  t.SetPurseTo(Purse::Gold, 1000);
  DiceScript s;
  // The stairs, the thug, then his hit points, attack, defence and purse.
  s.Expect(5, 0).Expect(2, 1).Expect(151, c.thugHitPoints - 50).Expect(71, 20).Expect(41, 10).Expect(901, 500);
  // Once the script is used up, each draw of Random(n) gets 49 % n, which is 49 for Random(100),
  // instead of failing the test.
  s.fallback = 49;   // the blows
  t.v().draw = Scripted(s);
  EXPECT_TRUE(CellarAmbush(t.v()));
  EXPECT_EQ(t.Purse(Purse::Gold), c.goldAfter);
  // Holds for both cases: even a lost fight leaves the player alive with a hit point and costs
  // gold only.
  EXPECT_GE(t.Stat(Stat::HitPoints), 1);
  EXPECT_EQ(t.Stat(Stat::IsDead), 0);
  const std::string text = t.Text();
  EXPECT_TRUE(Shows(text, "spin to face the thug.")) << text;
  EXPECT_TRUE(Shows(text, "       Encounter: THUG  Hitpoints: " + std::to_string(c.thugHitPoints)));
  EXPECT_TRUE(Shows(text, c.shows)) << text;
}

INSTANTIATE_TEST_SUITE_P(Cellar, ThugTest, ::testing::ValuesIn(kThugCases), CaseName);

// ---------------------------------------------------------------- the old man

TEST(IdentifyItem, TellsTheStatisticAndAmountWhileTheDaysStoriesLast) {
  Town t("   ");
  t.Set(Stat::IdentificationsLeft, 2);
  // The three values are the name, the bonus and the code of the statistic it raises; 33 is told
  // as the fort's maximum hit points.
  PutItemInSlot(t.v(), 2, {"`7Watch Spring      ", 100, 33});
  IdentifyItem(t.v(), 2);
  IdentifyItem(t.v(), 1);   // a new player's empty slot
  // The third request finds no stories left, so it is turned away and the count stays at 0 instead
  // of going below it.
  IdentifyItem(t.v(), 1);
  EXPECT_EQ(t.Stat(Stat::IdentificationsLeft), 0);
  const std::string text = t.Text();
  EXPECT_TRUE(Shows(text, "       This modifies your Maximum fort Hit points by 100\r\n")) << text;
  EXPECT_TRUE(Shows(text, "       This modifies your Hmmm.. Thats a good question.. NOTIFY SYSOP! "
                          "PLEASE NOTE ITEM NAME! by 0\r\n"));
  EXPECT_EQ(Occurrences(text, "The old man begins to recount"), 2);
  EXPECT_TRUE(Shows(text, "\"The last story wore me out...  Maybe tommorow."));
}

// Tries four of the known codes, then others below, between and beyond them. The answer for an
// unknown code is the text which the empty slot gave in the test above.
TEST(StatNameOf, NamesTheTwelveCodesAndAsksTheSysopAboutAnyOther) {
  EXPECT_EQ(StatNameOf(3), "Skill");
  EXPECT_EQ(StatNameOf(4), "Knowledge of the island");
  EXPECT_EQ(StatNameOf(28), "Maximum number of Ship Hit points");
  EXPECT_EQ(StatNameOf(67), "Number of Items I will Identify per day");
  for (int code : {0, 2, 36, 39, 81, -1})
    EXPECT_EQ(StatNameOf(code), "Hmmm.. Thats a good question.. NOTIFY SYSOP! PLEASE NOTE ITEM NAME!");
}

TEST(TradeWithOldMan, ListsHisSeventeenItemsPaddedAfterTheirColourCode) {
  Town t("N");
  TradeWithOldMan(t.v());
  const std::vector<std::string> lines = t.visit.Lines();
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  // Names fill 21 characters: Watch Spring is 12 and gets 9 blanks, Cracked Emerald is 15 and gets
  // 6.
  EXPECT_TRUE(has("        1: Watch Spring         "));
  EXPECT_TRUE(has("        0: Cracked Emerald      "));
  // The code inside the name counts in the 21 characters.
  EXPECT_TRUE(has("        B: Unused Match       "));
  EXPECT_TRUE(has("        G: Can Full of Screws   "));
  // Looking at the list and leaving with N does not use up the day's trade.
  EXPECT_EQ(t.Stat(Stat::OldManTradedToday), 0);
}

// The emerald's name is a blank, the two characters of the colour code, 15 letters and blanks, and
// padding up to 20. It adds 10 to Skill, so 70 becomes 80.
TEST(TradeWithOldMan, OneFreeSwapADayAndOnlyASwapUsesIt) {
  struct Case {
    const char* name;
    const char* keys;
    int tradedAfter;
    int skillAfter;
    const char* item1;
  } cases[] = {
      {"N chooses nothing", "N", 0, 70, "NOTHING"},
      {"declining the swap keeps the day's trade", "0F", 0, 70, "NOTHING"},
      {"the emerald's 21 characters are stored as 20", "0S", 1, 80, " `0Cracked Emerald  "},
      {"keys outside the table ask again", "XZ0s", 1, 80, " `0Cracked Emerald  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Town t(c.keys);
    const int32_t gold = t.Purse(Purse::Gold);
    TradeWithOldMan(t.v());
    EXPECT_EQ(t.Stat(Stat::OldManTradedToday), c.tradedAfter);
    EXPECT_EQ(t.Stat(Stat::Skill), c.skillAfter);
    EXPECT_EQ(TrimRight(t.Name(NameField::Item1)), TrimRight(c.item1));
    // Checked on the untrimmed name, because the comparison above ignores missing padding.
    EXPECT_EQ(t.Name(NameField::Item1).size(), 20u);
    EXPECT_EQ(t.Purse(Purse::Gold), gold) << "no gold changes hands";
  }
}

TEST(TradeWithOldMan, ADamagedSlotTouchesNoWordAndTheBonusSaturates) {
  // Slot 1 as a damaged record might hold it: a code naming no word.
  Town t("0S");
  t.Set(Stat::Item1Bonus, 500);
  // A swap first takes the old item's bonus away from the statistic its code names. Code 81 names
  // none, so the 500 must not be taken from anything.
  t.Set(Stat::Item1BonusField, 81);
  // The emerald's 10 would make 32770, which is more than a 16-bit word holds, so Skill stops at
  // 32767.
  t.Set(Stat::Skill, 32760);
  // A copy taken after the damage is set up. The one below is a reference, so it shows the record
  // after the trade.
  const PlayerStats before = SlotOf(t.v().roster, 1).stats;
  TradeWithOldMan(t.v());
  const PlayerStats& after = SlotOf(t.v().roster, 1).stats;
  // Goes through every word of the record, so a bonus written to a wrong place is found wherever
  // it lands; the four words skipped are those a trade may change.
  for (int word = 0; word < kStatCount; ++word) {
    const Stat field = static_cast<Stat>(word);
    if (field == Stat::Skill || field == Stat::Item1Bonus || field == Stat::Item1BonusField ||
        field == Stat::OldManTradedToday)
      continue;
    EXPECT_EQ(after[static_cast<size_t>(word)], before[static_cast<size_t>(word)]) << "word " << word;
  }
  EXPECT_EQ(t.Stat(Stat::Skill), 32767);
  EXPECT_EQ(t.Stat(Stat::Item1Bonus), 10);
  // The slot now carries the emerald's own code, 3 for Skill, so the damage is gone after the
  // swap.
  EXPECT_EQ(t.Stat(Stat::Item1BonusField), 3);
}

TEST(TradeWithOldMan, TheSecondTradeOfTheDayIsRefused) {
  // The first two keys are the trade and the blank is for the second visit, which offers no
  // choice.
  Town t("1S ");
  TradeWithOldMan(t.v());
  ASSERT_EQ(t.Stat(Stat::MaxFortification), 100);
  TradeWithOldMan(t.v());
  EXPECT_TRUE(Shows(t.Text(), "The old man seems uniterested in trading with you right now..."));
  EXPECT_EQ(t.Stat(Stat::MaxFortification), 100);
}

// ---------------------------------------------------------------- the fortune teller

TEST(BuyLuckyItem, ExactlyFiveHundredBuysOnceADay) {
  // The watch spring from the old man, then the holey sock into its slot.
  Town t("1S" " S" " ");
  t.SetPurseTo(Purse::Gold, 500);
  TradeWithOldMan(t.v());
  const int knowledge = t.Stat(Stat::Knowledge);
  ASSERT_EQ(t.Stat(Stat::MaxFortification), 100);
  DiceScript s;
  // One draw out of 15 chooses her item, and 7 is the Holey Sock.
  s.Expect(15, 7);
  t.v().draw = Scripted(s);
  BuyLuckyItem(t.v());
  EXPECT_EQ(t.Purse(Purse::Gold), 0);
  EXPECT_EQ(t.Stat(Stat::MagicTradedToday), 1);
  // The sock replaces the watch spring in the first slot, so the spring's 100 goes back to 0 while
  // the sock adds 100 to Knowledge.
  EXPECT_EQ(t.Stat(Stat::MaxFortification), 0);
  EXPECT_EQ(t.Stat(Stat::Knowledge), knowledge + 100);
  EXPECT_EQ(t.Name(NameField::Item1), "`%Holey Sock        ");
  EXPECT_TRUE(Shows(t.Text(), "       Holey Sock\r\n"));

  // With 5000 in hand, money cannot be the reason for the refusal; the day's purchase is.
  t.SetPurseTo(Purse::Gold, 5000);
  BuyLuckyItem(t.v());
  EXPECT_TRUE(Shows(t.Text(), "I have traded magic items with you today."));
  EXPECT_EQ(t.Purse(Purse::Gold), 5000);
}

// She is paid before the player sees the swap, so declining still costs 500 out of 800 and uses
// the day's sale. With 499 neither the gold nor the day's mark changes.
TEST(BuyLuckyItem, DecliningKeepsThePriceWithHerAndTooLittleGoldBuysNothing) {
  struct Case {
    const char* name;
    int32_t gold;
    const char* keys;
    int32_t goldAfter;
    int tradedAfter;
    const char* shows;
  } cases[] = {
      {"declining keeps the 500 with her", 800, " K", 300, 1,
       "       You decide to let the old woman keep her junk!"},
      {"499 is sent away", 499, "  ", 499, 0, "You dont have that kind of money.. LOSER.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Town t(c.keys);
    t.SetPurseTo(Purse::Gold, c.gold);
    DiceScript s;
    // Lets a draw happen without demanding one, because the two cases share this setup and the
    // second ends before any sale.
    s.fallback = 0;
    t.v().draw = Scripted(s);
    BuyLuckyItem(t.v());
    EXPECT_EQ(t.Purse(Purse::Gold), c.goldAfter);
    EXPECT_EQ(t.Stat(Stat::MagicTradedToday), c.tradedAfter);
    EXPECT_EQ(TrimRight(t.Name(NameField::Item1)), "NOTHING");
    EXPECT_TRUE(Shows(t.Text(), c.shows)) << t.Text();
  }
}

TEST(TellFortune, ThreeHundredForOneFortuneADay) {
  Town t(std::string(10, ' '));
  t.SetPurseTo(Purse::Gold, 599);
  DiceScript s;
  // A draw of 10 out of 15 picks the fortune quoted below. It is the one step in the script, so a
  // second fortune would fail on its draw.
  s.Expect(15, 10);
  t.v().draw = Scripted(s);
  TellFortune(t.v());
  EXPECT_EQ(t.Purse(Purse::Gold), 299);
  EXPECT_EQ(t.Stat(Stat::FortuneToldToday), 1);
  EXPECT_TRUE(Shows(t.Text(), "      Scratch \"FREE MY SOUL\" into the bartop upstairs. 3 times in a row.\r\n"
                              "      with a sharp knife or bad luck will soon be upon you.\r\n"));
  // The refusal for the day comes before the look at the gold: 299 would not pay for another
  // fortune, yet the text speaks of today.
  TellFortune(t.v());
  EXPECT_TRUE(Shows(t.Text(), "I have already given you your fortune today."));
  EXPECT_EQ(t.Purse(Purse::Gold), 299);

  t.Set(Stat::FortuneToldToday, 0);   // the next day, with 299 in hand
  TellFortune(t.v());
  EXPECT_TRUE(Shows(t.Text(), "You dont have that kind of money.. LOSER.."));
  EXPECT_EQ(t.Purse(Purse::Gold), 299);
  // Being sent away for want of gold leaves the fortune of the day still to be had.
  EXPECT_EQ(t.Stat(Stat::FortuneToldToday), 0);
}

// ---------------------------------------------------------------- the whole cellar

TEST(EnterCellar, TheFirstScreenThenTheLookAroundWithOnlyThePromptRepeated) {
  // The first blank answers the whisper, X is no key, v with its blank is the look at yourself,
  // and r leaves.
  Town t(" Xv r");
  DiceScript s;
  s.Expect(5, 3);
  t.v().draw = Scripted(s);
  EnterCellar(t.v());
  const std::string text = t.Text();
  EXPECT_EQ(Occurrences(text, "\"Magpie\" you whisper"), 1);
  EXPECT_EQ(Occurrences(text, "Turn on the Lights\""), 1);
  EXPECT_EQ(Occurrences(text, "       You look around the cellar for something else to do..."), 1);
  EXPECT_TRUE(Shows(text, "       Your blocking the stairs!\"\r\n\r\n"
                          "                          (G)amble\r\n"));
  // X is not a key: the prompt alone is written again.
  EXPECT_TRUE(Shows(text, "       You decide to: \r\n       You decide to: \r\n"));
  // The rows in their own colours.
  const auto runs = t.visit.Screen().runs;
  const std::vector<testsupport::ColourRun> gamble = {{15, "("}, {1, "G"}, {15, ")"}};
  // Searches for three neighbouring runs, as the brackets and the letter of the key differ in
  // colour and Decode splits them.
  auto row = std::search(runs.begin(), runs.end(), gamble.begin(), gamble.end());
  ASSERT_NE(row, runs.end());
  // The run after the three is read next, so it has to exist.
  ASSERT_LT(row + 3, runs.end());
  EXPECT_EQ(row[3].colour, 7);
  // Compares the beginning alone, since text of the same colour on the next row joins this run.
  EXPECT_EQ(row[3].text.rfind("amble\r\n", 0), 0u);
}

TEST(EnterCellar, RobbedOnTheStairsTheVisitEndsThere) {
  Town t("  ");
  DiceScript s;
  s.Expect(5, 0).Expect(2, 0);
  t.v().draw = Scripted(s);
  // The ambush ends the call before the cellar's first screen, so the script needs no step beyond
  // the two of the robbery.
  EnterCellar(t.v());
  EXPECT_EQ(t.Purse(Purse::Gold), 0);
  EXPECT_FALSE(Shows(t.Text(), "Turn on the Lights"));
}

TEST(EnterCellar, AWalkThroughEveryTableAndDealerThenRobbedTheNextTime) {
  // The keys and the dice script below follow one route, so a stop moved or added here needs its
  // draws at the same place there.
  std::string keys;
  keys += " ";                       // the whisper on the stairs
  keys += "GA" "P" "100\r" "    ";   // arm wrestling, won in three rounds
  keys += "A" "P" "200\r" "  ";      // and lost at once
  keys += "P" "W " "S" "50\r" "H "   // up and down: the rules, a win
          "S" "50\r" "H " "N";       // and a loss
  keys += "M";                       // away from the tables
  // H uses the single story allowed for the day, and 5S puts the monocle into the first slot.
  keys += "O" "H " "T" "5S" "R";     // the old man: a story, a swap
  // D buys the rabbit's foot and T puts it into the second slot; the next D is refused. W is the
  // fortune, the second W is refused too, and N leaves.
  keys += "F" "D " "T" "D " "W  " " " "W " "N";   // the fortune teller
  keys += "B" "B" "1S" "C" "6T";     // a trinket and a garment
  keys += "L" "B" "3Y " "S" "Y " "R" "R";   // a weapon bought and sold back
  keys += "V" " ";                   // a look at yourself
  keys += "R";
  Town t(keys);
  t.SetPurseTo(Purse::Gold, 50000);
  DiceScript s;
  s.Expect(5, 2);                                                   // down safely
  s.Expect(100, 9).Expect(100, 19).Expect(100, 9).Expect(100, 19).Expect(100, 9).Expect(100, 19);
  // The man's 100 wins at once, but the player's roll of the round is drawn all the same and needs
  // its step.
  s.Expect(100, 99).Expect(100, 0);                                 // a sudden loss
  s.Expect(100, 79);                                                // 80: H wins
  s.Expect(100, 9);                                                 // 10: H loses
  // The lucky item is drawn before the fortune, as D comes before W in the keys.
  s.Expect(15, 0);                                                  // the rabbit's foot
  s.Expect(15, 4);                                                  // fortune 5
  t.v().draw = Scripted(s);
  t.Set(Stat::IdentificationsLeft, 1);
  const int knowledge = t.Stat(Stat::Knowledge);
  const int skill = t.Stat(Stat::Skill);

  EnterCellar(t.v());
  EXPECT_TRUE(s.Done());

  // Adds up stop by stop, so that a wrong total can be traced to one of them; the result is 28400.
  int32_t gold = 50000;
  gold += 100 - 200;            // arm wrestling
  gold += 50 - 50;              // up and down
  gold -= 500 + 300;            // the fortune teller
  gold -= 300 + 400;            // the chalice and the brown belt
  gold -= 40000;                // the num-chucks
  gold += 20000;                // sold back as the musket of the town's table
  EXPECT_EQ(t.Purse(Purse::Gold), gold);
  // The old man's monocle went into slot 1, the lucky rabbit's foot into
  // slot 2, then the chalice into slot 1 and the brown belt into slot 2.
  EXPECT_EQ(t.Name(NameField::Item1), "`$Gold Chalice      ");
  EXPECT_EQ(t.Name(NameField::Item2), "`6Brown Belt        ");
  // Chalice and belt lie in different slots here, so both bonuses count, unlike the belt over the
  // chalice in one slot.
  EXPECT_EQ(t.Stat(Stat::Knowledge), knowledge + 50 + 300);
  EXPECT_EQ(t.Stat(Stat::ShipEncountersMax), 10);
  EXPECT_EQ(t.Stat(Stat::JungleFightsMax), 10);
  // The num-chucks' bonus left with their sale.
  EXPECT_EQ(t.Stat(Stat::Skill), skill);
  EXPECT_EQ(t.Stat(Stat::WeaponIndex), 1);
  EXPECT_EQ(t.Stat(Stat::OldManTradedToday), 1);
  EXPECT_EQ(t.Stat(Stat::MagicTradedToday), 1);
  EXPECT_EQ(t.Stat(Stat::FortuneToldToday), 1);
  EXPECT_EQ(t.Stat(Stat::IdentificationsLeft), 0);
  const std::string text = t.Text();
  EXPECT_TRUE(Shows(text, "I have traded magic items with you today."));
  EXPECT_TRUE(Shows(text, "I have already given you your fortune today."));
  EXPECT_TRUE(Shows(text, "      You will soon find a powerful item.  Use it wisely"));
  EXPECT_TRUE(Shows(text, "Sell Num-Chucks" + std::string(9, ' ') + "for $20000? [y,N] :"));
  // Once after each return to the cellar: from the tables, the old man, the fortune teller, the
  // market and the look at yourself. The final R leaves without another.
  EXPECT_EQ(Occurrences(text, "You look around the cellar for something else to do..."), 5);

  // The next time down the stairs the player is robbed; the items stay.
  t.ClearOutput();
  t.Type("  ");
  // The visit still draws from this same script, which Done showed to be empty, so new steps are
  // simply added.
  s.Expect(5, 0).Expect(2, 0);
  EnterCellar(t.v());
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(t.Purse(Purse::Gold), 0);
  EXPECT_EQ(t.Name(NameField::Item1), "`$Gold Chalice      ");
  EXPECT_TRUE(Shows(t.Text(), "You have been Robbed!"));
}

}  // namespace
