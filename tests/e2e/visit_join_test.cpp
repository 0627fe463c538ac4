// A first-time caller joins: the join question, a handle, a flag and a
// gender; the new player is on disk in the three files of their full
// sizes, with a new player's values (his first day keeps them: twice the
// jungle fights, the flag's extras); the caller wakes at the docks, walks
// into town and quits; the next visit the same day wakes at the docks
// again and is told the caller has been on today.
#include <gmock/gmock.h>

#include "tests/e2e/visit_scenarios.h"

namespace {

using namespace e2e;
using namespace e2e::visit;
using testing::HasSubstr;

// One join per flag: the flag character is typed at the flag question and also names the test
// instance, flagName is what the saved roster must hold for it, and check runs on the roster after
// the first visit for the values that differ by flag.
struct JoinCase {
  char flag;
  const char* flagName;
  std::function<void(const PlayerRoster&)> check;
};

class JoinTest : public testing::TestWithParam<JoinCase> {};

// The first half plays the visit screen by screen, each step waiting for its text before it types,
// and the second half starts a fresh session from the files the first one left. A wrong turn
// therefore stops at the first screen that does not come.
TEST_P(JoinTest, ANewcomerJoinsQuitsAndComesBackToTheDocks) {
  const JoinCase& c = GetParam();
  Scenario scenario;
  scenario.files = {TestTitle(), TestIntro()};
  Session s = Session::Start(scenario);
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "Do you care to join?", "Y");
  // The colour codes typed into the handle are part of the stored name, as the roster check below
  // shows, while the news step waits for the name without them.
  VISIT_STEP(s, "By what Name do you wish to be known?", "`4Jane `%Doe\r");
  VISIT_STEP(s, "You wish to be known as", "Y");
  VISIT_STEP(s, "What FLAG do you wish to sail under?", std::string(1, c.flag));
  // The menu's 2 is female, but the roster stores 1 for it; the check on Stat::Gender below
  // expects the stored number, not the typed one.
  VISIT_STEP(s, "What is your gender?", "2");
  VISIT_STEP(s, "You wish to be a Female?", "Y");
  // Today's news, with the newcomer's first day in it.
  VISIT_STEP(s, "Jane Doe has gone adventuring today", " ");
  VISIT_STEP(s, "hard wood of the docks", " ");
  // Returning to the street before quitting matters: a quit at the docks first shows the search
  // for a place to sleep, and this script has no step for that screen.
  VISIT_STEP(s, "Gullwrack: WAREHOUSE AND DOCKS AREA", "R");
  VISIT_STEP(s, "(Q)uit exploring for the day", "Q");
  VISIT_STEP(s, "Are you sure you want to quit for now? [Y/N]", "Y");
  ASSERT_TRUE(s.WaitFor("RETURNING YOU TO THE BBS"));
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  // SavedRoster also checks that the three files exist and have their full sizes; if one does not,
  // it hands back a blank roster and the checks below fail as well.
  PlayerRoster r = SavedRoster(s);
  EXPECT_EQ(CountPlayers(r), 1);
  // First and last name are the caller's real name from the drop file, not the handle: the handle
  // says Doe, the saved last name is Public.
  EXPECT_EQ(GetName(r, 1, NameField::FirstName), "Jane");
  EXPECT_EQ(GetName(r, 1, NameField::LastName), "Public");
  EXPECT_EQ(GetName(r, 1, NameField::Handle), PaddedName("`4Jane `%Doe"));
  EXPECT_EQ(GetName(r, 1, NameField::Flag), PaddedName(c.flagName));
  EXPECT_EQ(GetName(r, 1, NameField::LastPlayed), DateTextDaysAgo(0));
  EXPECT_EQ(GetName(r, 1, NameField::WeaponName), PaddedName("Dagger"));
  EXPECT_EQ(GetName(r, 1, NameField::Title), PaddedName("Land Lubber"));
  EXPECT_EQ(GetName(r, 1, NameField::IslandName), PaddedName("NONE"));
  EXPECT_EQ(GetStat(r, 1, Stat::Gender), 1);
  EXPECT_EQ(GetStat(r, 1, Stat::Level), 1);
  EXPECT_EQ(GetStat(r, 1, Stat::HitPoints), 60);
  EXPECT_GE(GetStat(r, 1, Stat::Knowledge), 200);
  EXPECT_EQ(GetStat(r, 1, Stat::SlotNumber), 1);
  EXPECT_EQ(GetStat(r, 1, Stat::Lodging), 0);
  EXPECT_EQ(GetStat(r, 1, Stat::Item1BonusField), 39);
  EXPECT_EQ(GetStat(r, 1, Stat::Item2BonusField), 36);
  // Slot 2 is looked at to see that the rest of the file holds properly initialised blank slots
  // and not just zeros.
  EXPECT_EQ(GetStat(r, 2, Stat::FortressHitPoints), 3000) << "the blank slot after the newcomer";
  EXPECT_EQ(GetPurse(r, 1, Purse::Experience), 2);
  c.check(r);

  // The next visit of the day wakes where the caller slept.
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  // A session gets a game directory of its own, so whatever the second visit should find has to be
  // handed over: the roster, the two screens and the news of the day. With the same day's news in
  // place the door shows it again.
  files.push_back(File{"Tnews.txt", *s.File("Tnews.txt")});
  Session again = Session::Start({.files = files});
  VISIT_STEP(again, kTestTitleMark, "E");
  VISIT_STEP(again, "TEST INTRO", " ");
  // This screen appears because the saved LastPlayed is today's date, which the first visit wrote.
  VISIT_STEP(again, "You have been on today.", " ");
  VISIT_STEP(again, "Gullwrack: DATE", " ");
  VISIT_STEP(again, "hard wood of the docks", " ");
  VISIT_STEP(again, "Gullwrack: WAREHOUSE AND DOCKS AREA", "Q");
  VISIT_STEP(again, "Are you sure you want to quit for now?", "Y");
  VISIT_STEP(again, "You search around a while", " ");
  EXPECT_EQ(again.Exit(), 0);
  // The comparison covers every slot and field, so this quit at the docks must leave the same
  // lodging as the first visit's quit in the street, and the daily allowances must not be dealt
  // out a second time.
  EXPECT_EQ(SavedRoster(again), r) << "a day's second visit that did nothing changes nothing";
}

// GoogleTest accepts only letters, digits and underscores in an instance name and wants each one
// unique. The flag's digit serves, where a name with a blank, such as NO FLAG, would be refused.
INSTANTIATE_TEST_SUITE_P(
    Flags, JoinTest,
    testing::Values(JoinCase{'1', "ENGLISH",
                             [](const PlayerRoster& r) {
                               // The English extra is lasting: it raises the maximum itself, 14
                               // against the 10 that a Dutch player has.
                               EXPECT_EQ(GetStat(r, 1, Stat::ShipEncountersMax), 14);
                               EXPECT_GE(GetPurse(r, 1, Purse::Gold), 300);
                             }},
                    JoinCase{'2', "FRENCH",
                             [](const PlayerRoster& r) {
                               // Three more than the usual 10, and lasting, since it is the
                               // maximum that is raised.
                               EXPECT_EQ(GetStat(r, 1, Stat::JungleFightsMax), 13);
                               EXPECT_GE(GetPurse(r, 1, Purse::Gold), 1500);
                             }},
                    JoinCase{'3', "DUTCH",
                             [](const PlayerRoster& r) {
                               // The two extra encounters are the first day's only.
                               EXPECT_EQ(GetStat(r, 1, Stat::ShipEncountersLeft), 12);
                               EXPECT_EQ(GetStat(r, 1, Stat::ShipEncountersMax), 10);
                               EXPECT_EQ(GetStat(r, 1, Stat::JungleFightsLeft), 20);
                               EXPECT_GE(GetPurse(r, 1, Purse::Gold), 5000);
                             }},
                    JoinCase{'4', "SPANISH",
                             [](const PlayerRoster& r) {
                               EXPECT_EQ(GetStat(r, 1, Stat::Skill), 80);
                               EXPECT_EQ(GetStat(r, 1, Stat::Defence), 15);
                             }},
                    JoinCase{'5', "RIDEV IVERID EDURORO",
                             [](const PlayerRoster& r) {
                               // Either of two ships is a correct result, so the check accepts
                               // both.
                               EXPECT_TRUE(GetStat(r, 1, Stat::ShipIndex) == 2 || GetStat(r, 1, Stat::ShipIndex) == 3);
                             }},
                    JoinCase{'6', "NO FLAG", [](const PlayerRoster&) {}}),
    [](const auto& tc) { return std::string(1, tc.param.flag); });

// The new player's values are his first day's: twice the usual jungle
// fights and the flag's extra for today, as his first status screen shows.
struct FirstDayCase {
  char flag;
  const char* name;
  const char* jungle;   // the status screen's JUNGLE FIGHTS row
  // Cavern fights are not doubled on the first day: the row reads 10 OF 10, or 13 OF 13 for the
  // French, whose extra three count here too.
  const char* cavern;
  // Left and maximum differ only where the extra is for one day: Dutch reads 12 OF 10, while the
  // lasting English extra moves both numbers to 14 OF 14.
  const char* ship;
};

class FirstDayTest : public testing::TestWithParam<FirstDayCase> {};

TEST_P(FirstDayTest, TheFirstStatusScreenShowsTheNewPlayersAllowances) {
  const FirstDayCase& c = GetParam();
  Session s = Session::Start({.files = {TestTitle(), TestIntro()}});
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "Do you care to join?", "Y");
  VISIT_STEP(s, "By what Name do you wish to be known?", "Anne\r");
  VISIT_STEP(s, "You wish to be known as", "Y");
  VISIT_STEP(s, "What FLAG do you wish to sail under?", std::string(1, c.flag));
  VISIT_STEP(s, "What is your gender?", "2");
  VISIT_STEP(s, "You wish to be a Female?", "Y");
  VISIT_STEP(s, "Anne has gone adventuring today", " ");
  VISIT_STEP(s, "hard wood of the docks", " ");
  VISIT_STEP(s, "Gullwrack: WAREHOUSE AND DOCKS AREA", "V");
  // The screen has to be examined before the next key is typed, because that key leaves the status
  // screen and brings the docks menu back.
  ASSERT_TRUE(s.WaitFor("VIEW STATS"));
  EXPECT_THAT(s.Screen(), HasSubstr(std::string("FLAG       : ") + c.name));
  EXPECT_THAT(s.Screen(), HasSubstr(std::string("JUNGLE FIGHTS    : ") + c.jungle));
  EXPECT_THAT(s.Screen(), HasSubstr(std::string("CAVERN FIGHTS    : ") + c.cavern));
  EXPECT_THAT(s.Screen(), HasSubstr(std::string("SHIP ENCOUNTERS  : ") + c.ship));
  s.Type(" ");
  VISIT_STEP(s, "Gullwrack: WAREHOUSE AND DOCKS AREA", "Q");
  VISIT_STEP(s, "Are you sure you want to quit for now? [Y/N]", "Y");
  VISIT_STEP(s, "You search around a while", " ");
  EXPECT_EQ(s.Exit(), 0);

  // The next day is an ordinary one: the allowances are the maxima again.
  const PlayerRoster r = SavedRoster(s);
  EXPECT_EQ(GetName(r, 1, NameField::LastPlayed), DateTextDaysAgo(0));
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  // The environment variable gives the door another date than the saved LastPlayed, so this visit
  // counts as a new day and the step for a caller who has been on today is absent. Tnews.txt is
  // not handed over, so the news line awaited below comes from this visit.
  Session next = Session::Start({.files = files, .env = {{"TESK_TODAY", "01052027"}}});
  VISIT_STEP(next, kTestTitleMark, "E");
  VISIT_STEP(next, "TEST INTRO", " ");
  VISIT_STEP(next, "Anne has gone adventuring today", " ");
  VISIT_STEP(next, "hard wood of the docks", " ");
  VISIT_STEP(next, "Gullwrack: WAREHOUSE AND DOCKS AREA", "V");
  ASSERT_TRUE(next.WaitFor("VIEW STATS"));
  // The expected rows are built from the maxima saved on the first day. A French player who began
  // with 23 OF 13 must now read 13 OF 13, and a Dutch one goes from 12 OF 10 ship encounters to 10
  // OF 10.
  const int jungleMax = GetStat(r, 1, Stat::JungleFightsMax);
  const int shipMax = GetStat(r, 1, Stat::ShipEncountersMax);
  EXPECT_THAT(next.Screen(), HasSubstr("JUNGLE FIGHTS    : " + std::to_string(jungleMax) + " OF " +
                                       std::to_string(jungleMax)));
  EXPECT_THAT(next.Screen(), HasSubstr("SHIP ENCOUNTERS  : " + std::to_string(shipMax) + " OF " +
                                       std::to_string(shipMax)));
  // Hanging up at the docks is enough here; a lost caller still ends the process with status 0.
  next.CloseInput();
  EXPECT_EQ(next.Exit(), 0);
}

// The first day adds the base of ten jungle fights once more and does not double the raised
// maximum: French is 13 + 10 = 23, not 26. These flag names are single words, so they can serve as
// instance names directly.
INSTANTIATE_TEST_SUITE_P(Flags, FirstDayTest,
                         testing::Values(FirstDayCase{'3', "DUTCH", "20 OF 10", "10 OF 10", "12 OF 10"},
                                         FirstDayCase{'2', "FRENCH", "23 OF 13", "13 OF 13", "10 OF 10"},
                                         FirstDayCase{'1', "ENGLISH", "20 OF 10", "10 OF 10", "14 OF 14"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Join, ACallerWhoDeclinesLeavesNoPlayerBehind) {
  Session s = Session::Start({.files = {TestTitle(), TestIntro()}});
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "Do you care to join?", "N");
  EXPECT_EQ(s.Exit(), 0);
  // The roster files exist even after a refusal, since SavedRoster insists on them; they just hold
  // no player.
  EXPECT_EQ(CountPlayers(SavedRoster(s)), 0);
}

TEST(Join, TheSysopsPrivilegedCallerMayTakeAReservedName) {
  // The name on the PRIVILEGED line must be the caller's real name, and Jane Public is the one in
  // the DOOR.SYS fixture that a session uses by default.
  Session s = Session::Start({.control = DosText({"BBSTYPE DOORSYS", "PRIVILEGED Jane Public"}),
                              .files = {TestTitle(), TestIntro()}});
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "Do you care to join?", "Y");
  VISIT_STEP(s, "By what Name do you wish to be known?", "Sharky\r");
  VISIT_STEP(s, "Hello RIDEV IVERID EDURORO.  Welcome to the Island!", " ");
  VISIT_STEP(s, "You wish to be known as", "Y");
  VISIT_STEP(s, "What FLAG do you wish to sail under?", "6");
  VISIT_STEP(s, "What is your gender?", "1");
  VISIT_STEP(s, "You wish to be a Male?", "Y");
  // The line is dropped straight after the last confirmation, and the handle is still expected on
  // disk: the character is saved without waiting for another key.
  s.CloseInput();
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_EQ(GetName(SavedRoster(s), 1, NameField::Handle), PaddedName("Sharky"));
}

// The same name is typed as in the test above, but without a control file. The roster is empty, so
// the refusal can only come from the name being reserved and not from another player who has it.
TEST(Join, WithoutAPrivilegedLineTheReservedNameIsTaken) {
  Session s = Session::Start({.files = {TestTitle(), TestIntro()}});
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "Do you care to join?", "Y");
  VISIT_STEP(s, "By what Name do you wish to be known?", "Sharky\r");
  ASSERT_TRUE(s.WaitFor("Sorry, There is already someone here by that name."));
  s.CloseInput();
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_EQ(CountPlayers(SavedRoster(s)), 0) << "nothing is saved before the character is made";
}

TEST(TitleScreen, LShowsThePlayerListAndTheTitleAgain) {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Mary", "Read", "DUTCH", "`@Mark", 1, 100);
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  Session s = Session::Start({.files = files});
  VISIT_STEP(s, kTestTitleMark, "L");
  ASSERT_TRUE(s.WaitFor("Gullwrack: LIST PLAYERS"));
  // The list puts F before a player whose stored gender is 1, and shows the handle without its
  // colour code.
  EXPECT_THAT(s.Screen(), HasSubstr("F Mark"));
  s.Type(" ");
  VISIT_STEP(s, kTestTitleMark, "Q");
  EXPECT_EQ(s.Exit(), 0);
}

}  // namespace
