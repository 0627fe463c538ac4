// The player editor: each field's range and rules, a change committed
// against what another node saved meanwhile, names kept while a player
// plays, and a deletion that moves the later players' files with them.
#include <gmock/gmock.h>

#include "config_fixture.h"

namespace {

using cfgtest::ScratchDir;
using teskcfg::PlayerField;
using testing::HasSubstr;
using testing::Not;

// Checks the player editor's rules on rosters in memory and its saving on roster files in a
// scratch directory. SaveRoster encodes a roster into the names, stats and purse files; a test
// then reads them back as the view the editor opened with. ApplyPlayerField is tried on memory
// alone, while CommitPlayerEdit and DeleteRosterPlayer work on the directory, where a second copy
// of the roster plays another node. Those two take the opened view by reference and bring it up to
// date, so tests compare it with the files afterwards. The last tests run PlayerEditor whole over
// scripted keys.
void SaveRoster(const ScratchDir& dir, const PlayerRoster& r) {
  std::array<uint8_t, kNamesFileBytes> names{};
  std::array<uint8_t, kStatsFileBytes> stats{};
  std::array<uint8_t, kPurseFileBytes> purse{};
  EncodeNames(r, names);
  EncodeStats(r, stats);
  EncodePurse(r, purse);
  dir.Write(kNamesFile, std::string(names.begin(), names.end()));
  dir.Write(kStatsFile, std::string(stats.begin(), stats.end()));
  dir.Write(kPurseFile, std::string(purse.begin(), purse.end()));
}

// Slots count from 1. Jane's handle carries a colour code, a backtick and a digit, so the handle
// checks also meet a stored name that has one.
PlayerRoster ThreePlayers() {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "ENGLISH", "`4Jane", 0, 1000);
  SlotOf(r, 2) = NewPlayerSlot(2, "Mary", "Read", "ENGLISH", "Mark", 1, 2000);
  SlotOf(r, 3) = NewPlayerSlot(3, "Ann", "Bonny", "ENGLISH", "Annie", 1, 3000);
  return r;
}

const PlayerField& Field(char key) {
  for (const PlayerField& f : teskcfg::PlayerFields())
    if (f.key == key) return f;
  // An unknown key fails the test here with an exception, since there is no field a reference
  // could be returned to.
  throw std::out_of_range("no field");
}

TEST(PlayerFields, EachValueIsCheckedAgainstItsRangeOrRule) {
  // `refusal` is only the beginning of the expected message, so a row may leave out the part that
  // quotes the typed value. Handles are compared without colour codes, outer blanks or case:
  // "`3ma`5rk " comes down to "mark" and meets Mary's "Mark".
  struct Case {
    char key;
    const char* typed;
    const char* refusal;   // empty: taken
    std::function<void(const PlayerRoster&)> check;
  } cases[] = {
      {'4', "2500", "", [](const PlayerRoster& r) { EXPECT_EQ(GetPurse(r, 1, Purse::Gold), 2500); }},
      {'4', "-1", "Gold is a whole number from 0 to 2000000000; \"-1\" is not.", {}},
      {'4', "12abc", "Gold is a whole number from 0 to 2000000000", {}},
      {'4', "99999999999", "Gold is a whole number from 0 to 2000000000", {}},
      {'5', " 140000 ", "", [](const PlayerRoster& r) { EXPECT_EQ(GetPurse(r, 1, Purse::Experience), 140000); }},
      {'6', "10", "",
       [](const PlayerRoster& r) {
         EXPECT_EQ(GetStat(r, 1, Stat::Level), 10);
         EXPECT_EQ(GetName(r, 1, NameField::Title), PaddedName("Captain")) << "the title follows the level";
       }},
      {'6', "11", "Level is a whole number from 1 to 10", {}},
      {'7', "60", "", [](const PlayerRoster& r) { EXPECT_EQ(GetStat(r, 1, Stat::HitPoints), 60); }},
      {'7', "61", "Hit points is a whole number from 0 to 60", {}},
      {'8', "2", "Dead is a whole number from 0 to 1", {}},
      {'L', "-1", "", [](const PlayerRoster& r) { EXPECT_EQ(GetStat(r, 1, Stat::Lodging), -1); }},
      {'S', "11", "Ship is a whole number from 0 to 10", {}},
      {'1', "`2Jenny", "", [](const PlayerRoster& r) { EXPECT_EQ(GetName(r, 1, NameField::Handle), PaddedName("`2Jenny")); }},
      {'1', "`4jane", "", {}},   // her own handle, recoloured
      {'1', "MARK", "Another player, Mary Read, has that handle.", {}},
      {'1', "`3ma`5rk ", "Another player, Mary Read, has that handle.", {}},
      {'1', "Sharky", "That name belongs to one of the island's own people.", {}},
      // The handle screen's own rules: what joining refuses, the editor
      // refuses too.
      {'1', "``", "A handle may not be blank or begin with \"-\"", {}},
      {'1', "-Ann", "A handle may not be blank or begin with \"-\"", {}},
      {'1', "`2-Ann", "A handle may not be blank or begin with \"-\"", {}},
      {'1', "Al", "A handle is at least 3 characters", {}},
      {'1', "Sharkey Himself", "That name belongs to one of the island's own people.", {}},
      {'1', "xxxxxxxxxxxxxxxxxxxxx", "A handle is at most 20 characters", {}},
      {'I', "Skull Rock", "", [](const PlayerRoster& r) { EXPECT_EQ(GetName(r, 1, NameField::IslandName), PaddedName("Skull Rock")); }},
      {'2', "", "A player needs a first name.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " \"" + c.typed + "\"");
    const PlayerRoster disk = ThreePlayers();
    // Both rosters start out equal, so whatever a refused value changed shows up when they are
    // compared below.
    PlayerRoster now = disk;
    const std::string refusal = teskcfg::ApplyPlayerField(now, 1, Field(c.key), c.typed, disk);
    if (std::string(c.refusal).empty()) {
      EXPECT_EQ(refusal, "");
      // Rows without a check hold an empty function, and calling one would throw.
      if (c.check) c.check(now);
    } else {
      EXPECT_THAT(refusal, testing::StartsWith(c.refusal));
      EXPECT_EQ(now, disk) << "a refused value changes nothing";
    }
  }
}

// The editor opened the roster; then another node saved: Jane earned 50
// gold and Mary, her neighbour, 700 experience.  The sysop's gold for Jane
// is merged as the door merges: both nodes' changes are on disk.
TEST(PlayerEdits, AreMergedIntoWhatAnotherNodeSavedMeanwhile) {
  ScratchDir dir;
  SaveRoster(dir, ThreePlayers());
  PlayerRoster shown = ReadRosterFiles(dir.path());
  // Both nodes start from the same roster. The other node's save then leaves `shown` out of date,
  // which is the state the commits below have to deal with.
  PlayerRoster other = shown;
  AddPurse(other, 1, Purse::Gold, 50);
  AddPurse(other, 2, Purse::Experience, 700);
  SetStat(other, 2, Stat::Level, 2);
  WriteRosterFiles(dir.path(), other);

  int slot = 1;
  // The sysop's change counts as a difference from the gold shown. With G shown, the disk holds G
  // + 50 and the edit adds 5000 - G, which makes 5050 whatever G was.
  EXPECT_EQ(teskcfg::CommitPlayerEdit(dir.path(), shown, slot, Field('4'), "5000"), "");
  // The second commit starts from the view the first one refreshed. With the old view, the gold
  // typed before could be counted as a change again.
  EXPECT_EQ(teskcfg::CommitPlayerEdit(dir.path(), shown, slot, Field('6'), "3"), "");
  const PlayerRoster after = ReadRosterFiles(dir.path());
  EXPECT_EQ(after, shown) << "the editor goes on with the roster as saved";
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(GetPurse(after, 1, Purse::Gold), 5050) << "gold merges by difference, as a visit's does";
  EXPECT_EQ(GetStat(after, 1, Stat::Level), 3);
  EXPECT_EQ(GetName(after, 1, NameField::Title), PaddedName("Swabbie"));
  // A new player starts with 2 experience, and the other node's 700 come on top.
  EXPECT_EQ(GetPurse(after, 2, Purse::Experience), 2 + 700);
  EXPECT_EQ(GetStat(after, 2, Stat::Level), 2) << "the other node's level stays";
  // Ann was touched by neither node, so her whole slot must be as it was made.
  EXPECT_EQ(SlotOf(after, 3), SlotOf(ThreePlayers(), 3));
  EXPECT_FALSE(dir.Has("players.ok"));
}

TEST(PlayerEdits, ARefusedValueOrAPlayerGoneWritesNothing) {
  ScratchDir dir;
  SaveRoster(dir, ThreePlayers());
  // The file's bytes are kept, not a decoded roster, so that any rewriting with other contents is
  // noticed.
  const std::string before = *dir.Read(kStatsFile);
  PlayerRoster shown = ReadRosterFiles(dir.path());
  int slot = 2;
  EXPECT_THAT(teskcfg::CommitPlayerEdit(dir.path(), shown, slot, Field('6'), "0"), HasSubstr("from 1 to 10"));
  EXPECT_EQ(*dir.Read(kStatsFile), before);

  // Mary was removed on another node before the sysop's change arrived.
  PlayerRoster other = shown;
  // The other node works on its own copy, so `shown` still lists Mary in slot 2 when the edit
  // comes.
  RemovePlayer(dir.path(), other, 2);
  WriteRosterFiles(dir.path(), other);
  const std::string removed = *dir.Read(kStatsFile);
  slot = 2;
  // The slot number alone cannot say who is meant, because a deletion moves later players into
  // lower slots. The commit must look for Mary herself and refuse when she is not found.
  EXPECT_EQ(teskcfg::CommitPlayerEdit(dir.path(), shown, slot, Field('4'), "9"), "Mary Read is no longer in the game.");
  EXPECT_EQ(*dir.Read(kStatsFile), removed);
  // A slot of 0 tells the caller that no player is selected any more; keeping 2 could point the
  // next edit at somebody else.
  EXPECT_EQ(slot, 0);
}

TEST(PlayerEdits, ANameChangesOnlyWhileThePlayerIsAway) {
  ScratchDir dir;
  SaveRoster(dir, ThreePlayers());
  PlayerRoster shown = ReadRosterFiles(dir.path());
  int slot = 2;
  {
    // The lock lasts as long as this variable, so the closing brace of the block is the moment
    // Mary leaves. The same change of name is refused inside the block and taken right after it.
    auto playing = AwakeLock::Take(dir.path(), "Mary", "Read");
    ASSERT_TRUE(playing);
    EXPECT_THAT(teskcfg::CommitPlayerEdit(dir.path(), shown, slot, Field('3'), "Reade"), HasSubstr("is playing now"));
    EXPECT_THAT(teskcfg::DeleteRosterPlayer(dir.path(), shown, slot),
                HasSubstr("is playing now: delete the player once she has left."));
  }
  EXPECT_EQ(teskcfg::CommitPlayerEdit(dir.path(), shown, slot, Field('3'), "Reade"), "");
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(FindPlayerSlot(ReadRosterFiles(dir.path()), "Mary", "Reade"), 2);
  // This makes her Ann Reade, which nobody else is called. Only the next edit, to "bonny", would
  // give her the names of Ann Bonny in slot 3, and the small letter does not make them different.
  EXPECT_EQ(teskcfg::CommitPlayerEdit(dir.path(), shown, slot, Field('2'), "Ann"), "");
  EXPECT_EQ(teskcfg::CommitPlayerEdit(dir.path(), shown, slot, Field('3'), "bonny"), "Another player has those names.");
}

// A ship is set whole from the ship table, as the shipyard would sell it:
// its name, hull and hold, and free space for what is not aboard already.
TEST(PlayerFields, AShipIsSetFromTheShipTable) {
  teskcfg::PlayerEditRules rules;
  // The table needs ten entries because the ship field goes up to 10. Ship numbers start at 1 and
  // the vector at 0, so ship 3 is the entry at index 2, the Barque.
  rules.ships = std::vector<teskcfg::ShipEntry>(10, {"Sloop", 100, 25});
  (*rules.ships)[2] = {"Barque", 140, 35};
  const PlayerRoster disk = ThreePlayers();
  PlayerRoster now = disk;
  // 5 and 10 units are put aboard before the ship changes; the Barque's hold of 35 then has 35 -
  // 15 = 20 free.
  SetStat(now, 1, Stat::CargoFood, 5);
  SetStat(now, 1, Stat::CargoLivestock, 10);
  ASSERT_EQ(teskcfg::ApplyPlayerField(now, 1, Field('S'), "3", disk, rules), "");
  EXPECT_EQ(GetStat(now, 1, Stat::ShipIndex), 3);
  EXPECT_EQ(GetName(now, 1, NameField::ShipName), PaddedName("Barque"));
  EXPECT_EQ(GetStat(now, 1, Stat::HullPoints), 140);
  EXPECT_EQ(GetStat(now, 1, Stat::MaxHullPoints), 140);
  EXPECT_EQ(GetStat(now, 1, Stat::HoldCapacity), 35);
  EXPECT_EQ(GetStat(now, 1, Stat::HoldSpace), 20) << "the hold less the 15 units aboard";
  EXPECT_EQ(GetStat(now, 1, Stat::CargoLivestock), 10) << "the cargo stays aboard";

  // Ship 0 stands for having none and needs no entry in the table; it sets the name NO SHIP and a
  // hold of 0.
  ASSERT_EQ(teskcfg::ApplyPlayerField(now, 1, Field('S'), "0", disk, rules), "");
  EXPECT_EQ(GetName(now, 1, NameField::ShipName), PaddedName("NO SHIP"));
  EXPECT_EQ(GetStat(now, 1, Stat::HoldCapacity), 0);

  PlayerRoster none = disk;
  // Empty rules hold no ship table. The value 3 is within range, but there is no hull or hold to
  // copy, so the edit is refused and the roster stays as it was.
  EXPECT_THAT(teskcfg::ApplyPlayerField(none, 1, Field('S'), "3", disk, {}), HasSubstr("ship table is not there"));
  EXPECT_EQ(none, disk);
}

// The handle rules need the ruler and the privilege: the Black Isle's ruler
// is nobody's handle, and a PRIVILEGED player may take a reserved name.
TEST(PlayerFields, TheRulersNameAndTheIslandsOwnNamesAsAtJoining) {
  const PlayerRoster disk = ThreePlayers();
  teskcfg::PlayerEditRules rules;
  // The ruler's name is compared as handles are: the typed one has a colour code and small letters
  // and still matches.
  rules.ruler = "CAPTIAN DEATH";
  PlayerRoster now = disk;
  EXPECT_EQ(teskcfg::ApplyPlayerField(now, 1, Field('1'), "`4Captian death", disk, rules),
            "That is the name of the Black Isle's ruler.");
  EXPECT_EQ(teskcfg::ApplyPlayerField(now, 1, Field('1'), "Sharky", disk, rules),
            "That name belongs to one of the island's own people.");
  // The same handle that was refused a moment ago is now taken, so the privilege alone makes the
  // difference.
  rules.privileged = true;
  EXPECT_EQ(teskcfg::ApplyPlayerField(now, 1, Field('1'), "Sharky", disk, rules), "");
  EXPECT_EQ(GetName(now, 1, NameField::Handle), PaddedName("Sharky"));
}

TEST(PlayerDeletion, MovesTheLaterPlayersWithTheirMailboxesAndIslandFiles) {
  ScratchDir dir;
  SaveRoster(dir, ThreePlayers());
  dir.Write("M1.Txt", "to Jane\r\n");
  dir.Write("M2.Txt", "to Mary\r\n");
  dir.Write("M3.Txt", "to Ann\r\n");
  // Only Ann has an island file, so the move must also cope with players who have none.
  dir.Write("I3.TXT", "Ann's locations\r\n");
  PlayerRoster shown = ReadRosterFiles(dir.path());
  // Everything after slot 1 moves down by one: M2 becomes M1, M3 becomes M2 and I3 becomes I2.
  // Jane's own mailbox must be replaced, or Mary would find Jane's mail.
  EXPECT_EQ(teskcfg::DeleteRosterPlayer(dir.path(), shown, 1), "");
  const PlayerRoster after = ReadRosterFiles(dir.path());
  EXPECT_EQ(after, shown);
  EXPECT_EQ(CountPlayers(after), 2);
  EXPECT_EQ(GetName(after, 1, NameField::FirstName), "Mary");
  // The record carries its own slot number, which has to change from 2 to 1 along with its place
  // in the roster.
  EXPECT_EQ(GetStat(after, 1, Stat::SlotNumber), 1);
  EXPECT_EQ(GetName(after, 2, NameField::FirstName), "Ann");
  EXPECT_EQ(dir.Read("M1.Txt"), "to Mary\r\n");
  EXPECT_EQ(dir.Read("M2.Txt"), "to Ann\r\n");
  EXPECT_EQ(dir.Read("I2.TXT"), "Ann's locations\r\n");
  // The old last files must be gone as well; left behind, they would wait for the next player to
  // take slot 3.
  EXPECT_FALSE(dir.Has("M3.Txt"));
  EXPECT_FALSE(dir.Has("I3.TXT"));
}

// 27 players do not fit 25 rows: the list is paged, the heading stays, and
// a player playing now is marked with his node.
TEST(PlayerEditor, TheListIsPagedAndMarksWhoPlays) {
  ScratchDir dir;
  PlayerRoster r = BlankRoster();
  for (int slot = 1; slot <= 27; ++slot)
    SlotOf(r, slot) = NewPlayerSlot(slot, "Player" + std::to_string(slot), "Crew", "ENGLISH",
                                    "Hand" + std::to_string(slot), 0, 100);
  SaveRoster(dir, r);
  // The lock is given node 5 and is held by a named variable until the test ends; an unnamed
  // result would be released at once and nobody would be marked.
  auto playing = AwakeLock::Take(dir.path(), "Player17", "Crew", 5);
  // N turns to the second page, and the empty entry after it leaves the list.
  cfgtest::ScriptedDoor door("N\r" "\r");
  teskcfg::PlayerEditor(*door.door, dir.path());
  const std::string screen = door.Output();
  const size_t second = screen.find("THE PLAYERS (page 2 of 2)");
  ASSERT_NE(screen.find("THE PLAYERS (page 1 of 2)"), std::string::npos);
  // This has to stop the test when the heading is missing, because substr throws when it is asked
  // to start at npos.
  ASSERT_NE(second, std::string::npos);
  // The output is one long stream, so it is cut at the second heading to tell which page a player
  // was printed on. Player 15 is the last on the first page.
  const std::string first = screen.substr(0, second);
  EXPECT_THAT(first, HasSubstr("15  Player15 Crew (Hand15)"));
  EXPECT_THAT(first, Not(HasSubstr("Player16 Crew")));
  EXPECT_THAT(screen.substr(second), HasSubstr("27  Player27 Crew (Hand27)"));
  EXPECT_THAT(screen.substr(second), HasSubstr("n5  17  Player17 Crew (Hand17)"));
}

TEST(PlayerEditor, OnTheScreenARefusalShowsItsRangeAndTheListShowsTheChange) {
  ScratchDir dir;
  SaveRoster(dir, ThreePlayers());
  // The keys in order: 9 asks for a player who is not there, 2 opens Mary, 4 picks her gold and
  // abc is refused, 4 again takes 777, Q leaves her and the empty entry leaves the list.
  cfgtest::ScriptedDoor door("9\r" "2\r" "4abc\r" "4777\r" "Q" "\r");
  teskcfg::PlayerEditor(*door.door, dir.path());
  const std::string screen = door.Output();
  EXPECT_THAT(screen, HasSubstr("There is no player 9; the players are 1 to 3."));
  EXPECT_THAT(screen, HasSubstr("Gold is a whole number from 0 to 2000000000; \"abc\" is not."));
  EXPECT_THAT(screen, HasSubstr("777"));
  // The roster is read from disk again, so the new gold must have been saved and not just drawn on
  // the screen.
  EXPECT_EQ(GetPurse(ReadRosterFiles(dir.path()), 2, Purse::Gold), 777);
}

TEST(PlayerEditor, ADirectoryWithoutAGameIsToldSoAndLeftAlone) {
  ScratchDir dir;
  // One key is all the script holds, enough to answer the message; the editor must not go on to
  // ask for a player.
  cfgtest::ScriptedDoor door(" ");
  teskcfg::PlayerEditor(*door.door, dir.path());
  EXPECT_THAT(door.Output(), HasSubstr("The players cannot be read"));
  // The lock file is the one thing the attempt may leave in the directory.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"players.lck"}) << "no roster file is made";
}

}  // namespace
