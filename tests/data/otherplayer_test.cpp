// The one way to change another player, in a scratch game directory with
// the real roster files: the two records found by name on disk, a change
// refused and nothing charged when either is gone, amounts moved so that
// nothing is made or lost, and a fight's awake lock held while it lasts.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/data/roster.h"
#include "game/visit.h"
#include "tests/support/visit_rig.h"

namespace {

// Stages one visit against roster files that another node changes behind its back. Two saves three
// players, and Meanwhile rewrites the files under the roster lock without touching the visit's
// copy, so a test can move or remove someone the visit still counts on. The call under test then
// works by name on the records found on disk, and OnDisk reads the result back, so the checks see
// what was saved and not only what the visit holds.
constexpr int32_t kTop = std::numeric_limits<int32_t>::max();

// The lock is held until the function returns, so the read cannot meet a save that another lock
// holder is making.
PlayerRoster OnDisk() {
  FileLock lock(kRosterLockFile);
  return ReadRosterFilesForSave(".");
}

// Ann (slot 1, the caller) and Bob (slot 2), both on disk.
struct Two : testsupport::VisitRig {
  // Slots follow the order of adding: Old Salt 1, Bob 2, Ann 3, and the visit plays Ann. Removing
  // Old Salt shifts Bob to 1 and Ann to 2, which leaves the visit's slot 3 stale.
  Two() {
    AddPlayer("Old", "Salt", "OLD SALT");
    AddPlayer("Bob", "Smith", "`4Bob");
    AddPlayer("Ann", "Bonny", "`%Anne");
    v().slot = 3;
    SaveFiles();
  }
  PlayerKey Bob() const { return {"Bob", "Smith"}; }
  // Another node's change of the files.
  void Meanwhile(const std::function<void(PlayerRoster&)>& change) {
    // One lock covers the read, the change and the write, so no other save made under it can fall
    // between them and be lost.
    FileLock lock(kRosterLockFile);
    PlayerRoster disk = ReadRosterFilesForSave(".");
    change(disk);
    WriteRosterFiles(".", disk);
  }
};

TEST(ChangeOtherPlayer, FindsBothByNameOnDiskAfterAPurgeMovedThem) {
  Two t;
  t.Meanwhile([](PlayerRoster& d) { RemovePlayer(".", d, 1); });   // Old Salt goes
  const bool done = ChangeOtherPlayer(t.v(), t.Bob(), [](PlayerRecord& mine, PlayerRecord& theirs) {
    EXPECT_EQ(mine.Get(NameField::FirstName), "Ann");
    EXPECT_EQ(theirs.Get(NameField::FirstName), "Bob");
    theirs.Set(Stat::IsDead, 1);
    mine.Add(Purse::Gold, 7);
  });
  ASSERT_TRUE(done);
  const PlayerRoster disk = OnDisk();
  EXPECT_EQ(GetName(disk, 1, NameField::FirstName), "Bob");
  EXPECT_EQ(GetStat(disk, 1, Stat::IsDead), 1);
  // Ann's starting 100 plus the 7 added, now in slot 2.
  EXPECT_EQ(GetPurse(disk, 2, Purse::Gold), 107);
  EXPECT_EQ(t.v().slot, 2) << "the visit goes on in its new slot";
  EXPECT_EQ(t.v().roster, disk) << "and with the roster it saved";
}

TEST(ChangeOtherPlayer, AnotherPlayerGoneIsRefusedAndNothingIsCharged) {
  Two t;
  // Made in the visit's own roster; it reaches the files when ChangeOtherPlayer saves.
  AddPurse(t.v(), Purse::Experience, 5);   // the visit's own change so far
  // Bob was in slot 2, so Ann drops from 3 to 2 and the checks below read her there.
  t.Meanwhile([&](PlayerRoster& d) { RemovePlayer(".", d, 2); });
  bool ran = false;
  EXPECT_FALSE(ChangeOtherPlayer(t.v(), t.Bob(), [&](PlayerRecord& mine, PlayerRecord&) {
    ran = true;
    mine.Add(Purse::Gold, -50000);
  }));
  EXPECT_FALSE(ran);
  const PlayerRoster after = OnDisk();
  ASSERT_EQ(CountPlayers(after), 2);
  EXPECT_EQ(GetPurse(after, 2, Purse::Gold), 100) << "nothing charged";
  EXPECT_EQ(GetPurse(after, 2, Purse::Experience), 2 + 5) << "the visit's own change is saved all the same";
  // Nor is the caller himself another player.
  EXPECT_FALSE(ChangeOtherPlayer(t.v(), {"Ann", "Bonny"}, [](PlayerRecord&, PlayerRecord&) { FAIL(); }));
}

TEST(MovePurse, MovesWhatFitsAndLeavesTheRestWithTheGiver) {
  struct Case {
    const char* name;
    int32_t bob, ann, asked;
    int64_t moved;
  };
  // In the capped case Ann has room for 400 below the top, so 400 of the 1000 asked move, Bob
  // keeps 600 and Ann ends exactly at kTop.
  const Case cases[] = {
      {"a plain move", 1000, 100, 600, 600},
      {"capped at what the receiver holds", 1000, kTop - 400, 1000, 400},
      {"a receiver at the top takes nothing", 5, kTop, 5, 0},
      {"never more than the giver has", 300, 0, 1000, 300},
      {"nothing of a negative purse", -50, 0, 10, 0},
      {"nothing for a negative amount", 100, 0, -10, 0},
  };
  for (const Case& c : cases) {
    Two t;
    t.Meanwhile([&](PlayerRoster& d) {
      SetPurse(d, 2, Purse::Gold, c.bob);
      SetPurse(d, 3, Purse::Gold, c.ann);
    });
    // No case expects -1, so a callback that did not run would show.
    int64_t moved = -1;
    ASSERT_TRUE(ChangeOtherPlayer(t.v(), t.Bob(), [&](PlayerRecord& mine, PlayerRecord& theirs) {
      moved = MovePurse(theirs, mine, Purse::Gold, c.asked);
    }));
    EXPECT_EQ(moved, c.moved) << c.name;
    const PlayerRoster disk = OnDisk();
    EXPECT_EQ(GetPurse(disk, 2, Purse::Gold), c.bob - c.moved) << c.name;
    EXPECT_EQ(GetPurse(disk, 3, Purse::Gold), c.ann + c.moved) << c.name;
    // Widened before adding: the capped case sums to kTop + 600, more than an int32_t holds.
    EXPECT_EQ(int64_t{GetPurse(disk, 2, Purse::Gold)} + GetPurse(disk, 3, Purse::Gold), int64_t{c.bob} + c.ann)
        << c.name << ": nothing made or lost";
  }
}

TEST(MoveStat, AStoreMovesIntoAHoldNoFurtherThanTheWordHolds) {
  Two t;
  t.Meanwhile([](PlayerRoster& d) {
    SetStat(d, 2, Stat::IslandFood, 500);
    SetStat(d, 3, Stat::CargoFood, 32700);
  });
  int moved = -1;
  ASSERT_TRUE(ChangeOtherPlayer(t.v(), t.Bob(), [&](PlayerRecord& mine, PlayerRecord& theirs) {
    moved = MoveStat(theirs, Stat::IslandFood, mine, Stat::CargoFood, 500);
  }));
  // 32767 - 32700 leaves room for 67, so 500 - 67 = 433 stay on the island.
  EXPECT_EQ(moved, 67);
  const PlayerRoster disk = OnDisk();
  EXPECT_EQ(GetStat(disk, 2, Stat::IslandFood), 433);
  EXPECT_EQ(GetStat(disk, 3, Stat::CargoFood), 32767);
}

TEST(PlayerFight, HoldsTheOthersAwakeLockUntilItEnds) {
  Two t;
  {
    // The block bounds the fight: destroying the pointer at its end releases Bob's awake lock,
    // which the check after the block relies on.
    const std::unique_ptr<PlayerFight> fight = PlayerFight::Begin(t.v(), t.Bob());
    ASSERT_TRUE(fight);
    EXPECT_TRUE(PlayerIsAwake(".", "Bob", "Smith")) << "to every other node he is not asleep";
    EXPECT_FALSE(AwakeLock::Take(".", "Bob", "Smith")) << "so his own log-on is turned away";
    EXPECT_FALSE(PlayerFight::Begin(t.v(), t.Bob())) << "and a second attacker finds nobody";
    EXPECT_EQ(fight->SlotIn(t.v()), 2);
    EXPECT_TRUE(fight->Commit(t.v(), [](PlayerRecord&, PlayerRecord& theirs) { theirs.Set(Stat::IsDead, 1); }));
    EXPECT_TRUE(PlayerIsAwake(".", "Bob", "Smith")) << "the commit does not end the fight";
  }
  EXPECT_FALSE(PlayerIsAwake(".", "Bob", "Smith"));
  EXPECT_EQ(GetStat(OnDisk(), 2, Stat::IsDead), 1);
}

TEST(PlayerFight, OnePlayingNowOrGoneCannotBeFought) {
  Two t;
  {
    // Stands for Bob's own visit. The lock goes at the end of the block, so the refusals after it
    // have other causes.
    const std::unique_ptr<AwakeLock> plays = AwakeLock::Take(".", "Bob", "Smith");
    ASSERT_TRUE(plays);
    EXPECT_FALSE(PlayerFight::Begin(t.v(), t.Bob()));
  }
  EXPECT_FALSE(PlayerFight::Begin(t.v(), {"Ann", "Bonny"})) << "nobody fights himself";
  t.Meanwhile([](PlayerRoster& d) { RemovePlayer(".", d, 2); });
  EXPECT_FALSE(PlayerFight::Begin(t.v(), t.Bob()));
  EXPECT_FALSE(PlayerIsAwake(".", "Bob", "Smith")) << "a refused fight holds nothing";
}

TEST(WithPlayerOnDisk, GivesThePlayersSlotAtThatMoment) {
  Two t;
  t.Meanwhile([](PlayerRoster& d) { RemovePlayer(".", d, 1); });
  int seen = 0;
  EXPECT_TRUE(WithPlayerOnDisk(t.Bob(), [&](int slot, const PlayerSlot& record) {
    seen = slot;
    EXPECT_EQ(record.names[static_cast<size_t>(NameField::Handle)], PaddedName("`4Bob"));
  }));
  EXPECT_EQ(seen, 1) << "not the slot 2 this visit read";
  // Old Salt is no longer in the files, so the answer is false and the callback must not run.
  EXPECT_FALSE(WithPlayerOnDisk({"Old", "Salt"}, [](int, const PlayerSlot&) { FAIL(); }));
}

}  // namespace
