// Attacks on sleepers and duels, fought in a scratch game directory with
// the real roster files, so that what each outcome commits (and what the
// end-of-visit save adds on top of it) is read back from the disk.  Every
// die answers 0 unless a test says otherwise: the first blow of a fight
// then always lands, for table value + 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/combat/combat.h"
#include "game/data/roster.h"
#include "game/messages/messages.h"
#include "game/play.h"
#include "game/town/town.h"
#include "game/visit.h"
#include "tests/support/visit_rig.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Reads a file of the scratch directory whole and in binary, so the carriage returns in news and
// letters compare as written. A file that does not exist gives an empty string, so a HasSubstr
// check on it fails instead of throwing.
std::string FightFile(std::string_view name) {
  std::ifstream in(std::string(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads the roster as another node would see it, under the same lock the hooks take to write. The
// lock is a local, so it is let go after the result has been built.
PlayerRoster FightDisk() {
  FileLock lock(kRosterLockFile);
  return ReadRosterFilesForSave(".");
}

// The attacker Ann ("`%Anne", slot 1, 2000 gold, 10000 experience), and
// Jack ("BLACKJACK", slot 2) asleep among the crates with 1000 gold and
// 12345 experience; the roster written to disk.  `hook` runs once, at the
// fight's first die (another node doing something meanwhile).
struct FightRig : testsupport::VisitRig {
  // Empty unless a test sets it. It is called after the target has been chosen and before the
  // outcome is written, which is the gap these tests disturb.
  std::function<void()> hook;

  // Everything here changes the roster in memory. A test makes its own changes next and must then
  // call SaveFiles, because the outcome of a fight is worked out from the records on disk. Jack's
  // lodging is not set: a newly added player is already among the crates.
  explicit FightRig(std::string keys = {}) : VisitRig(std::move(keys)) {
    AddPlayer("Ann", "Bonny", "`%Anne");
    AddPlayer("Jack", "Rackham", "BLACKJACK");
    Set(1, Stat::Lodging, kLodgingMendedNet);
    SetPurse(v().roster, 1, Purse::Gold, 2000);
    SetPurse(v().roster, 1, Purse::Experience, 10000);
    SetPurse(v().roster, 2, Purse::Gold, 1000);
    SetPurse(v().roster, 2, Purse::Experience, 12345);
    v().slot = 1;
    v().entered = true;
    // The die captures this, so the rig must stay where it was built; in a copy the die would
    // still point at the first rig.
    v().draw = [this](int) {
      // The hook is emptied before it is called, so a later die cannot run it again.
      if (hook) std::exchange(hook, nullptr)();
      return 0;
    };
  }
  void Set(int slot, ::Stat field, int value) { SetStat(v().roster, slot, field, value); }
  // The one-blow fights: Jack falls to the first blow, or strikes Ann down
  // with his first.
  void JackFallsAtOnce() { Set(2, Stat::MaxHitPoints, 1); }
  // A sleeper fights with MaxHitPoints, not HitPoints, so that is the word to set. 30000 keeps
  // Jack standing through Ann's first blow and still fits a 16-bit word; his reply then takes her
  // last hit point.
  void AnnFallsAtOnce() {
    Set(2, Stat::MaxHitPoints, 30000);
    Set(1, Stat::HitPoints, 1);
  }
  // The end-of-visit save, and the roster it leaves on disk.
  PlayerRoster SavedAtTheEnd() {
    // This changes the disk, so a test that wants the state left by the fight itself must call
    // FightDisk before it.
    SaveVisit(v());
    return FightDisk();
  }
};

// ---------------------------------------------------------------- attacks

struct WonCase {
  // Becomes part of the test's name, so it may hold letters, digits and underscores and must
  // differ from the other cases.
  const char* name;
  int32_t gold, experience;    // Jack's
  // What Ann should win: Jack's whole gold and a twentieth of his experience, or 0 where his
  // amount is negative.
  int32_t goldFound, experienceGained;
};

class AttackWon : public testing::TestWithParam<WonCase> {};

// The keys are the start of the name and Enter, Y to the offered player, A to attack, then two for
// the pauses. The twentieth is rounded and not cut: 12345 / 20 = 617.25 gives 617, and 10 / 20 =
// 0.5 gives 1.
TEST_P(AttackWon, MovesTheSleepersGoldAndATwentiethOfHisExperienceOnce) {
  const WonCase& c = GetParam();
  FightRig rig("B\rYA  ");
  rig.JackFallsAtOnce();
  // These replace the rig's 1000 and 12345, and must come before SaveFiles to reach the disk.
  SetPurse(rig.v().roster, 2, Purse::Gold, c.gold);
  SetPurse(rig.v().roster, 2, Purse::Experience, c.experience);
  rig.SaveFiles();

  PickAttackTarget(rig.v(), kLodgingCrates);

  EXPECT_THAT(rig.Text(), HasSubstr("You mean : BLACKJACK     ? (y/N): "));
  EXPECT_THAT(rig.Text(), HasSubstr("You find " + std::to_string(c.goldFound) + " gold pieces on the body"));
  EXPECT_THAT(rig.Text(), HasSubstr("You gain " + std::to_string(c.experienceGained) + " experience"));
  // A braced list is evaluated left to right, so the first roster is read before SaveVisit runs
  // and the second after it. If the save added the winnings again, 1000 found would show as 4000
  // gold in the second roster instead of 3000.
  for (const PlayerRoster& r : {FightDisk(), rig.SavedAtTheEnd()}) {
    // Committed at once, and the end-of-visit save adds nothing again.
    EXPECT_EQ(GetPurse(r, 1, Purse::Gold), 2000 + c.goldFound);
    EXPECT_EQ(GetPurse(r, 1, Purse::Experience), 10000 + c.experienceGained);
    EXPECT_EQ(GetPurse(r, 2, Purse::Gold), c.gold - c.goldFound);
    EXPECT_EQ(GetPurse(r, 2, Purse::Experience), c.experience - c.experienceGained);
    EXPECT_EQ(GetStat(r, 2, Stat::IsDead), 1);
    // A sleeper killed in his bed is dead but not SlainToday, and keeps his lodging. An attacker
    // who falls gets both flags.
    EXPECT_EQ(GetStat(r, 2, Stat::SlainToday), 0);
    EXPECT_EQ(GetStat(r, 2, Stat::Lodging), kLodgingCrates);
    // Jack fought with a maximum of 1, yet this word still holds 60: the fight keeps its own count
    // of his hit points.
    EXPECT_EQ(GetStat(r, 2, Stat::HitPoints), 60);
    EXPECT_EQ(GetStat(r, 1, Stat::PlayerFightsLeft), 2);
  }
  EXPECT_THAT(FightFile(kTodayNews), HasSubstr("`%BLACKJACK\r\n`2has been `@Killed `2by `7`%Anne`2!"));
  EXPECT_THAT(FightFile(MailboxName(2)), HasSubstr("`2You have Been `@Slain `2By `7`%Anne"));
}

// 40000 is more than a signed 16-bit word can hold, so that case fails if the gold passes through
// one on its way.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AttackWon,
    testing::Values(WonCase{"ATwentiethRoundsToTheNearest", 1000, 12345, 1000, 617},
                    WonCase{"FortyThousandGoldMoveWhole", 40000, 0, 40000, 0},
                    WonCase{"NothingToTakeShowsNoughts", 0, 0, 0, 0},
                    WonCase{"NegativeAmountsGiveNothing", -50, -100, 0, 0},
                    WonCase{"AHalfRoundsAwayFromZero", 0, 10, 0, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The visit read 1000 gold for Jack and 2000 for Ann, but the disk holds 300 and 2500 when the
// fight ends. Ann must finish at 2500 + 300 = 2800. Working from the visit's own copy would create
// 700 gold and lose the 500 won elsewhere.
TEST(PlayerAttack, TakesItsAmountsFromTheRecordsOnDiskWhenTheFightEnds) {
  FightRig rig("B\rYA  ");
  rig.JackFallsAtOnce();
  rig.SaveFiles();
  // Meanwhile on other nodes: Jack's gold is mostly gone, Ann won 500.
  rig.hook = [] {
    // Reading, changing and writing happen under one hold of the lock, so no other writer can come
    // between. The hook runs while the blows fall, so the fight must not be holding this lock
    // then.
    FileLock lock(kRosterLockFile);
    PlayerRoster disk = ReadRosterFilesForSave(".");
    SetPurse(disk, 2, Purse::Gold, 300);
    SetPurse(disk, 1, Purse::Gold, 2500);
    WriteRosterFiles(".", disk);
  };

  PickAttackTarget(rig.v(), kLodgingCrates);

  EXPECT_THAT(rig.Text(), HasSubstr("You find 300 gold pieces on the body"));
  const PlayerRoster r = rig.SavedAtTheEnd();
  EXPECT_EQ(GetPurse(r, 1, Purse::Gold), 2800);
  EXPECT_EQ(GetPurse(r, 2, Purse::Gold), 0);
}

// A slot number is not an identity: during the fight Ann moves from slot 2 to 1 and Jack from 3 to
// 2. The outcome must find both by who they are, or Jack's death would go to a slot that is now
// empty.
TEST(PlayerAttack, AfterAPurgeElsewhereTheSleeperIsFoundInHisNewSlot) {
  FightRig rig("B\rYA  ");
  // Old Salt, Ann, Jack; another node's purge takes Old Salt out during the
  // fight, so the slots this visit read at log-on are wrong by then.
  PlayerRoster& r = rig.v().roster;
  // Copied from the top down, so no record is overwritten before it has been moved.
  SlotOf(r, 3) = SlotOf(r, 2);
  SlotOf(r, 2) = SlotOf(r, 1);
  SlotOf(r, 1) = NewPlayerSlot(1, "Old", "Salt", "ENGLISH", "OLD SALT", 0, 100);
  SetStat(r, 1, Stat::Lodging, kLodgingIsland);
  // The moved records still carry their old numbers, so SlotNumber is set again to match the
  // positions.
  for (int s = 1; s <= 3; ++s) SetStat(r, s, Stat::SlotNumber, s);
  rig.v().count = 3;
  rig.v().slot = 2;   // Ann
  // Set by number because JackFallsAtOnce changes slot 2, which is Ann's in this test.
  rig.Set(3, Stat::MaxHitPoints, 1);
  rig.SaveFiles();
  rig.hook = [] {
    FileLock lock(kRosterLockFile);
    PlayerRoster disk = ReadRosterFilesForSave(".");
    RemovePlayer(".", disk, 1);
    WriteRosterFiles(".", disk);
  };

  PickAttackTarget(rig.v(), kLodgingCrates);

  const PlayerRoster after = rig.SavedAtTheEnd();
  ASSERT_EQ(CountPlayers(after), 2);
  EXPECT_EQ(GetName(after, 1, NameField::FirstName), "Ann");
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 3000);
  EXPECT_EQ(GetPurse(after, 2, Purse::Gold), 0);
  EXPECT_EQ(GetStat(after, 2, Stat::IsDead), 1);
  // The visit's own slot has to follow the move too; a save still using 2 would write Ann over
  // Jack.
  EXPECT_EQ(rig.v().slot, 1);
  // The letter went to Jack's mailbox under his new number.
  EXPECT_THAT(FightFile(MailboxName(2)), HasSubstr("`2You have Been `@Slain"));
  EXPECT_FALSE(FileExists(rig.v(), MailboxName(3)));
}

TEST(PlayerAttack, HoldsTheSleepersAwakeLockWhileTheBlowsFall) {
  FightRig rig("B\rYA  ");
  rig.JackFallsAtOnce();
  rig.SaveFiles();
  bool heldDuringTheFight = false;
  // Runs at the first die, so it asks whether Jack counts as awake while the fight is still going
  // on.
  rig.hook = [&] { heldDuringTheFight = PlayerIsAwake(".", "Jack", "Rackham"); };
  PickAttackTarget(rig.v(), kLodgingCrates);
  EXPECT_TRUE(heldDuringTheFight) << "Jack could have logged on into the fight";
  EXPECT_FALSE(PlayerIsAwake(".", "Jack", "Rackham")) << "and the hold ends with it";
  EXPECT_EQ(GetStat(FightDisk(), 2, Stat::IsDead), 1);
}

// The blow has already been shown when the victim turns out to be gone, so the win must be dropped
// at the point where it would be written: no gold, no news, no letter. The fight stays spent, 3
// down to 2.
TEST(PlayerAttack, ASleeperPurgedInTheMiddleOfTheFightIsNoVictim) {
  FightRig rig("B\rYA  ");
  rig.JackFallsAtOnce();
  rig.SaveFiles();
  rig.hook = [] {   // another node's purge takes Jack out meanwhile
    FileLock lock(kRosterLockFile);
    PlayerRoster disk = ReadRosterFilesForSave(".");
    RemovePlayer(".", disk, 2);
    WriteRosterFiles(".", disk);
  };
  PickAttackTarget(rig.v(), kLodgingCrates);
  EXPECT_THAT(rig.Text(), HasSubstr("You hit BLACKJACK for "));
  EXPECT_THAT(rig.Text(), HasSubstr("Sorry, Unable to locate explorer"));
  EXPECT_THAT(rig.Text(), Not(HasSubstr("gold pieces on the body")));
  EXPECT_FALSE(FileExists(rig.v(), std::string(kTodayNews))) << "no \"has been Killed by\" without a victim";
  EXPECT_FALSE(FileExists(rig.v(), MailboxName(2)));
  const PlayerRoster r = rig.SavedAtTheEnd();
  ASSERT_EQ(CountPlayers(r), 1);
  EXPECT_EQ(GetPurse(r, 1, Purse::Gold), 2000) << "nothing won from nobody";
  EXPECT_EQ(GetStat(r, 1, Stat::PlayerFightsLeft), 2);
}

// Ann's 32-bit purse has room for 2147483647 - 2147483000 = 647. Adding all 1000 would overflow
// it, and taking 1000 from Jack while she gets 647 would destroy 353.
TEST(PlayerAttack, TheSleepersGoldMovesOnlyAsFarAsTheWinnerCanHoldIt) {
  FightRig rig("B\rYA  ");
  rig.JackFallsAtOnce();
  SetPurse(rig.v().roster, 1, Purse::Gold, 2147483000);
  rig.SaveFiles();
  PickAttackTarget(rig.v(), kLodgingCrates);
  EXPECT_THAT(rig.Text(), HasSubstr("You find 647 gold pieces on the body"));
  const PlayerRoster r = rig.SavedAtTheEnd();
  EXPECT_EQ(GetPurse(r, 1, Purse::Gold), 2147483647);
  EXPECT_EQ(GetPurse(r, 2, Purse::Gold), 1000 - 647) << "the rest stays with the loser";
}

// Played through the route, which turns the lost fight into Location::End. Ann forfeits all 2000
// gold and a twentieth of her experience, 10000 / 20 = 500. Jack receives both, so the two
// players' totals stay the same.
TEST(PlayerAttack, ALostAttackGivesTheForfeitsToTheSleeperAndEndsTheVisit) {
  FightRig rig("B\rYA    ");
  rig.AnnFallsAtOnce();
  rig.SaveFiles();

  EXPECT_EQ(AttackAmongCratesRoute(rig.v(), Location::WarehouseArea), Location::End);

  EXPECT_TRUE(rig.v().ended);
  EXPECT_THAT(rig.Text(), HasSubstr("You have been SLAIN  by BLACKJACK"));
  EXPECT_THAT(rig.Text(), HasSubstr("RETURNING YOU TO THE BBS.....\r\n       COME EXPLORE THE ISLAND ANOTHER DAY!"));
  EXPECT_THAT(rig.Text(), Not(HasSubstr("You have been SLAIN!")));   // not the wild's slain screen
  for (const PlayerRoster& r : {FightDisk(), rig.SavedAtTheEnd()}) {
    EXPECT_EQ(GetPurse(r, 1, Purse::Gold), 0);
    EXPECT_EQ(GetPurse(r, 1, Purse::Experience), 10000 - 500);
    EXPECT_EQ(GetPurse(r, 2, Purse::Gold), 1000 + 2000);
    EXPECT_EQ(GetPurse(r, 2, Purse::Experience), 12345 + 500);
    EXPECT_EQ(GetStat(r, 1, Stat::IsDead), 1);
    EXPECT_EQ(GetStat(r, 1, Stat::SlainToday), 1);
    // She keeps her lodging, where a death in the wild sets it to -1.
    EXPECT_EQ(GetStat(r, 1, Stat::Lodging), kLodgingMendedNet);
    EXPECT_EQ(GetStat(r, 2, Stat::IsDead), 0);
  }
  EXPECT_THAT(FightFile(kTodayNews), HasSubstr("`%`%Anne\r\n`2has been `@Killed `2by `7BLACKJACK`2!"));
  EXPECT_FALSE(FileExists(rig.v(), MailboxName(2)));
}

TEST(PlayerAttack, RunningAwaySpendsTheFightAndSendsTheLetter) {
  FightRig rig("B\rYR");
  rig.SaveFiles();
  PickAttackTarget(rig.v(), kLodgingCrates);
  // Read without SaveVisit, so the spent fight must already be on disk when she runs.
  const PlayerRoster r = FightDisk();
  EXPECT_EQ(GetStat(r, 1, Stat::PlayerFightsLeft), 2);
  EXPECT_EQ(GetPurse(r, 1, Purse::Gold), 2000);
  EXPECT_EQ(GetPurse(r, 2, Purse::Gold), 1000);
  EXPECT_EQ(GetStat(r, 2, Stat::IsDead), 0);
  EXPECT_THAT(FightFile(MailboxName(2)), HasSubstr("`%Anne `2attempted to `@Kill `2you!"));
  EXPECT_FALSE(FileExists(rig.v(), std::string(kTodayNews)));
}

TEST(PlayerAttack, NoFightLeftChangesNothing) {
  FightRig rig("B\rY ");
  rig.Set(1, Stat::PlayerFightsLeft, 0);
  rig.SaveFiles();
  PickAttackTarget(rig.v(), kLodgingCrates);
  EXPECT_THAT(rig.Text(), HasSubstr("You are tired of Fighting other players today!"));
  EXPECT_THAT(rig.Text(), Not(HasSubstr("PLAYER FIGHT")));
  // Compares Jack's whole slot on disk with the one in memory, so a change to either copy alone
  // would show.
  EXPECT_EQ(SlotOf(FightDisk(), 2), SlotOf(rig.v().roster, 2));
  EXPECT_FALSE(FileExists(rig.v(), MailboxName(2)));
}

// ---------------------------------------------------------------- who sleeps

// Beside Jack: Mary at the Mended Net, Dan dead among the crates, and Al
// among the crates but playing on another node.
struct SleepersRig : FightRig {
  // Keeps Al awake for as long as it is set. A test can end his visit early with reset();
  // otherwise it ends with the rig.
  std::unique_ptr<AwakeLock> alPlays;
  // Dan and Al keep the lodging a new player starts with, the crates, while Mary is moved. The
  // order of the calls fixes the slots: Mary 3, Dan 4, Al 5.
  explicit SleepersRig(std::string keys) : FightRig(std::move(keys)) {
    AddPlayer("Mary", "Read", "MARY");
    Set(3, Stat::Lodging, kLodgingMendedNet);
    AddPlayer("Dan", "Dead", "BONES");
    Set(4, Stat::IsDead, 1);
    AddPlayer("Al", "Wake", "BARNACLE AL");
    v().slot = 1;
    SaveFiles();
    alPlays = AwakeLock::Take(".", "Al", "Wake");
  }
};

// With Al and Dan left out nobody else matches B, so refusing Jack leads straight to the not-found
// message, and no fight is spent.
TEST(PickAttackTarget, ListsOnlyTheLivingSleepersOfThatLodgingWhoAreNotPlaying) {
  SleepersRig rig("B\rNx");
  PickAttackTarget(rig.v(), kLodgingCrates);
  EXPECT_THAT(rig.Text(), HasSubstr("       BLACKJACK" + std::string(16, ' ') + "1" + std::string(7, ' ') + "12345 \r\n"));
  for (const char* absent : {"MARY", "BONES", "BARNACLE AL", "Anne"})
    EXPECT_THAT(rig.Text(), Not(HasSubstr(absent))) << absent;
  // Jack is offered and refused; Al, whose initial matches too, is not.
  EXPECT_THAT(rig.Text(), HasSubstr("You mean : BLACKJACK"));
  EXPECT_THAT(rig.Text(), HasSubstr("Sorry, Unable to locate explorer"));
  EXPECT_EQ(GetStat(FightDisk(), 1, Stat::PlayerFightsLeft), 3);
}

TEST(PickAttackTarget, APlayerWhoseVisitEndedSleepsAgain) {
  SleepersRig rig("B\rNYR");
  // Let go before the list is built, so Al is now offered after Jack: N refuses Jack, Y accepts Al
  // and R runs from the fight.
  rig.alPlays.reset();
  PickAttackTarget(rig.v(), kLodgingCrates);
  EXPECT_THAT(rig.Text(), HasSubstr("       BARNACLE AL"));
  EXPECT_THAT(rig.Text(), HasSubstr("You mean : BARNACLE AL   ? (y/N)"));
  EXPECT_THAT(rig.Text(), HasSubstr("PLAYER FIGHT"));
}

TEST(PickAttackTarget, ASleeperUnderAttackOnAnotherNodeCannotBeFoughtTwice) {
  FightRig rig("B\rY ");
  rig.SaveFiles();
  // The other attacker holds Jack for the length of his fight.
  const std::unique_ptr<AwakeLock> otherAttacker = AwakeLock::Take(".", "Jack", "Rackham");
  // Without the lock in hand the refusal below would prove nothing, so the test stops here if it
  // could not be taken.
  ASSERT_TRUE(otherAttacker);
  PickAttackTarget(rig.v(), kLodgingCrates);
  EXPECT_THAT(rig.Text(), HasSubstr("Sorry, Unable to locate explorer"));
  // The refusal comes before the fight is charged.
  EXPECT_EQ(GetStat(FightDisk(), 1, Stat::PlayerFightsLeft), 3);
}

TEST(PickAttackTarget, ABlankNameAttacksNobody) {
  FightRig rig("\r ");
  rig.SaveFiles();
  PickAttackTarget(rig.v(), kLodgingCrates);
  EXPECT_THAT(rig.Text(), HasSubstr("You decide not to attack anyone at this time"));
  EXPECT_EQ(GetStat(FightDisk(), 1, Stat::PlayerFightsLeft), 3);
}

// The price is 2000: Ann holds exactly that and ends at 0, while 1999 is refused and stays whole.
// The empty name after the list then attacks nobody.
TEST(RoomsRaid, TheBribeTakesTwoThousandAndShowsTheRoomsSleepers) {
  FightRig rig("Y\r ");
  rig.Set(2, Stat::Lodging, kLodgingGuttedShark);
  rig.SaveFiles();
  EXPECT_EQ(RoomsRaidRoute(rig.v(), Location::GuttedSharkBar), Location::GuttedSharkBar);
  EXPECT_THAT(rig.Text(), HasSubstr("You find the following people sleeping here: \r\n\r\n\r\n       BLACKJACK"));
  EXPECT_EQ(GetPurse(rig.SavedAtTheEnd(), 1, Purse::Gold), 0);

  FightRig poor("Y ");
  SetPurse(poor.v().roster, 1, Purse::Gold, 1999);
  poor.SaveFiles();
  (void)RoomsRaidRoute(poor.v(), Location::GuttedSharkBar);
  EXPECT_THAT(poor.Text(), HasSubstr("Trying to pull a fast one on old one are ya?"));
  EXPECT_EQ(GetPurse(poor.v(), Purse::Gold), 1999);
}

// ---------------------------------------------------------------- duels

TEST(Duel, AWonDuelPaysFromNowhereAndKillsNobody) {
  // The prize is 50 gold and a fortieth of the loser's experience, 1000 / 40 = 25. Jack keeps his
  // 1000 of each, so unlike an attack nothing moves between the two records.
  FightRig rig("B\rYA ");
  rig.JackFallsAtOnce();
  rig.Set(2, Stat::IsDead, 1);   // a dead player may be challenged
  SetPurse(rig.v().roster, 2, Purse::Experience, 1000);
  rig.SaveFiles();

  PickDuelOpponent(rig.v());

  // The duel prompt pads the name to 20 columns, the attack prompt to 14.
  EXPECT_THAT(rig.Text(), HasSubstr("You mean : BLACKJACK           ? (y/N)"));
  EXPECT_THAT(rig.Text(), HasSubstr("You find 50 gold pieces on the body"));
  EXPECT_THAT(rig.Text(), HasSubstr("You gain 25 experience"));
  const PlayerRoster r = rig.SavedAtTheEnd();
  EXPECT_EQ(GetPurse(r, 1, Purse::Gold), 2050);
  EXPECT_EQ(GetPurse(r, 1, Purse::Experience), 10025);
  EXPECT_EQ(GetPurse(r, 2, Purse::Gold), 1000);
  EXPECT_EQ(GetPurse(r, 2, Purse::Experience), 1000);
  EXPECT_EQ(GetStat(r, 1, Stat::PlayerFightsLeft), 2);
  EXPECT_THAT(FightFile(kTodayNews), HasSubstr("`%BLACKJACK\r\n`2has been `@Bested `2in a `@Duel `2by `7`%Anne`2!"));
  EXPECT_THAT(FightFile(MailboxName(2)), HasSubstr("`2You have been `@Bested `2in a `@Duel `2by `7`%Anne`2!"));
}

// Ann starts at 1 hit point and is beaten below that, so the final 1 is set after the fight. Her
// experience does move to Jack, 10000 / 40 = 250, but his 50 gold do not come from her purse,
// which stays at 2000.
TEST(Duel, ALostDuelLeavesTheChallengerAtOneHitPointAndGivesAFortieth) {
  FightRig rig("B\rYA  ");
  rig.AnnFallsAtOnce();
  rig.SaveFiles();

  PickDuelOpponent(rig.v());

  EXPECT_THAT(rig.Text(), HasSubstr("You have been BEATEN  by BLACKJACK           \r\n"));
  const PlayerRoster r = rig.SavedAtTheEnd();
  EXPECT_EQ(GetStat(r, 1, Stat::HitPoints), 1);
  EXPECT_EQ(GetStat(r, 1, Stat::IsDead), 0);
  EXPECT_EQ(GetStat(r, 1, Stat::SlainToday), 0);
  EXPECT_EQ(GetPurse(r, 1, Purse::Gold), 2000);
  EXPECT_EQ(GetPurse(r, 1, Purse::Experience), 10000 - 250);
  EXPECT_EQ(GetPurse(r, 2, Purse::Gold), 1000 + 50);
  EXPECT_EQ(GetPurse(r, 2, Purse::Experience), 12345 + 250);
  EXPECT_THAT(FightFile(kTodayNews), HasSubstr("`%`%Anne\r\n`2has been `@Bested `2in a `@Duel `2by `7BLACKJACK`2!"));
  EXPECT_FALSE(FileExists(rig.v(), MailboxName(2)));
}

// The checks for death and for playing elsewhere do not apply to duels, so the three names in B
// are offered in slot order: Jack 2, Dan 4, Al 5. The letter goes to number 5, although Al is
// playing.
TEST(Duel, AnyoneMayBeChallengedThePlayingAndTheDeadToo) {
  SleepersRig rig("B\rNNYR");   // Jack and Dan refused, then Al, who is playing elsewhere
  PickDuelOpponent(rig.v());
  EXPECT_THAT(rig.Text(), HasSubstr("You mean : BARNACLE AL         ? (y/N)"));
  EXPECT_THAT(rig.Text(), HasSubstr("Encounter: BARNACLE AL"));
  EXPECT_THAT(FightFile(MailboxName(5)), HasSubstr("`@challenged"));

  SleepersRig dead("B\rNYR");   // Jack refused, then Dan, who is dead
  PickDuelOpponent(dead.v());
  EXPECT_THAT(dead.Text(), HasSubstr("Encounter: BONES"));
}

// Running costs the fight as it does in an attack, and both the letter and the lower count are on
// disk without an end-of-visit save.
TEST(Duel, RunningFromADuelSendsItsLetter) {
  FightRig rig("B\rYR");
  rig.SaveFiles();
  PickDuelOpponent(rig.v());
  EXPECT_THAT(FightFile(MailboxName(2)), HasSubstr("`2ou have been `@challenged `2by `%Anne`2 to a `@Duel`2!"));
  EXPECT_EQ(GetStat(FightDisk(), 1, Stat::PlayerFightsLeft), 2);
}

}  // namespace
