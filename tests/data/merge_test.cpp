// The save's merge: what two visits did on two nodes at once both counts.
// Each test plays two visits over one game directory: both load, both
// change their copy, both save.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "data_fixture.h"

namespace {

using datatest::DataVisit;
using datatest::GameDirTest;

// Plays two visits that load the same three players, change their own copies in memory and then
// save one after the other. A save compares the visit's roster with the copy kept from its load
// and applies only the differences to what is on disk by then. Amounts such as gold are added up,
// while other fields take the changed value. The order matters: both visits must load before
// either saves, and the results are read from the files.
class RosterMerge : public GameDirTest {
 protected:
  void SetUp() override {
    // The base class has to set up the scratch directory before any roster file is written. The
    // roster must be written before the two loads, so that both visits start from the same state.
    GameDirTest::SetUp();
    datatest::WriteRosterWith(".", {"Ann", "Mary", "Jack"});
    LoadRoster(a.v());
    LoadRoster(b.v());
    a.v().slot = 1;   // Ann plays on one node
    b.v().slot = 2;   // Mary on the other
  }
  // Reads the files anew, so the tests see what was really saved and not a visit's own copy.
  PlayerRoster OnDisk() { return LoadRoster("."); }
  DataVisit a, b;
};

TEST_F(RosterMerge, TwoVisitsGoldGainsAndLossesBothCount) {
  AddPurse(a.v(), Purse::Gold, 500);
  // The visit form changes the visit's own player; a change to someone else names the roster and
  // slot. Ann goes from 1000 to 1500 with the first save, and the second applies its -300, giving
  // 1200. Writing b's copy as it stands would leave 700.
  AddPurse(b.v().roster, 1, Purse::Gold, -300);   // Mary robs Ann
  AddPurse(b.v(), Purse::Gold, 300);
  AddStat(a.v(), Stat::Knowledge, 5);
  AddStat(b.v().roster, 1, Stat::HitPoints, -25);   // and wounds her
  SaveVisit(a.v());
  SaveVisit(b.v());
  PlayerRoster disk = OnDisk();
  EXPECT_EQ(GetPurse(disk, 1, Purse::Gold), 1000 + 500 - 300);
  EXPECT_EQ(GetPurse(disk, 2, Purse::Gold), 1300);
  EXPECT_EQ(GetStat(disk, 1, Stat::Knowledge), 205);
  EXPECT_EQ(GetStat(disk, 1, Stat::HitPoints), 35);
}

TEST_F(RosterMerge, OtherFieldsTakeTheNewValueAndUnchangedOnesStayAsOnDisk) {
  SetStat(a.v(), Stat::JungleFightsLeft, 3);
  SetPaddedName(a.v(), NameField::Title, "Buccaneer");
  SetStat(b.v().roster, 1, Stat::IsDead, 1);   // Mary kills Ann in her sleep
  SetStat(b.v(), Stat::Level, 2);
  SaveVisit(a.v());
  SaveVisit(b.v());
  PlayerRoster disk = OnDisk();
  EXPECT_EQ(GetStat(disk, 1, Stat::IsDead), 1);
  EXPECT_EQ(GetStat(disk, 1, Stat::JungleFightsLeft), 3);   // b's stale 20 did not win
  EXPECT_EQ(GetName(disk, 1, NameField::Title), PaddedName("Buccaneer"));
  EXPECT_EQ(GetStat(disk, 2, Stat::Level), 2);
  // Neither visit touched Jack, so his slot must equal the loaded one in every field.
  EXPECT_EQ(SlotOf(disk, 3), SlotOf(a.v().rosterAtLoad, 3));
}

TEST_F(RosterMerge, TheSameFieldSetByBothKeepsTheLastSave) {
  SetStat(a.v(), Stat::Lodging, kLodgingMendedNet);
  SetStat(b.v().roster, 1, Stat::Lodging, kLodgingSlain);
  SaveVisit(a.v());
  SaveVisit(b.v());
  EXPECT_EQ(GetStat(OnDisk(), 1, Stat::Lodging), kLodgingSlain);
}

TEST_F(RosterMerge, MergedAmountsSaturate) {
  SetPurse(a.v(), Purse::Gold, 2'000'000'000);
  SetPurse(b.v(), Purse::Gold, 0);
  // Ann's gold is 2000000000 on disk after the first save, and b adds a gain of 2000000000. The
  // sum of 4000000000 does not fit 32 bits and stops at the top.
  AddPurse(b.v().roster, 1, Purse::Gold, 2'000'000'000);
  SaveVisit(a.v());
  SaveVisit(b.v());
  EXPECT_EQ(GetPurse(OnDisk(), 1, Purse::Gold), 2'147'483'647);
}

TEST_F(RosterMerge, TwoNewPlayersInTheSameSlotAreBothKept) {
  datatest::AddPlayer(a.v().roster, 4, "Calico", "Jack");
  datatest::AddPlayer(b.v().roster, 4, "Anne", "Dieu-le-Veut", 2500);
  // Both visits believe that slot 4 is theirs. The first save gets it; the second finds another
  // name there and moves its player to 5, the stored slot number included.
  a.v().slot = 4;
  b.v().slot = 4;
  SaveVisit(a.v());
  SaveVisit(b.v());
  PlayerRoster disk = OnDisk();
  EXPECT_EQ(CountPlayers(disk), 5);
  EXPECT_EQ(FindPlayerSlot(disk, "Calico", "Jack"), 4);
  EXPECT_EQ(FindPlayerSlot(disk, "Anne", "Dieu-le-Veut"), 5);
  EXPECT_EQ(GetStat(disk, 5, Stat::SlotNumber), 5);
  EXPECT_EQ(GetPurse(disk, 5, Purse::Gold), 2500);
  // The second visit goes on with the merged roster, in its new slot.
  EXPECT_EQ(b.v().slot, 5);
  EXPECT_EQ(b.v().count, 5);
  EXPECT_EQ(b.v().roster, disk);
  // The copy kept from the load is renewed as well, so the next save starts with no differences.
  EXPECT_EQ(b.v().rosterAtLoad, disk);
}

TEST_F(RosterMerge, AVisitThatSavesTwiceCountsItsChangesOnce) {
  AddPurse(a.v(), Purse::Gold, 100);
  SaveVisit(a.v());
  // With the old copy still in use, this save would see a gain of 110 and add the first 100 again,
  // giving 1210. The third save has no difference and adds nothing.
  AddPurse(a.v(), Purse::Gold, 10);
  SaveVisit(a.v());
  SaveVisit(a.v());
  EXPECT_EQ(GetPurse(OnDisk(), 1, Purse::Gold), 1110);
}

TEST_F(RosterMerge, ACallerPurgedElsewhereMeanwhileComesBack) {
  AddPurse(a.v(), Purse::Gold, 50);
  AddPurse(a.v().roster, 2, Purse::Gold, 50);   // a change to Mary, who goes too
  WithRosterLock(b.v(), [](PlayerRoster& r) {
    RemovePlayer(".", r, 1);
    // The same number twice is intended: removing Ann moves Mary down to slot 1, and the second
    // call removes her. Jack ends in slot 1.
    RemovePlayer(".", r, 1);
  });
  EXPECT_EQ(b.v().slot, 0);   // Mary's own visit lost its player
  // Ann is no longer on disk, so her own visit puts her back in the first free slot, 2, with 1000
  // + 50 gold. The change to Mary is dropped, since only the visit's own player returns.
  SaveVisit(a.v());
  PlayerRoster disk = OnDisk();
  EXPECT_EQ(CountPlayers(disk), 2);
  EXPECT_EQ(FindPlayerSlot(disk, "Jack", "Smith"), 1);
  EXPECT_EQ(FindPlayerSlot(disk, "Ann", "Smith"), 2);
  EXPECT_EQ(GetPurse(disk, 2, Purse::Gold), 1050);
  EXPECT_EQ(FindPlayerSlot(disk, "Mary", "Smith"), 0);
  EXPECT_EQ(a.v().slot, 2);
}

// The merge finds each of the visit's players on disk as FindPlayerSlot
// does: by the name key (case and trailing blanks aside), the first match
// of a name that is there twice; and a player the merge has just placed is
// found by the slots after his.
TEST(RosterMergeLookup, FindsEachPlayerOnDiskAsFindPlayerSlotDoes) {
  struct Case {
    const char* rule;
    std::vector<std::pair<const char*, const char*>> disk;   // slots 1, 2, ...
    const char* first;
    const char* last;
    int found;   // where the visit's player went, 0 nowhere
  } cases[] = {
      {"moved to another slot", {{"Jack", "Smith"}, {"Ann", "Smith"}}, "Ann", "Smith", 2},
      {"in other case on disk", {{"Jack", "Smith"}, {"aNN", "SMITH"}}, "Ann", "Smith", 2},
      {"with blanks after it on disk", {{"Ann  ", "Smith   "}}, "Ann", "Smith", 1},
      {"a first name like another's but longer", {{"Annie", "Smith"}, {"Ann", "Smith"}}, "Ann", "Smith", 2},
      {"the last name another's", {{"Ann", "Smithe"}, {"Ann", "Smith"}}, "Ann", "Smith", 2},
      {"there twice: the first", {{"Jack", "Smith"}, {"Ann", "Smith"}, {"ann", "smith"}}, "Ann", "Smith", 2},
      {"purged: not found", {{"Jack", "Smith"}}, "Ann", "Smith", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    PlayerRoster loaded = BlankRoster();
    datatest::AddPlayer(loaded, 1, "Ann", "Smith");
    PlayerRoster now = loaded;
    AddPurse(now, 1, Purse::Gold, 250);
    PlayerRoster disk = BlankRoster();
    int slot = 1;
    for (const auto& [first, last] : c.disk) datatest::AddPlayer(disk, slot++, first, last);
    const PlayerRoster before = disk;
    ASSERT_EQ(FindPlayerSlot(disk, c.first, c.last), c.found);
    const MergeResult result = MergeRoster(loaded, now, disk, 0);
    EXPECT_EQ(result.slotMap[1], c.found);
    for (int i = 1; i <= kSlotCount; ++i)
      EXPECT_EQ(GetPurse(disk, i, Purse::Gold), GetPurse(before, i, Purse::Gold) + (i == c.found ? 250 : 0))
          << "slot " << i;
  }

  // A slot whose names the visit changed is placed as a new player; a
  // later slot of the visit under the same names finds that one, just
  // placed, instead of taking another free slot.
  PlayerRoster loaded = BlankRoster();
  datatest::AddPlayer(loaded, 1, "Ann", "Smith");
  datatest::AddPlayer(loaded, 2, "Jack", "Smith");
  PlayerRoster now = loaded;
  SetPaddedName(now, 1, NameField::FirstName, "Anne");
  datatest::AddPlayer(now, 3, "ANNE", "Smith");
  PlayerRoster disk = loaded;
  const MergeResult result = MergeRoster(loaded, now, disk, 0);
  EXPECT_EQ(result.slotMap[1], 3);
  EXPECT_EQ(result.slotMap[2], 2);
  EXPECT_EQ(result.slotMap[3], 3);
  EXPECT_EQ(CountPlayers(disk), 3);
  EXPECT_EQ(GetName(disk, 3, NameField::FirstName), GetName(now, 3, NameField::FirstName));
  EXPECT_EQ(SlotOf(disk, 2), SlotOf(loaded, 2));
}

TEST_F(RosterMerge, APurgeUnderTheLockMovesTheCallersSlot) {
  b.v().slot = 3;   // Jack
  WithRosterLock(b.v(), [](PlayerRoster& r) { RemovePlayer(".", r, 1); });
  EXPECT_EQ(b.v().slot, 2);
  EXPECT_EQ(b.v().count, 2);
  // There was no SaveVisit, so WithRosterLock itself writes the changed roster.
  EXPECT_EQ(GetName(OnDisk(), 2, NameField::FirstName), "Jack");
}

TEST_F(RosterMerge, ASaveIntoAResetGameEndsWithFileNotFound) {
  AddPurse(a.v(), Purse::Gold, 50);
  ASSERT_EQ(::unlink("playern.dat"), 0);
  // Loading creates missing roster files, but a save must not, or it would bring back a game that
  // was reset.
  EXPECT_EQ(datatest::ErrorNumberOf([&] { SaveVisit(a.v()); }), 2);
  EXPECT_FALSE(datatest::fs::exists("playern.dat"));
}

// Two processes: both load, then both save at once; the lock and the
// merge keep both changes.  Pipes order the steps, so nothing sleeps.
TEST_F(RosterMerge, TwoProcessesSavingAtOnceKeepBothChanges) {
  int loaded[2], go[2];
  ASSERT_EQ(::pipe(loaded), 0);
  ASSERT_EQ(::pipe(go), 0);
  auto node = [&](int slot, const char* newcomer, int32_t gold) {
    // The inner lambda copies the pipe descriptors and arguments, so it stays valid after node has
    // returned.
    return [=]() {
      DataVisit d;
      LoadRoster(d.v());
      d.v().slot = slot;
      char c = 'x';
      // Reports that the load is done, then blocks until the parent writes. Status 252 marks a
      // pipe failure.
      if (::write(loaded[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) return 252;
      AddPurse(d.v().roster, 1, Purse::Gold, gold);   // both change Ann
      AddStat(d.v(), Stat::Knowledge, slot);
      datatest::AddPlayer(d.v().roster, 4, newcomer, "New");
      SaveVisit(d.v());
      return 0;
    };
  };
  pid_t first = ::fork();
  // _exit ends the child without running destructors, so it does not remove the scratch directory
  // that the parent still uses.
  if (first == 0) ::_exit(node(2, "Edward", 7)());
  pid_t second = ::fork();
  if (second == 0) ::_exit(node(3, "Stede", 11)());
  char c;
  ASSERT_EQ(::read(loaded[0], &c, 1), 1);
  // The second byte shows that both children have loaded. If one saved before the other loaded,
  // there would be nothing to merge.
  ASSERT_EQ(::read(loaded[0], &c, 1), 1);
  // One byte for each child, since each reads exactly one.
  ASSERT_EQ(::write(go[1], "gg", 2), 2);
  for (pid_t pid : {first, second}) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int fd : {loaded[0], loaded[1], go[0], go[1]}) ::close(fd);
  PlayerRoster disk = OnDisk();
  // Ann's 1000 plus 7 and 11.
  EXPECT_EQ(GetPurse(disk, 1, Purse::Gold), 1018);
  EXPECT_EQ(GetStat(disk, 2, Stat::Knowledge), 202);
  EXPECT_EQ(GetStat(disk, 3, Stat::Knowledge), 203);
  EXPECT_EQ(CountPlayers(disk), 5);
  // Either child may save first, so which newcomer gets slot 4 is open; only their presence is
  // checked.
  EXPECT_NE(FindPlayerSlot(disk, "Edward", "New"), 0);
  EXPECT_NE(FindPlayerSlot(disk, "Stede", "New"), 0);
}

}  // namespace

namespace {

using JoinTest = datatest::GameDirTest;

TEST_F(JoinTest, ANewPlayerTakesTheFirstFreeSlotOnDiskAndItsLeftOverFilesGo) {
  datatest::WriteRosterWith(".", {"Ann", "Mary"});
  DataVisit here, there;
  LoadRoster(here.v());
  LoadRoster(there.v());
  datatest::WriteAll("M4.Txt", "letters for a purged player");
  datatest::WriteAll("I4.TXT", "his island");
  datatest::WriteAll("M3.Txt", "letters for a purged player");
  EXPECT_EQ(JoinNewPlayer(there.v(), NewPlayerSlot(3, "Edward", "Teach", "England", "Blackbeard", 0, 900)), 3);
  // This visit still sees slot 3 as free, but the roster on disk decides, and Edward is there by
  // now. The player gets slot 4 and its left-over files are deleted.
  EXPECT_EQ(JoinNewPlayer(here.v(), NewPlayerSlot(3, "Stede", "Bonnet", "England", "Gentleman", 0, 900)), 4);
  EXPECT_EQ(here.v().slot, 4);
  EXPECT_EQ(here.v().count, 4);
  EXPECT_FALSE(datatest::fs::exists("M3.Txt"));
  EXPECT_FALSE(datatest::fs::exists("M4.Txt"));
  EXPECT_FALSE(datatest::fs::exists("I4.TXT"));
  PlayerRoster disk = LoadRoster(".");
  EXPECT_EQ(GetStat(disk, 4, Stat::SlotNumber), 4);
  EXPECT_EQ(FindPlayerSlot(disk, "Edward", "Teach"), 3);
  // The same caller joining on a second node finds the first node's player.
  EXPECT_EQ(JoinNewPlayer(there.v(), NewPlayerSlot(5, "Stede", "Bonnet", "Spain", "Other", 1, 1)), 4);
  // The found player is kept as stored; the flag and other values of the second attempt are not
  // used.
  EXPECT_EQ(GetName(LoadRoster("."), 4, NameField::Flag), PaddedName("England"));
}

TEST_F(JoinTest, AFullGameTakesNoNewPlayer) {
  PlayerRoster full = BlankRoster();
  for (int s = 1; s <= kSlotCount; ++s) datatest::AddPlayer(full, s, "P" + std::to_string(s), "X");
  (void)LoadRoster(".");
  WriteRosterFiles(".", full);
  DataVisit d;
  LoadRoster(d.v());
  // The name is not in the roster and no slot is free, so the result is 0 and the files stay
  // unchanged.
  EXPECT_EQ(JoinNewPlayer(d.v(), NewPlayerSlot(1, "Late", "Comer", "", "", 0, 0)), 0);
  EXPECT_EQ(d.v().slot, 0);
  EXPECT_EQ(LoadRoster("."), full);
}

}  // namespace
