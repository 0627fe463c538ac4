// Fights between players through the real door, with the harness's fixed
// seed: an attack on a sleeper among the crates won and lost, a duel at
// Sharky's won and lost, running away, no fight left; two attackers on two
// nodes at one sleeper at the same moment; and a player playing on another
// node, who is no sleeper until that node is killed.
//
// Jane (slot 1, "Jane") is the caller; Mary (slot 2, "Mark") sleeps among
// the crates.  A side whose hit points are 1 falls to the first blow that
// reaches it, so each outcome is fixed by the records whatever the dice.
#include <signal.h>

#include <regex>

#include "game/messages/messages.h"
#include "tests/e2e/nodes_steps.h"

namespace {

using namespace e2e;
using namespace e2e::nodes;
using testing::HasSubstr;
using testing::Not;

PlayerRoster FightPlayers() {
  PlayerRoster r = BlankRoster();
  AddPlayer(r, 1, "Jane", "Public", "Jane", kToday, 10000);
  AddPlayer(r, 2, "Mary", "Read", "Mark", kToday, 12345);
  return r;
}
void MarkFallsAtOnce(PlayerRoster& r) { SetStat(r, 2, Stat::MaxHitPoints, 1); }
void JaneFallsAtOnce(PlayerRoster& r) {
  SetStat(r, 1, Stat::HitPoints, 1);
  SetStat(r, 2, Stat::MaxHitPoints, 30000);
}

// At the docks: A, the sleepers, Mark's initial and yes to him.
testing::AssertionResult AttackMark(Session& s) {
  s.Type("A");
  if (auto r = s.WaitFor("Whom do you wish to attack? (LEAVE BLANK FOR NO ONE)"); !r) return r;
  s.Type("M\r");
  if (auto r = s.WaitFor("You mean : Mark          ? (y/N):"); !r) return r;
  s.Type("Y");
  return s.WaitFor("Gullwrack: PLAYER FIGHT");
}

// From the docks to Sharky's, and the challenge of Mark.
testing::AssertionResult DuelMark(Session& s) {
  s.Type("R");
  if (auto r = s.WaitFor("Gullwrack: MAIN STREET"); !r) return r;
  s.Type("S");
  if (auto r = s.WaitFor("Gullwrack: SHARKYS"); !r) return r;
  s.Type("I");
  if (auto r = s.WaitFor("Whom do you wish to Duel? (LEAVE BLANK FOR NO ONE)"); !r) return r;
  s.Type("M\r");
  // The handle as stored, padded to 20.
  if (auto r = s.WaitFor("You mean : Mark                ? (y/N):"); !r) return r;
  s.Type("Y");
  return s.WaitFor("Gullwrack: PLAYER FIGHT");
}

// The number in "You find N gold pieces on the body", -1 when not shown.
int GoldFound(const Session& s) {
  std::smatch m;
  const std::string screen = s.Screen();
  return std::regex_search(screen, m, std::regex("You find ([0-9]+) gold pieces on the body")) ? std::stoi(m[1]) : -1;
}

int64_t GoldOfAll(const PlayerRoster& r) {
  int64_t sum = 0;
  for (int slot = 1; slot <= CountPlayers(r); ++slot) sum += GetPurse(r, slot, Purse::Gold);
  return sum;
}

TEST(PlayerFights, AWonAttackTakesTheSleepersGoldAndLeavesHimDeadForTheDay) {
  PlayerRoster r = FightPlayers();
  MarkFallsAtOnce(r);
  Session s = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(s));
  ASSERT_TRUE(AttackMark(s));
  s.Type("A");
  ASSERT_TRUE(s.WaitFor("You are victorious"));
  EXPECT_THAT(s.Screen(), HasSubstr("You find 1000 gold pieces on the body"));
  EXPECT_THAT(s.Screen(), HasSubstr("You gain 617 experience"));
  s.Type(" ");
  ASSERT_TRUE(s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA"));
  // Dead until the next day: no longer among the sleepers.
  s.Type("A");
  ASSERT_TRUE(s.WaitFor("Whom do you wish to attack?"));
  EXPECT_THAT(s.Screen(), Not(HasSubstr("Mark")));
  s.Type("M\r");
  ASSERT_TRUE(s.WaitFor("Sorry, Unable to locate explorer"));
  s.Type(" ");
  ASSERT_TRUE(s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA"));
  ASSERT_TRUE(QuitFromTheStreet(s));

  const PlayerRoster after = visit::SavedRoster(s);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 2000);
  EXPECT_EQ(GetPurse(after, 1, Purse::Experience), 10617);
  EXPECT_EQ(GetPurse(after, 2, Purse::Gold), 0);
  EXPECT_EQ(GetPurse(after, 2, Purse::Experience), 12345 - 617);
  EXPECT_EQ(GetStat(after, 2, Stat::IsDead), 1);
  EXPECT_EQ(GetStat(after, 1, Stat::PlayerFightsLeft), 2);
  EXPECT_THAT(s.File("Tnews.txt").value_or(""), HasSubstr("`%Mark\r\n`2has been `@Killed `2by `7Jane`2!"));
  EXPECT_THAT(s.File(MailboxName(2)).value_or(""), HasSubstr("`2You have Been `@Slain `2By `7Jane"));
  EXPECT_FALSE(s.File("ERROR.LOG"));
}

TEST(PlayerFights, ALostAttackEndsTheVisitAndTheDay) {
  PlayerRoster r = FightPlayers();
  JaneFallsAtOnce(r);
  Session s = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(s));
  ASSERT_TRUE(AttackMark(s));
  s.Type("A");
  ASSERT_TRUE(s.WaitFor("Mark Hits you for"));
  s.Type(" ");
  ASSERT_TRUE(s.WaitFor("You have been SLAIN  by Mark"));
  s.Type(" ");
  ASSERT_TRUE(s.WaitFor("COME EXPLORE THE ISLAND ANOTHER DAY!"));
  EXPECT_EQ(s.Exit(), 0);

  const PlayerRoster after = visit::SavedRoster(s);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 0);
  EXPECT_EQ(GetPurse(after, 1, Purse::Experience), 9500);
  EXPECT_EQ(GetPurse(after, 2, Purse::Gold), 2000);
  EXPECT_EQ(GetPurse(after, 2, Purse::Experience), 12845);
  EXPECT_EQ(GetStat(after, 1, Stat::IsDead), 1);
  EXPECT_EQ(GetStat(after, 1, Stat::SlainToday), 1);
  EXPECT_THAT(s.File("Tnews.txt").value_or(""), HasSubstr("`%Jane\r\n`2has been `@Killed `2by `7Mark`2!"));

  // Refused for the rest of the day.
  Session again = JoinNode(s, "Jane Public");
  ASSERT_TRUE(again.WaitFor(kTestTitleMark));
  again.Type("E");
  ASSERT_TRUE(again.WaitFor("TEST INTRO"));
  again.Type(" ");
  ASSERT_TRUE(again.WaitFor("You have been on today."));
  again.Type(" ");
  ASSERT_TRUE(again.WaitFor("You have been killed today."));
  again.Type(" ");
  ASSERT_TRUE(again.WaitFor("COME EXPLORE THE ISLAND ANOTHER DAY!"));
  EXPECT_EQ(again.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));
}

TEST(PlayerFights, RunningAwaySpendsTheFightAndTellsTheSleeper) {
  PlayerRoster r = FightPlayers();
  SetStat(r, 1, Stat::PlayerFightsLeft, 1);
  Session s = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(s));
  ASSERT_TRUE(AttackMark(s));
  s.Type("R");
  ASSERT_TRUE(s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA"));
  EXPECT_THAT(s.File(MailboxName(2)).value_or(""), HasSubstr("Jane `2attempted to `@Kill `2you!"));
  // That was the day's last fight.
  s.Type("A");
  ASSERT_TRUE(s.WaitFor("Whom do you wish to attack?"));
  s.Type("M\r");
  ASSERT_TRUE(s.WaitFor("You mean : Mark"));
  s.Type("Y");
  ASSERT_TRUE(s.WaitFor("You are tired of Fighting other players today!"));
  s.Type(" ");
  ASSERT_TRUE(s.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA"));
  ASSERT_TRUE(QuitFromTheStreet(s));
  const PlayerRoster after = visit::SavedRoster(s);
  EXPECT_EQ(GetStat(after, 1, Stat::PlayerFightsLeft), 0);
  EXPECT_EQ(SlotOf(after, 2), SlotOf(r, 2));
}

TEST(PlayerFights, AWonDuelPaysFromNowhereAndALostOneLeavesOneHitPoint) {
  PlayerRoster r = FightPlayers();
  MarkFallsAtOnce(r);
  SetStat(r, 2, Stat::IsDead, 1);   // the dead may be challenged
  Session s = StartNode(GameFiles(r), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(s));
  ASSERT_TRUE(DuelMark(s));
  s.Type("A");
  ASSERT_TRUE(s.WaitFor("You are victorious"));
  const int prize = GoldFound(s);
  EXPECT_GE(prize, 50);
  EXPECT_LE(prize, 549);
  EXPECT_THAT(s.Screen(), HasSubstr("You gain 309 experience"));   // 2.5% of 12345
  s.Type(" ");
  ASSERT_TRUE(s.WaitFor("Gullwrack: SHARKYS"));
  s.Type("R");
  ASSERT_TRUE(s.WaitFor("Gullwrack: MAIN STREET"));
  s.Type("Q");
  ASSERT_TRUE(s.WaitFor("Are you sure you want to quit for now?"));
  s.Type("Y");
  EXPECT_EQ(s.Exit(), 0);
  PlayerRoster after = visit::SavedRoster(s);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 1000 + prize);
  EXPECT_EQ(GetPurse(after, 1, Purse::Experience), 10309);
  EXPECT_EQ(SlotOf(after, 2), SlotOf(r, 2));   // the loser of a duel loses nothing
  EXPECT_THAT(s.File("Tnews.txt").value_or(""), HasSubstr("`%Mark\r\n`2has been `@Bested `2in a `@Duel `2by `7Jane`2!"));
  EXPECT_THAT(s.File(MailboxName(2)).value_or(""), HasSubstr("`2You have been `@Bested `2in a `@Duel `2by `7Jane`2!"));

  // The next visit of the day loses a duel: one hit point left, nobody dead.
  JaneFallsAtOnce(after);
  SetStat(after, 2, Stat::IsDead, 0);
  Session next = StartNode(GameFiles(after), "Jane Public");
  ASSERT_TRUE(EnterToTheDocks(next));
  ASSERT_TRUE(DuelMark(next));
  next.Type("A");
  ASSERT_TRUE(next.WaitFor("Hits you for"));
  next.Type(" ");
  ASSERT_TRUE(next.WaitFor("You have been BEATEN  by Mark"));
  next.Type(" ");
  ASSERT_TRUE(next.WaitFor("Gullwrack: SHARKYS"));
  next.Type("V");
  ASSERT_TRUE(next.WaitFor("HIT POINTS       : 1 OF"));
  next.Type(" ");
  ASSERT_TRUE(next.WaitFor("Gullwrack: SHARKYS"));
  next.Type("R");
  ASSERT_TRUE(next.WaitFor("Gullwrack: MAIN STREET"));
  next.Type("Q");
  ASSERT_TRUE(next.WaitFor("Are you sure you want to quit for now?"));
  next.Type("Y");
  EXPECT_EQ(next.Exit(), 0);
  const PlayerRoster last = visit::SavedRoster(next);
  EXPECT_EQ(GetStat(last, 1, Stat::HitPoints), 1);
  EXPECT_EQ(GetStat(last, 1, Stat::IsDead), 0);
  EXPECT_EQ(GetPurse(last, 1, Purse::Experience), 10309 - 258);   // 2.5% of 10309, rounded
  EXPECT_EQ(GetPurse(last, 2, Purse::Experience), 12345 + 258);
  EXPECT_GE(GetPurse(last, 2, Purse::Gold), 1000 + 50);
  EXPECT_LE(GetPurse(last, 2, Purse::Gold), 1000 + 549);
  EXPECT_EQ(GetPurse(last, 1, Purse::Gold), 1000 + prize);
  EXPECT_FALSE(next.File("ERROR.LOG"));
}

// Two attackers, one sleeper, the same moment: both see him and both say
// yes; one fights him, the other finds nobody, and no gold is made.
TEST(PlayerFights, TwoAttackersOnTwoNodesTakeTheSleepersGoldOnce) {
  PlayerRoster r = FightPlayers();
  MarkFallsAtOnce(r);
  AddPlayer(r, 3, "Ann", "Bonny", "Annie", kToday, 3000);
  const int64_t before = GoldOfAll(r);
  Session jane = StartNode(GameFiles(r), "Jane Public");
  Session ann = JoinNode(jane, "Ann Bonny");
  ASSERT_TRUE(EnterToTheDocks(jane));
  ASSERT_TRUE(EnterToTheDocks(ann));
  for (Session* s : {&jane, &ann}) {
    s->Type("A");
    ASSERT_TRUE(s->WaitFor("Whom do you wish to attack?"));
    EXPECT_THAT(s->Screen(), HasSubstr("       Mark"));
    s->Type("M\r");
    ASSERT_TRUE(s->WaitFor("You mean : Mark"));
  }
  jane.Type("Y");
  ann.Type("Y");
  int fights = 0;
  for (Session* s : {&jane, &ann}) {
    for (int tries = 0; tries < 400; ++tries) {
      if (s->WaitFor("Gullwrack: PLAYER FIGHT", 25ms)) break;
      if (s->WaitFor("Sorry, Unable to locate explorer", 25ms)) break;
    }
    if (s->Screen().find("PLAYER FIGHT") != std::string::npos) {
      ++fights;
      s->Type("A");
      ASSERT_TRUE(s->WaitFor("You find 1000 gold pieces on the body"));
    } else {
      ASSERT_THAT(s->Screen(), HasSubstr("Sorry, Unable to locate explorer"));
    }
    s->Type(" ");
    ASSERT_TRUE(s->WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA"));
  }
  EXPECT_EQ(fights, 1);
  ASSERT_TRUE(QuitFromTheStreet(jane));
  ASSERT_TRUE(QuitFromTheStreet(ann));
  const PlayerRoster after = visit::SavedRoster(jane);
  EXPECT_EQ(GoldOfAll(after), before);
  EXPECT_EQ(GetPurse(after, 2, Purse::Gold), 0);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold) + GetPurse(after, 3, Purse::Gold), 1000 + 1000 + 1000);
  EXPECT_EQ(GetStat(after, 1, Stat::PlayerFightsLeft) + GetStat(after, 3, Stat::PlayerFightsLeft), 5);
  EXPECT_FALSE(jane.File("ERROR.LOG"));
}

TEST(PlayerFights, APlayerPlayingOnAnotherNodeIsNoSleeperUntilThatNodeIsKilled) {
  PlayerRoster r = FightPlayers();
  Session jane = StartNode(GameFiles(r), "Jane Public");
  Session mary = JoinNode(jane, "Mary Read");
  ASSERT_TRUE(EnterToTheDocks(jane));
  ASSERT_TRUE(EnterToTheDocks(mary));
  jane.Type("A");
  ASSERT_TRUE(jane.WaitFor("Whom do you wish to attack?"));
  EXPECT_THAT(jane.Screen(), Not(HasSubstr("Mark")));
  jane.Type("M\r");
  ASSERT_TRUE(jane.WaitFor("Sorry, Unable to locate explorer"));
  jane.Type(" ");
  ASSERT_TRUE(jane.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA"));

  mary.Signal(SIGKILL);
  EXPECT_EQ(mary.Exit(), -SIGKILL);
  jane.Type("A");
  ASSERT_TRUE(jane.WaitFor("Whom do you wish to attack?"));
  EXPECT_THAT(jane.Screen(), HasSubstr("       Mark"));
  jane.Type("\r");
  ASSERT_TRUE(jane.WaitFor("You decide not to attack anyone at this time"));
  jane.Type(" ");
  ASSERT_TRUE(jane.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA"));
  ASSERT_TRUE(QuitFromTheStreet(jane));
  EXPECT_EQ(GetStat(visit::SavedRoster(jane), 1, Stat::PlayerFightsLeft), 3);
}

}  // namespace
