// The status screen and the player list, row for row, and the lookup of a
// player by handle.
#include <gmock/gmock.h>

#include "tests/visit/visit_fixture.h"

namespace {

using testing::HasSubstr;
using visittest::VisitRig;

// The rows are compared as plain decoded text, so this test fixes wording and columns only;
// colours have their own test below.
TEST(ViewStats, ANewPlayersRecordRowForRow) {
  VisitRig rig("x");
  rig.AddPlayer("Ann", "Bonny", "`4Ann`2ie");
  // The record names armour, weapon and ship from these tables, so they are loaded before the
  // screen is drawn.
  rig.v().equipment = DefaultEquipmentTables();
  // The fort and location rows below show a tenth of what is set here: 300 appears as 30, and
  // 123456789 as 12345679, which is 12345678.9 rounded.
  SetStat(rig.v(), Stat::Fortification, 300);
  SetStat(rig.v(), Stat::MaxFortification, 300);
  SetPurse(rig.v(), Purse::IslandLocation, 123456789);
  ViewStats(rig.v());
  std::vector<std::string> lines = rig.Lines();
  // The defence is taken from the table's entry 0 instead of being written out, so a change to the
  // default tables doesn't break this row.
  std::string fortDefence = PadNumber(Fort(rig.v().equipment, 0).fortDefence, 20);
  // The handle's two codes take four characters and PadName gives them back
  // as blanks, so the next label starts in the same column as below.
  const std::vector<std::string> expected = {
      "",
      "       Gullwrack: VIEW STATS",
      DividerText("=+"),
      "       NAME       : Annie" + std::string(15, ' ') + "       LEVEL            : 1",
      "       FLAG       : ENGLISH             "  "       EXPERIENCE       : 2",
      "       STATUS     : Land Lubber         "  "       HIT POINTS       : 60 OF 60",
      "       ITEM 1     : NOTHING             "  "       HAND MONEY       : 100",
      "       ITEM 2     : NOTHING             "  "       BURRIED MONEY    : 0",
      "       ARMOR      : Clothing            "  "       DEFENCE          : 10",
      "       WEAPON     : Dagger              "  "       SKILL            : 70",
      "       SHIP       : Pinnace             "  "       HULL POINTS      : 40 OF 40",
      std::string(40, ' ') +                      "       HOLD SPACE       : 10",
      "       CARGO      :                     " "       FOOD STUFF       : 0",
      std::string(40, ' ') +                      "       DRY GOODS        : 0",
      "       KNOWLEDGE  : 200                 "  "       LIVESTOCK        : 0",
      "       ISLAND NAME: NONE                "  "       JUNGLE FIGHTS    : 20 OF 10",
      "       ISL.TERRAIN: NONE                "  "       CAVERN FIGHTS    : 10 OF 10",
      "       INHABITANCE: NONE                "  "       SHIP ENCOUNTERS  : 10 OF 10",
      "       DIMENSIONS : 0  X 0 " + std::string(20, ' ') + "PLAYER FIGHTS    : 3  OF 3 ",
      "       FORT TYPE  : NONE                "  "       LOCATION         : 12345679",
      "       FORT DEF.  : " + fortDefence +      "       FORTIFICATION    : 30 OF 30",
  };
  // This check is fatal because the loop would otherwise read past the end of a shorter screen.
  // Further lines after the expected ones are allowed.
  ASSERT_GE(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "row " << i;
}

TEST(ViewStats, LabelsAreBlueValuesWhiteAndTheHandleKeepsItsColours) {
  VisitRig rig("x");
  rig.AddPlayer("Ann", "Bonny", "`4Red");
  rig.v().equipment = DefaultEquipmentTables();
  ViewStats(rig.v());
  rig.door->Flush();
  auto runs = consoletest::Decode(rig.line->output()).runs;
  // Gives the colour of the first run that holds the text. A text split between two runs is not
  // found and yields -1, which no expectation below accepts, so a change of colour inside a label
  // fails too.
  auto colourOf = [&](const std::string& text) {
    for (const auto& run : runs)
      if (run.text.find(text) != std::string::npos) return run.colour;
    return -1;
  };
  EXPECT_EQ(colourOf("NAME       : "), 9);
  EXPECT_EQ(colourOf("Red"), 4);
  EXPECT_EQ(colourOf("LEVEL"), 9);
  EXPECT_EQ(colourOf("Land Lubber"), 15);
  EXPECT_EQ(colourOf(" OF "), 9);
}

// The sort runs upwards and is not stable. From ABCDE, B (100) changes places with A, giving
// BACDE; then D (100) changes places with A, giving BDCAE. C thus ends before A although both have
// 500, whereas a stable sort would give BDACE.
TEST(SortByExperience, EqualExperienceKeepsTheSortsOrder) {
  std::vector<RankedPlayer> players = {{500, 1, "A"}, {100, 1, "B"}, {500, 1, "C"}, {100, 1, "D"}, {900, 2, "E"}};
  SortByExperience(players);
  std::string order;
  for (const auto& p : players) order += p.handle;
  // The selection sort swaps B to the front, then D past C and A.
  EXPECT_EQ(order, "BDCAE");
}

TEST(ListPlayers, RowsAreRankedAndCodedHandlesKeepTheirColumns) {
  VisitRig rig("x");
  rig.AddPlayer("Ann", "Bonny", "Plain");
  rig.AddPlayer("Mary", "Read", "`4Co`2ded");
  // Mary is added second but has 1234 experience against Ann's 2, so she must be listed first.
  SetPurse(rig.v().roster, 2, Purse::Experience, 1234);
  SetStat(rig.v().roster, 2, Stat::Gender, 1);
  // A level of two digits beside one of a single digit shows that the later columns don't shift
  // with the number's length.
  SetStat(rig.v().roster, 2, Stat::Level, 10);
  SetStat(rig.v().roster, 1, Stat::IsDead, 1);
  ListPlayers(rig.v(), 2);
  std::vector<std::string> lines = rig.Lines();
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[1], "       Gullwrack: LIST PLAYERS");
  EXPECT_EQ(lines[3], "       The following people are also here exploring the island: ");
  EXPECT_EQ(lines[5], "       NAME:                    LEVEL:     EXPERIENCE:        STATUS: ");
  // Name 20 columns, then 7 blanks, level 3, 8 blanks, experience 8, 9 blanks.
  EXPECT_EQ(lines[6], "     F Coded" + std::string(15, ' ') + "       10 " + std::string(8, ' ') + "1234    " +
                          std::string(9, ' ') + "ALIVE");
  EXPECT_EQ(lines[7], "     M Plain" + std::string(15, ' ') + "       1  " + std::string(8, ' ') + "2       " +
                          std::string(9, ' ') + "DEAD");
}

TEST(ListPlayers, FortyFivePlayersComeTwentyToAPage) {
  VisitRig rig("xxx");
  for (int i = 1; i <= 45; ++i) rig.AddPlayer("P" + std::to_string(i), "Crew", "Hand" + std::to_string(i));
  ListPlayers(rig.v(), 45);
  // Header lines (7 with the blank first line), then 20, 20 and 5 rows,
  // a key after each page.
  ASSERT_EQ(rig.line->readsAtLine.size(), 3u);
  // The counts run on from page to page: 26, 46 and 51 lines. The heading is therefore printed
  // once, not again on each page, and the short last page waits for a key as well.
  EXPECT_EQ(rig.line->readsAtLine[0], 6u + 20u);
  EXPECT_EQ(rig.line->readsAtLine[1], 6u + 40u);
  EXPECT_EQ(rig.line->readsAtLine[2], 6u + 45u);
}

// An empty list must not return at once, or the heading could vanish before it is read. The single
// key is awaited straight after the six heading lines.
TEST(ListPlayers, NoPlayersShowsTheHeadingAndWaits) {
  VisitRig rig("x");
  ListPlayers(rig.v(), 0);
  ASSERT_EQ(rig.line->readsAtLine.size(), 1u);
  EXPECT_EQ(rig.line->readsAtLine[0], 6u);
}

// The expected value is a slot number counted from 1, and nullopt means that nobody was chosen.
struct LookupCase {
  const char* name;
  std::string keys;
  std::optional<int> expected;
};

class FindPlayerByHandleTest : public testing::TestWithParam<LookupCase> {};

// Annie, Mark and Mad Jack take slots 1, 2 and 3 in the order they are added, and the expected
// numbers rely on that order.
TEST_P(FindPlayerByHandleTest, Finds) {
  VisitRig rig(GetParam().keys);
  rig.AddPlayer("Ann", "Bonny", "Annie");
  rig.AddPlayer("Mary", "Read", "`4Mark");
  rig.AddPlayer("Jack", "Rackham", "Mad Jack");
  EXPECT_EQ(FindPlayerByHandle(rig.v(), 3), GetParam().expected);
}

// Candidates are offered in slot order. For "m\rnY", Mark in slot 2 is offered first and refused
// with n, then Mad Jack in slot 3 is accepted. The full handle, typed with its padding blanks,
// needs no Y. When nobody is chosen, the final x answers the closing message.
INSTANTIATE_TEST_SUITE_P(
    Lookup, FindPlayerByHandleTest,
    testing::Values(LookupCase{"AHandleTypedInFullIsFoundAtOnce", "Annie               \r", 1},
                    LookupCase{"TheInitialOffersEachCandidateInTurn", "m\rnY", 3},
                    LookupCase{"AColourCodeBeforeTheInitialIsSkipped", "M\ry", 2},
                    LookupCase{"RefusingEveryCandidateFindsNobody", "m\rnnx", std::nullopt},
                    LookupCase{"NoCandidateFindsNobody", "Zed\rx", std::nullopt}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A count of 0 leaves no candidate to offer, so the failure message must appear without any "You
// mean" question before it.
TEST(FindPlayerByHandle, WithNoPlayersSaysSoAtOnce) {
  VisitRig rig("Bob\rx");
  EXPECT_EQ(FindPlayerByHandle(rig.v(), 0), std::nullopt);
  EXPECT_THAT(rig.Text(), HasSubstr("Sorry, Unable to locate explorer"));
  EXPECT_THAT(rig.Text(), testing::Not(HasSubstr("You mean")));
}

}  // namespace
