// Sharky's promotions, the training area and the town hall.
#include <gtest/gtest.h>

#include "tests/town/town_fixture.h"

namespace {

using towntest::Occurrences;
using towntest::PrintTo;
using towntest::Town;

constexpr const char* kRefusal = "Im sorry, The islanders Dont feel you have acomplished enough";

struct BoundaryCase {
  const char* name;
  int level;
  int32_t experience;
  int levelAfter;
  const char* shows;
};

// Keys: the final pause; a promotion to Ship Master first meets the claim
// (its pause, then D).
const BoundaryCase kBoundaries[] = {
    {"9999 experience is one short of Cabin Boy", 1, 9999, 1, kRefusal},
    {"10000 experience makes a Land Lubber a Cabin Boy", 1, 10000, 2, "You the title of..... Cabin Boy"},
    {"59999 experience keeps a Mate a Mate", 5, 59999, 5, kRefusal},
    {"60000 experience makes a Mate a Ship Master", 5, 60000, 6, "You the title of..... Ship Master"},
    {"139999 experience keeps a Swashbuckler", 9, 139999, 9, kRefusal},
    {"140000 experience makes a Captain", 9, 140000, 10, "You the title of..... Captain"},
    {"a Captain is refused whatever the experience", 10, 2000000, 10,
     "There is no greater status offered than the one you posses!"},
};

class PromotionBoundary : public ::testing::TestWithParam<BoundaryCase> {};

// Each threshold belongs to the higher level: 59999 keeps a Mate and 60000 makes a Ship Master.
// The pairs one point apart would show a comparison that is off by one in either direction.
TEST_P(PromotionBoundary, GrantsExactlyAtTheThreshold) {
  const BoundaryCase& c = GetParam();
  Town t;
  t.Set(Stat::Level, c.level);
  // A Ship Master or better here has already answered the claim.
  if (c.level >= 6) t.Set(kIslandClaimDeclined, 1);
  t.SetPurseTo(Purse::Experience, c.experience);
  t.Type(c.levelAfter == 6 ? " D " : " ");
  DiceScript none;
  t.v().draw = Scripted(none);
  StatusChange(t.v());
  const std::string text = t.Text();
  EXPECT_EQ(t.Stat(Stat::Level), c.levelAfter);
  EXPECT_NE(text.find(c.shows), std::string::npos) << text;
  if (c.level == 10) {
    EXPECT_NE(text.find(kRefusal), std::string::npos);
  }
  // A refusal may leave no trace: neither the congratulation on the screen nor an entry in the
  // news.
  if (c.levelAfter == c.level) {
    EXPECT_EQ(text.find("You have done well"), std::string::npos);
    EXPECT_TRUE(t.News().empty());
  }
  // The island claim belongs to the step from 5 to 6 alone. Comparing two truth values makes the
  // line fail when the claim is missing there and also when it turns up in another row.
  EXPECT_EQ(text.find("CLAIM ISLAND") != std::string::npos, c.levelAfter == 6 && c.level == 5);
}

INSTANTIATE_TEST_SUITE_P(Sharky, PromotionBoundary, ::testing::ValuesIn(kBoundaries),
                         towntest::CaseName);

// What each new level adds beyond the fixed 5 Skill, 3 Defence and 30 hit
// points.
struct GainCase {
  int newLevel;
  const char* title;
  int cavern, jungle, sea, mail, identify;
};
// The numbers are additions, not totals. Level 6 adds one of each kind; mail requests come with
// every third level (3, 6 and 9) and the identification with 6 alone. Cavern fights pause at 4 and
// 5, where jungle fights begin, and from 6 on both grow together with the sea battles.
const GainCase kGains[] = {
    {2, "Cabin Boy", 1, 0, 0, 0, 0},    {3, "Swabbie", 1, 0, 0, 1, 0},
    {4, "Cannoniere", 0, 1, 0, 0, 0},   {5, "Mate", 0, 1, 0, 0, 0},
    {6, "Ship Master", 1, 1, 1, 1, 1},  {7, "Lieutenant", 1, 1, 1, 0, 0},
    {8, "Journeyman", 1, 1, 1, 0, 0},   {9, "Swashbuckler", 1, 1, 1, 1, 0},
    {10, "Captain", 1, 1, 1, 0, 0},
};

// GainCase has no name field to print, so a failure is labelled by its level. Google Test finds
// this overload because it stands in the same namespace as the type.
void PrintTo(const GainCase& c, std::ostream* os) { *os << "level " << c.newLevel; }

class PromotionGains : public ::testing::TestWithParam<GainCase> {};

TEST_P(PromotionGains, AddsTheNewLevelsAllowancesAndGoesIntoTheNews) {
  const GainCase& c = GetParam();
  Town t;
  t.Set(Stat::Level, c.newLevel - 1);
  t.SetPurseTo(Purse::Experience, ExperienceForLevel(c.newLevel));
  // A Ship Master before this request has already answered the claim.
  if (c.newLevel > 6) t.Set(kIslandClaimDeclined, 1);
  t.Type(c.newLevel == 6 ? " D " : " ");
  // A copy taken after the setup and before the call; word then gives the difference to it, which
  // keeps the checks independent of the numbers a new player starts with.
  const PlayerStats before = SlotOf(t.v().roster, 1).stats;
  auto word = [&](Stat s) { return t.Stat(s) - before[static_cast<size_t>(s)]; };
  DiceScript none;
  t.v().draw = Scripted(none);
  StatusChange(t.v());

  EXPECT_EQ(t.Stat(Stat::Level), c.newLevel);
  EXPECT_EQ(t.Name(NameField::Title), PaddedName(c.title));
  EXPECT_EQ(word(Stat::Skill), 5);
  EXPECT_EQ(word(Stat::Defence), 3);
  EXPECT_EQ(word(Stat::HitPoints), 30);
  EXPECT_EQ(word(Stat::MaxHitPoints), 30);
  EXPECT_EQ(word(Stat::CavernFightsMax), c.cavern);
  EXPECT_EQ(word(Stat::JungleFightsMax), c.jungle);
  EXPECT_EQ(word(Stat::ShipEncountersMax), c.sea);
  EXPECT_EQ(word(Stat::MailRequestsPerDay), c.mail);
  EXPECT_EQ(word(Stat::IdentificationsPerDay), c.identify);
  // Nothing else among the daily allowances moves.
  EXPECT_EQ(word(Stat::PlayerFightsMax), 0);
  // Only the maximum rises; what is left for today stays, even in the rows where the jungle
  // maximum goes up by one.
  EXPECT_EQ(word(Stat::JungleFightsLeft), 0);
  EXPECT_EQ(t.v().creatures.level, c.newLevel);

  const std::string text = t.Text();
  // An allowance that grew by 1 is announced once and one that did not grow is not mentioned, so
  // the number of lines equals the number added.
  EXPECT_EQ(Occurrences(text, "Cavern Fights per day"), c.cavern);
  EXPECT_EQ(Occurrences(text, "Jungle Fights per day"), c.jungle);
  EXPECT_EQ(Occurrences(text, "Sea Battle per day"), c.sea);
  EXPECT_EQ(Occurrences(text, "Special Mail request per day"), c.mail);
  EXPECT_EQ(Occurrences(text, "Item Identification per day"), c.identify);

  const std::vector<std::string> news = t.News();
  ASSERT_FALSE(news.empty());
  EXPECT_EQ(news.back(), std::string("`%`%Anne`2 has received the title of `%") + c.title);
}

INSTANTIATE_TEST_SUITE_P(Sharky, PromotionGains, ::testing::ValuesIn(kGains),
                         [](const auto& p) { return "Level" + std::to_string(p.param.newLevel); });

TEST(Promotion, FortyFiveThousandClimbsOneLevelPerRequestToMate) {
  Town t("    ");
  // 45000 is enough for level 5 and short of the 60000 for level 6. The loop makes four requests
  // and each may climb only one level, though the experience would cover all four from the start.
  t.SetPurseTo(Purse::Experience, 45000);
  DiceScript none;
  for (int level = 2; level <= 5; ++level) {
    t.v().draw = Scripted(none);
    StatusChange(t.v());
    EXPECT_EQ(t.Stat(Stat::Level), level);
  }
  EXPECT_EQ(t.Name(NameField::Title), PaddedName("Mate"));
  t.ClearOutput();
  t.Type(" ");
  t.v().draw = Scripted(none);
  StatusChange(t.v());
  EXPECT_EQ(t.Stat(Stat::Level), 5);
  EXPECT_NE(t.Text().find(kRefusal), std::string::npos);
  // Four promotions at 5 Skill each on top of the starting 70 make 90; the refused request adds
  // nothing.
  EXPECT_EQ(t.Stat(Stat::Skill), 70 + 4 * 5);
  EXPECT_EQ(Occurrences(t.Text(), "has received"), 0);
}

// ---------------------------------------------------------------- training

struct TrainingCase {
  const char* name;
  std::vector<int> dice;   // Random(3) draws
  int skillGain;
  const char* shows;
};
// In these rows a first draw of 0 finds nobody and ends the search. Otherwise a second draw rates
// the opponent: 0 and 1 teach 1 point, 2 teaches 2. So {2, 1} gives 70 + 1 = 71 and {1, 2} gives
// 72.
const std::vector<TrainingCase> kTraining = {
    {"nobody to spar with", {0}, 0, "You can not seem to find anyone who is willing to spar with you."},
    {"a poor opponent teaches 1", {1, 0}, 1, "A child could probably beat"},
    {"a poor opponent teaches 1 also on the second roll's 2", {2, 1}, 1, "is not very skilled."},
    {"a skilled opponent teaches 2", {1, 2}, 2, "You realize that your opponent is quite skilled."},
};

class Training : public ::testing::TestWithParam<TrainingCase> {};

TEST_P(Training, OnceADayWhateverTheFirstTryBrought) {
  const TrainingCase& c = GetParam();
  Town t("T   ");
  DiceScript dice;
  for (int d : c.dice) dice.Expect(3, d);
  t.v().draw = Scripted(dice);
  GuildTraining(t.v());
  EXPECT_TRUE(dice.Done());
  EXPECT_EQ(t.Stat(Stat::Skill), 70 + c.skillGain);
  EXPECT_EQ(t.Stat(Stat::TrainedToday), 1);
  EXPECT_NE(t.Text().find(c.shows), std::string::npos) << t.Text();

  t.ClearOutput();
  t.Type(" ");
  DiceScript none;
  t.v().draw = Scripted(none);
  GuildTraining(t.v());
  // The whole output is compared, not searched, so nothing else, such as a menu, may appear on the
  // second try. The day is used up even in the row where nobody was found.
  EXPECT_EQ(t.Text(), "       No one seems willing to train with you now.\r\n");
  EXPECT_EQ(t.Stat(Stat::Skill), 70 + c.skillGain);
}

INSTANTIATE_TEST_SUITE_P(Guilds, Training, ::testing::ValuesIn(kTraining),
                         towntest::CaseName);

TEST(TrainingTest, LeavingTheAreaDoesNotUseUpTheDay) {
  Town t("R");
  DiceScript none;
  t.v().draw = Scripted(none);
  GuildTraining(t.v());
  EXPECT_EQ(t.Stat(Stat::TrainedToday), 0);
}

// ---------------------------------------------------------------- the town hall

TEST(TownHallTest, AnIndecentProposalThrowsThePlayerOutForTheDay) {
  Town t("I ");
  TalkToIris(t.v());
  EXPECT_EQ(t.Stat(Stat::ThrownOutOfTownHall), 1);
  EXPECT_NE(t.Text().find("bodily throw you into the street."), std::string::npos);

  t.ClearOutput();
  t.Type(" ");
  // The typed key is a space, yet the menu answers R, the key for leaving, without asking for a
  // choice. A caller that acts on the key then ends the stay as if the player had left.
  EXPECT_EQ(TownHallMenu(t.v()), 'R');
  EXPECT_NE(t.Text().find("Iris is still mad at you.  Maybe you should come back tommorow."),
            std::string::npos);
  EXPECT_EQ(t.Text().find("You decide to"), std::string::npos);
}

TEST(TownHallTest, TheVisitEndsAsSoonAsThePlayerIsThrownOut) {
  // G, then the proposal: no further key is read (one more read would end
  // the visit as a dropped line).
  Town t("GI ");
  TownHall(t.v());
  EXPECT_EQ(t.Stat(Stat::ThrownOutOfTownHall), 1);
}

struct IrisCase {
  const char* name;
  const char* keys;
  std::vector<DiceScript::Step> dice;
  bool thrownOut;
  int32_t goldGain;
  const char* shows;
};
// The first draw decides: 0 is caught, and both the plunder (out of 2) and the look into the files
// (out of 3) then throw the player out. After a lucky plunder the second draw, out of 1000, plus 1
// is the gold, so 499 gives 500 and 0 still gives 1, together 501. In the first row W ends the
// dialogue after two plunders.
const std::vector<IrisCase> kIris = {
    {"a lucky plunder stays in the town hall and may be repeated", "P P W",
     {{2, 1}, {1000, 499}, {2, 1}, {1000, 0}}, false, 501, "You find 500 gold pieces in her purse"},
    {"a caught plunderer is thrown out", "P ", {{2, 0}}, true, 0, "get out of my purse!"},
    {"a caught spy is thrown out", "T ", {{3, 0}}, true, 0, "get out of my files!"},
    {"waiting for Iris changes nothing", "W", {}, false, 0, "Iris leaves the office."},
    {"an unknown name is not found and the dialogue goes on", "TZED\r  W", {{3, 1}}, false, 0,
     "You can not seem to locate that player in the file"},
};

class IrisAwayTest : public ::testing::TestWithParam<IrisCase> {};

TEST_P(IrisAwayTest, RiskAndReward) {
  const IrisCase& c = GetParam();
  Town t(c.keys);
  t.SetPurseTo(Purse::Gold, 100);
  DiceScript dice;
  for (auto s : c.dice) dice.Expect(s.n, s.value);
  t.v().draw = Scripted(dice);
  IrisAway(t.v());
  EXPECT_TRUE(dice.Done());
  EXPECT_EQ(t.Stat(Stat::ThrownOutOfTownHall), c.thrownOut ? 1 : 0);
  EXPECT_EQ(t.Purse(Purse::Gold), 100 + c.goldGain);
  EXPECT_NE(t.Text().find(c.shows), std::string::npos) << t.Text();
}

INSTANTIATE_TEST_SUITE_P(TownHall, IrisAwayTest, ::testing::ValuesIn(kIris),
                         towntest::CaseName);

TEST(TownHallTest, ThePeekFindsAPlayerByInitialAndShowsTheRecord) {
  // "bl" upper-cased matches no stored handle exactly, so the handles with
  // the initial B are offered in turn: the first declined, the second taken.
  Town t("Tbl\rnY W");
  // The order of adding matters: Bob comes before Bess and is the one that n declines. Y then
  // takes Bess, whose level and experience are set so that her record can be told from his.
  t.AddOther("Bob", "`4Blackbeard");
  int bess = t.AddOther("Bess", "Bloody Bess");
  SetStat(t.v().roster, bess, Stat::Level, 7);
  SetPurse(t.v().roster, bess, Purse::Experience, 81234);
  DiceScript dice;
  dice.Expect(3, 2);
  t.v().draw = Scripted(dice);
  IrisAway(t.v());
  const std::string text = t.Text();
  EXPECT_NE(text.find("Enter NAME to look for: bl"), std::string::npos) << text;
  EXPECT_NE(text.find("You mean : Blackbeard"), std::string::npos) << text;
  EXPECT_NE(text.find("You locate the player record for:"), std::string::npos);
  EXPECT_NE(text.find("       Level         : 7"), std::string::npos);
  EXPECT_NE(text.find("       Experience    : 81234"), std::string::npos);
  EXPECT_NE(text.find("       Sailing Under : " + PaddedName("Spain") + " Flag"), std::string::npos);
  EXPECT_NE(text.find("       Skill         : 70"), std::string::npos);
  EXPECT_EQ(t.Stat(Stat::ThrownOutOfTownHall), 0);
}

// ---------------------------------------------------------------- Ask Sharky

TEST(AskSharkyTest, TheSocialPositionsTableSpellsTheFourthTitleAsTheHelpDoes) {
  Town t("W ");
  EXPECT_EQ(AskSharky(t.v()), 'W');
  const std::string text = t.Text();
  EXPECT_NE(text.find("       1    Land Lubber       000000 - 009999 "), std::string::npos) << text;
  // This table spells the title without the final e that the promotion to level 4 writes into the
  // record, Cannoniere. The two texts are checked separately, and changing one to match the other
  // breaks one of the tests.
  EXPECT_NE(text.find("       4    Cannonier         030000 - 039999 "), std::string::npos);
  EXPECT_NE(text.find("       10   Captain           140000 - xxxxxx "), std::string::npos);
}

TEST(AskSharkyTest, TheBlackIslandTopicCreatesTheRulersFileWhenMissing) {
  Town t("B B ");
  EXPECT_EQ(AskSharky(t.v()), 'B');
  EXPECT_EQ(t.dir.Read("Black.txt"), "`7Captain Death.\r\n") << "the Black Island's own first ruler";
  EXPECT_NE(t.Text().find("held by\r\n       Captain Death.  Many a captain"), std::string::npos) << t.Text();
}

// The ruler is the first line up to its last full stop: a conqueror is
// stored as "name.", and Sharky's own sentence supplies the full stop.
TEST(AskSharkyTest, TheBlackIslandTopicNamesTheRulerUpToTheLastFullStop) {
  struct Case {
    const char* file;
    const char* shown;
  };
  // Without a full stop the whole first line is the name, and later lines are ignored. Cutting at
  // the last stop rather than the first keeps Dr. Who whole, where the first would leave only Dr;
  // the text after Rook's stop is dropped.
  const Case cases[] = {
      {"`%Long John\r\nmore\r\n", "held by\r\n       Long John.  Many a captain"},
      {"`7Captain Death.\r\n", "held by\r\n       Captain Death.  Many a captain"},
      {"`4Rook. Fortress of the Black Isle\r\n", "held by\r\n       Rook.  Many a captain"},
      {"`2Dr. Who.\r\n", "held by\r\n       Dr. Who.  Many a captain"},
  };
  for (const Case& c : cases) {
    Town t("B ");
    t.dir.Write("Black.txt", c.file);
    EXPECT_EQ(AskSharky(t.v()), 'B');
    EXPECT_NE(t.Text().find(c.shown), std::string::npos) << c.file << "\n" << t.Text();
  }
}

TEST(AskSharkyTest, TheCombatTopicHasThreePagesAndROrAnUnknownKeyReturnsAtOnce) {
  // S and its three waits, one for each page, then R and X for the two further calls. Had the call
  // for R waited for a key, it would have swallowed the X, and the last check would fail.
  Town t("S   RX");
  EXPECT_EQ(AskSharky(t.v()), 'S');
  EXPECT_EQ(Occurrences(t.Text(), "Gullwrack: SHARKY\r\n"), 3);
  EXPECT_NE(t.Text().find("TOTAL HIT NUMBER:= YOUR ROLL + YOUR SKILL - OPPONENTS DEFENSE"),
            std::string::npos);
  EXPECT_EQ(AskSharky(t.v()), 'R');
  EXPECT_EQ(AskSharky(t.v()), 'X');
}

}  // namespace

namespace {

TEST(TownHallTest, AnOfficialNameChangeGoesThroughTheHandleEntryForTheCaller) {
  Town t("ABlue Bart\rYR");
  // A second player, whose handle with its colour code must come through unchanged: only record 1,
  // the caller's, is renamed.
  t.AddOther("Bob", "`4Blackbeard");
  TownHall(t.v());
  EXPECT_EQ(GetName(t.v().roster, 1, NameField::Handle), PaddedName("Blue Bart"));
  EXPECT_EQ(GetName(t.v().roster, 2, NameField::Handle), PaddedName("`4Blackbeard"));
}

}  // namespace

// teskcfg's player editor sets a level's title from shared/'s table: the
// same titles the town hall grants.
TEST(Promotion, TheEditorsTitlesAreTheTownHallsOwn) {
  // 0 and 11 lie just outside the ten levels, so the two functions also have to agree on what they
  // return beyond either end.
  for (int level = 0; level <= 11; ++level) EXPECT_EQ(LevelTitle(level), TitleOfLevel(level)) << level;
}
