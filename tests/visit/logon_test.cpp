// The log-on: finding the caller's slot, the second visit of a day, the
// killed-today refusal and the new-day reset.
#include <gmock/gmock.h>

#include "game/messages/messages.h"
#include "tests/visit/visit_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using visittest::VisitRig;

// Both constants name the same day, once as a date and once in the MMDDYYYY form of LastPlayed.
// They have to be changed together, or the same-day tests would see a new day.
const LogDate kToday{3, 14, 2027};
const std::string kTodayText = "03142027";

// ------------------------------------------------------------ new-day reset

struct ResetCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique within the suite.
  const char* name;
  // Puts the slot of a fresh player into the state to be repaired. Whatever it leaves alone keeps
  // the values that AddPlayer gave.
  std::function<void(PlayerRoster&, int)> before;
  // Runs after NewDayReset on the roster in memory; nothing is read back from disk.
  std::function<void(const PlayerRoster&, int)> check;
};

class NewDayResetTest : public testing::TestWithParam<ResetCase> {};

TEST_P(NewDayResetTest, Repairs) {
  VisitRig rig;
  int slot = rig.AddPlayer("Ann", "Bonny", "Annie");
  GetParam().before(rig.v().roster, slot);
  NewDayReset(rig.v(), slot, kTodayText);
  GetParam().check(rig.v().roster, slot);
}

INSTANTIATE_TEST_SUITE_P(
    NewDayReset, NewDayResetTest,
    testing::Values(
        ResetCase{"SkillAboveCapKeepsTheBonusOfAnItemThatRaisesSkill",
                  [](PlayerRoster& r, int s) {
                    // The cap is 250, and a first item whose bonus field is 3 raises skill, so its
                    // bonus counts on top: 250 + 12 = 262 is just allowed. The next case has the
                    // same 262 without such an item and falls to 250.
                    SetStat(r, s, Stat::Skill, 262);
                    SetStat(r, s, Stat::Item1BonusField, 3);
                    SetStat(r, s, Stat::Item1Bonus, 12);
                  },
                  [](const PlayerRoster& r, int s) { EXPECT_EQ(GetStat(r, s, Stat::Skill), 262); }},
        ResetCase{"SkillAboveCapWithoutSuchAnItemDropsTo250",
                  [](PlayerRoster& r, int s) { SetStat(r, s, Stat::Skill, 262); },
                  [](const PlayerRoster& r, int s) { EXPECT_EQ(GetStat(r, s, Stat::Skill), 250); }},
        ResetCase{"DefenceAboveCapKeepsTheSecondItemsDefenceBonus",
                  [](PlayerRoster& r, int s) {
                    // Here the value is above even the raised cap. The second item's field 5
                    // stands for defence, so 230 is cut to 200 + 7 = 207 and not to the bare 200.
                    SetStat(r, s, Stat::Defence, 230);
                    SetStat(r, s, Stat::Item2BonusField, 5);
                    SetStat(r, s, Stat::Item2Bonus, 7);
                  },
                  [](const PlayerRoster& r, int s) { EXPECT_EQ(GetStat(r, s, Stat::Defence), 207); }},
        ResetCase{"NegativeAmountsStartTheDayAtZero",
                  [](PlayerRoster& r, int s) {
                    // One negative amount for each kind of store: gold carried, gold buried,
                    // cargo, livestock and hold space. Each must be raised to zero separately.
                    SetPurse(r, s, Purse::Gold, -5);
                    SetPurse(r, s, Purse::BuriedGold, -1);
                    SetStat(r, s, Stat::CargoFood, -3);
                    SetStat(r, s, Stat::IslandLivestock, -9);
                    SetStat(r, s, Stat::HoldSpace, -2);
                  },
                  [](const PlayerRoster& r, int s) {
                    EXPECT_EQ(GetPurse(r, s, Purse::Gold), 0);
                    EXPECT_EQ(GetPurse(r, s, Purse::BuriedGold), 0);
                    EXPECT_EQ(GetStat(r, s, Stat::CargoFood), 0);
                    EXPECT_EQ(GetStat(r, s, Stat::IslandLivestock), 0);
                    EXPECT_EQ(GetStat(r, s, Stat::HoldSpace), 0);
                  }},
        ResetCase{"NegativeExperienceFallsToTheFloorOfTheLevel",
                  [](PlayerRoster& r, int s) {
                    // Experience is not set to zero like the other negative amounts, because it
                    // has to fit the level: -40 at level 3 becomes 20000, the least that level 3
                    // asks for, and the level stays.
                    SetStat(r, s, Stat::Level, 3);
                    SetPurse(r, s, Purse::Experience, -40);
                  },
                  [](const PlayerRoster& r, int s) {
                    EXPECT_EQ(GetPurse(r, s, Purse::Experience), 20000);
                    EXPECT_EQ(GetStat(r, s, Stat::Level), 3);
                  }},
        ResetCase{"ALevelOutsideItsRangeStartsOverAtLevelOne",
                  [](PlayerRoster& r, int s) {
                    // A level of 12 says nothing about which experience would fit, so both start
                    // over: the 99999 is dropped although it is not negative in itself.
                    SetStat(r, s, Stat::Level, 12);
                    SetPurse(r, s, Purse::Experience, 99999);
                  },
                  [](const PlayerRoster& r, int s) {
                    EXPECT_EQ(GetStat(r, s, Stat::Level), 1);
                    EXPECT_EQ(GetPurse(r, s, Purse::Experience), 0);
                  }},
        ResetCase{"NoMailRequestsPerDayBecomesThree",
                  [](PlayerRoster& r, int s) {
                    // Both counters start at 0. The maximum has to be repaired before the day's
                    // count is refilled from it, or the player would still have 0 requests left.
                    SetStat(r, s, Stat::MailRequestsPerDay, 0);
                    SetStat(r, s, Stat::MailRequestsLeft, 0);
                  },
                  [](const PlayerRoster& r, int s) {
                    EXPECT_EQ(GetStat(r, s, Stat::MailRequestsPerDay), 3);
                    EXPECT_EQ(GetStat(r, s, Stat::MailRequestsLeft), 3);
                  }},
        ResetCase{"TheAllowancesAreRefilledFromTheirMaximums",
                  [](PlayerRoster& r, int s) {
                    // Only the hit points get a maximum of their own here, 75. The other counters
                    // are spent, and their expected values are the maximums of a fresh player: 10
                    // for the three kinds of fights, 3 for player fights, 40 for the hull and 1
                    // identification.
                    SetStat(r, s, Stat::HitPoints, 3);
                    SetStat(r, s, Stat::MaxHitPoints, 75);
                    SetStat(r, s, Stat::JungleFightsLeft, 0);
                    SetStat(r, s, Stat::CavernFightsLeft, 0);
                    SetStat(r, s, Stat::ShipEncountersLeft, 0);
                    SetStat(r, s, Stat::PlayerFightsLeft, 0);
                    SetStat(r, s, Stat::HullPoints, 1);
                    SetStat(r, s, Stat::IdentificationsLeft, 0);
                  },
                  [](const PlayerRoster& r, int s) {
                    EXPECT_EQ(GetStat(r, s, Stat::HitPoints), 75);
                    EXPECT_EQ(GetStat(r, s, Stat::JungleFightsLeft), 10);
                    EXPECT_EQ(GetStat(r, s, Stat::CavernFightsLeft), 10);
                    EXPECT_EQ(GetStat(r, s, Stat::ShipEncountersLeft), 10);
                    EXPECT_EQ(GetStat(r, s, Stat::PlayerFightsLeft), 3);
                    EXPECT_EQ(GetStat(r, s, Stat::HullPoints), 40);
                    EXPECT_EQ(GetStat(r, s, Stat::IdentificationsLeft), 1);
                  }},
        ResetCase{"TheDaysFlagsAreClearedAndTheDateIsStored",
                  [](PlayerRoster& r, int s) {
                    // IsDead is one of the day's flags, so a player who died comes back to life at
                    // the first visit of a new day.
                    for (Stat f : {Stat::TrainedToday, Stat::SlainToday, Stat::ThrownOutOfTownHall, Stat::IsDead,
                                   Stat::WitchDoctorVisitedToday, Stat::HoombaTrainedToday, Stat::FraternizedToday,
                                   Stat::ChiefSmokedToday, Stat::ChiefTradedToday, Stat::ChiefGamePlayedToday,
                                   Stat::MagicTradedToday, Stat::FortuneToldToday, Stat::OldManTradedToday})
                      SetStat(r, s, f, 1);
                  },
                  [](const PlayerRoster& r, int s) {
                    // The same flags as in the setup above. A flag added to one list must be added
                    // to the other, or it is either never set or never checked. The number printed
                    // on a failure tells which one was left standing.
                    for (Stat f : {Stat::TrainedToday, Stat::SlainToday, Stat::ThrownOutOfTownHall, Stat::IsDead,
                                   Stat::WitchDoctorVisitedToday, Stat::HoombaTrainedToday, Stat::FraternizedToday,
                                   Stat::ChiefSmokedToday, Stat::ChiefTradedToday, Stat::ChiefGamePlayedToday,
                                   Stat::MagicTradedToday, Stat::FortuneToldToday, Stat::OldManTradedToday})
                      EXPECT_EQ(GetStat(r, s, f), 0) << static_cast<int>(f);
                    // This stored date is what lets CallerNewDay recognise a second visit on the
                    // same day.
                    EXPECT_EQ(GetName(r, s, NameField::LastPlayed), kTodayText);
                  }}),
    [](const testing::TestParamInfo<ResetCase>& tc) { return std::string(tc.param.name); });

// ------------------------------------------------------------ log-on check

TEST(CallerNewDay, ASecondVisitOnTheSameDayKeepsTheDaysCountersAndSaysSo) {
  // The rig's string holds the keys the caller will press; this one answers the pause after the
  // message.
  VisitRig rig("x");
  int slot = rig.AddPlayer("Ann", "Bonny", "Annie");
  SetName(rig.v().roster, slot, NameField::LastPlayed, kTodayText);
  // Neither value is what a reset would leave, since that would refill the fights to 10 and
  // restore the hit points. Finding 2 and 7 again shows that no reset took place.
  SetStat(rig.v().roster, slot, Stat::JungleFightsLeft, 2);
  SetStat(rig.v().roster, slot, Stat::HitPoints, 7);
  CallerNewDay(rig.v(), slot, kToday);
  EXPECT_THAT(rig.Text(), HasSubstr("You have been on today."));
  EXPECT_THAT(rig.Text(), Not(HasSubstr("killed")));
  EXPECT_EQ(GetStat(rig.v().roster, slot, Stat::JungleFightsLeft), 2);
  EXPECT_EQ(GetStat(rig.v().roster, slot, Stat::HitPoints), 7);
  EXPECT_FALSE(rig.v().killedToday);
  // The entry about going adventuring belongs to the first visit of the day. With no news file
  // written beforehand, any entry would have created one.
  EXPECT_FALSE(rig.dir.Has("Tnews.txt"));
}

struct KilledCase {
  const char* name;
  // Kept apart from IsDead, which both cases set: being dead brings the message, but SlainToday
  // decides whether the caller is refused.
  int slainToday;
  // The expected value of killedToday after the check.
  bool refused;
};

class KilledTodayTest : public testing::TestWithParam<KilledCase> {};

TEST_P(KilledTodayTest, SeesBothLines) {
  // Two keys, as two messages are shown here, where the test with a single message needs one.
  VisitRig rig("xx");
  int slot = rig.AddPlayer("Ann", "Bonny", "Annie");
  SetName(rig.v().roster, slot, NameField::LastPlayed, kTodayText);
  SetStat(rig.v().roster, slot, Stat::IsDead, 1);
  SetStat(rig.v().roster, slot, Stat::SlainToday, GetParam().slainToday);
  CallerNewDay(rig.v(), slot, kToday);
  EXPECT_THAT(rig.Text(), HasSubstr("You have been on today."));
  EXPECT_THAT(rig.Text(), HasSubstr("You have been killed today."));
  EXPECT_EQ(rig.v().killedToday, GetParam().refused);
  // The flag survives, because only a new day's reset clears it.
  EXPECT_EQ(GetStat(rig.v().roster, slot, Stat::IsDead), 1);
}

INSTANTIATE_TEST_SUITE_P(CallerNewDay, KilledTodayTest,
                         testing::Values(KilledCase{"SlainTodayIsReturnedToTheBoard", 1, true},
                                         KilledCase{"DeadButNotSlainTodayMayPlay", 0, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(CallerNewDay, TheFirstVisitOfADayResetsAndTellsTheNews) {
  VisitRig rig;
  int slot = rig.AddPlayer("Ann", "Bonny", "`4Annie");
  // The last visit is left as AddPlayer stored it, which is not today, so the reset must run and
  // bring this 0 back to 10.
  SetStat(rig.v().roster, slot, Stat::JungleFightsLeft, 0);
  rig.dir.Write("Tnews.txt", "03142027\r\n1\r\n`$SUN\r\n`@.\r\n");
  CallerNewDay(rig.v(), slot, kToday);
  EXPECT_EQ(GetStat(rig.v().roster, slot, Stat::JungleFightsLeft), 10);
  // The entry starts with its own separator, after the one that closes the opening block. The
  // handle goes in with its colour codes, so the `%  of the entry is followed directly by the `4
  // of the name.
  EXPECT_EQ(rig.dir.Read("Tnews.txt"),
            "03142027\r\n1\r\n`$SUN\r\n`@.\r\n`@.\r\n`%`4Annie`2 has gone adventuring today\r\n");
}

TEST(CallerNewDay, ANewcomersFirstDayKeepsTheNewPlayersValuesAndTellsTheNews) {
  VisitRig rig;
  int slot = rig.AddPlayer("Ann", "Bonny", "Annie");
  // As the join saved him: today's date, a Dutch newcomer's allowances.
  SetName(rig.v().roster, slot, NameField::LastPlayed, kTodayText);
  // Twelve is above the maximum of 10, so a reset would show by cutting it back. The jungle fights
  // work the same way: a newcomer starts with 20 against a maximum of 10.
  SetStat(rig.v().roster, slot, Stat::ShipEncountersLeft, 12);
  // The stored date is already today's, which would otherwise make this a second visit. The flag
  // suppresses both that message and the reset, while the news entry is still written.
  rig.v().firstDay = true;
  rig.dir.Write("Tnews.txt", "03142027\r\n1\r\n`$SUN\r\n`@.\r\n");
  CallerNewDay(rig.v(), slot, kToday);
  EXPECT_THAT(rig.Text(), Not(HasSubstr("You have been on today.")));
  EXPECT_EQ(GetStat(rig.v().roster, slot, Stat::JungleFightsLeft), 20);
  EXPECT_EQ(GetStat(rig.v().roster, slot, Stat::JungleFightsMax), 10);
  EXPECT_EQ(GetStat(rig.v().roster, slot, Stat::ShipEncountersLeft), 12);
  EXPECT_EQ(GetStat(rig.v().roster, slot, Stat::ShipEncountersMax), 10);
  EXPECT_EQ(GetName(rig.v().roster, slot, NameField::LastPlayed), kTodayText);
  EXPECT_THAT(rig.dir.Read("Tnews.txt"), HasSubstr("`%Annie`2 has gone adventuring today\r\n"));
}

// ------------------------------------------------------------ finding the caller

struct FindCase {
  const char* name;
  // The players are added in this order, so the first pair is slot 1 and expected counts from
  // there.
  std::vector<std::pair<std::string, std::string>> stored;   // slots 1..
  // The name as the caller gives it. A first name of 28 letters is cut to 20 before the
  // comparison, so Maximilianoalexanderthegreat finds the stored Maximilianoalexander.
  std::string first, last;
  // The search does not stop at the first match: with Ann Bonny in slots 1 and 3, the answer is 3.
  int expected;
};

class FindCallerTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindCallerTest, FindsTheSlot) {
  VisitRig rig;
  for (const auto& [f, l] : GetParam().stored) rig.AddPlayer(f, l, f + " the bold");
  // Cleared, so that the slot found below can come only from FindCaller and not from adding the
  // players.
  rig.v().slot = 0;
  FindCaller(rig.v(), GetParam().first, GetParam().last);
  EXPECT_EQ(rig.v().slot, GetParam().expected);
  EXPECT_FALSE(rig.v().leave);
}

INSTANTIATE_TEST_SUITE_P(
    FindCaller, FindCallerTest,
    testing::Values(
        FindCase{"NamesThatDifferOnlyInCaseMatch", {{"Jack", "Rackham"}, {"ANN", "BONNY"}}, "ann", "bonny", 2},
        FindCase{"AFirstNameLongerThanTwentyIsComparedOnItsFirstTwenty",
                 {{"Maximilianoalexander", "Rex"}},
                 "Maximilianoalexanderthegreat",
                 "Rex",
                 1},
        FindCase{"StoredBlanksAfterANameDoNotMatter", {{"Ann                 ", "Bonny"}}, "Ann", "Bonny", 1},
        FindCase{"TheLastMatchingSlotWins", {{"Ann", "Bonny"}, {"Jack", "Rackham"}, {"Ann", "Bonny"}}, "Ann",
                 "Bonny", 3},
        FindCase{"BothNamesMustMatch", {{"Ann", "Rackham"}, {"Ann", "Bonny"}}, "Ann", "Bonny", 2}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(FindCaller, AStrangerInAFullGameIsTurnedAway) {
  VisitRig rig("x");
  // Fifty players fill the roster, so there is no slot left for a newcomer.
  for (int i = 1; i <= 50; ++i) rig.AddPlayer("P" + std::to_string(i), "Crew", "Hand" + std::to_string(i));
  PlayerRoster before = rig.v().roster;
  FindCaller(rig.v(), "Ann", "Bonny");
  EXPECT_TRUE(rig.v().leave);
  EXPECT_THAT(rig.Text(), HasSubstr("I am sorry, The current GAME is FULL!"));
  EXPECT_THAT(rig.Text(), HasSubstr("RETURNING YOU TO THE GULLWRACK!"));
  // Nobody may be overwritten or moved to make room for the stranger.
  EXPECT_EQ(rig.v().roster, before);
}

TEST(FindCaller, AKnownCallerInAFullGamePlays) {
  VisitRig rig;
  for (int i = 1; i <= 50; ++i) rig.AddPlayer("P" + std::to_string(i), "Crew", "Hand" + std::to_string(i));
  // The search comes before the question of room: being full matters only to a caller without a
  // slot. Lower case again matches the stored P17 Crew.
  FindCaller(rig.v(), "p17", "crew");
  EXPECT_EQ(rig.v().slot, 17);
  EXPECT_FALSE(rig.v().leave);
}

TEST(FindCaller, AStrangerWhoDeclinesToJoinLeavesTheRosterAsItWas) {
  // The closing N is the answer that declines to join.
  VisitRig rig("qN");
  rig.AddPlayer("Jack", "Rackham", "Calico");
  PlayerRoster before = rig.v().roster;
  FindCaller(rig.v(), "Ann", "Bonny");
  EXPECT_TRUE(rig.v().leave);
  EXPECT_THAT(rig.Text(), HasSubstr("You have never visited this Island before.  Do you care to join?"));
  EXPECT_EQ(rig.v().roster, before);
  // The test saves no roster itself, so a names file here would mean that the declined join had
  // been written to disk.
  EXPECT_FALSE(rig.dir.Has("playern.dat"));
}

}  // namespace
