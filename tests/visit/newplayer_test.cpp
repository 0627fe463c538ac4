// New players: the handle screen's refusals and privileges, the flags, the
// gender, and the join that saves the newcomer at once (and that refuses a
// handle another node's newcomer took meanwhile).
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "game/messages/messages.h"
#include "tests/visit/visit_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using visittest::VisitRig;

// The two refusals differ only in "Sorry!" against "Sorry,", which is how the tests tell them
// apart. This one answers a handle held by another player or by the ruler of the Black Isle; the
// other answers dashes, blanks, reserved names and a handle found taken at the save.
constexpr const char* kTakenByOther = "Sorry! There is already someone here by that name.";
constexpr const char* kTaken = "Sorry, There is already someone here by that name.";
constexpr const char* kTooShort = "Sorry, your name is not long enough.";

// The last two members have defaults, so that most cases can leave them out.
struct HandleCase {
  const char* name;
  std::string keys;                  // everything typed on the handle screens
  std::string expectedHandle;        // as typed, before padding
  std::vector<std::string> shown;    // texts that must show
  std::vector<std::string> privileged = {};   // PRIVILEGED lines' rest
  std::string blackIsle = {};                 // "": no Black.txt
};

class EnterHandleTest : public testing::TestWithParam<HandleCase> {};

TEST_P(EnterHandleTest, ChoosesAHandle) {
  const HandleCase& c = GetParam();
  doorkit::DoorSettings settings;
  // The order of the names is kept, and it matters: the first and the second privileged caller are
  // greeted for different reserved names.
  for (const std::string& rest : c.privileged) settings.otherLines.emplace_back("PRIVILEGED", rest);
  VisitRig rig(c.keys, settings);
  // Must be written before EnterHandle runs, which looks for the ruler's name in it.
  if (!c.blackIsle.empty()) rig.dir.Write("Black.txt", c.blackIsle);
  // Slot 1 holds the handle to collide with, colour code included; the caller under test is in
  // slot 2.
  rig.AddPlayer("Jack", "Rackham", "`4Calico Jack");
  FillNewPlayer(rig.v(), 2, "Ann", "Bonny");
  rig.v().count = 2;
  EnterHandle(rig.v(), 2);
  // Stored handles are padded, so the expected one is padded in the same way before comparing.
  EXPECT_EQ(GetName(rig.v().roster, 2, NameField::Handle), PaddedName(c.expectedHandle));
  for (const std::string& text : c.shown) EXPECT_THAT(rig.Text(), HasSubstr(text));
}

// In each keys string \r ends a handle, x passes the refusal and Y confirms: "ab\rxabc\rY" is ab
// refused as too short, then abc accepted. Handles are compared without colour codes, case or
// trailing blanks, so "`2CALICO jack  " meets "`4Calico Jack", but as a whole, so "Jack" is free.
// Privileged names match in any case too: "ann bonny" serves Ann Bonny.
INSTANTIATE_TEST_SUITE_P(
    EnterHandle, EnterHandleTest,
    testing::Values(
        HandleCase{"TwoCharactersAreTooShortAndThreePass", "ab\rxabc\rY", "abc", {kTooShort}},
        HandleCase{"AnotherPlayersHandleInOtherCaseBlanksAndCodesIsTaken",
                   "`2CALICO jack  \rxJack\rY",
                   "Jack",
                   {kTakenByOther}},
        HandleCase{"AHandleBeginningWithADashIsRefused", "-Mailman\rxMailman\rY", "Mailman", {kTaken}},
        HandleCase{"ACodedHandleBeginningWithADashIsRefused", "`4-Mailman\rxMailman\rY", "Mailman", {kTaken}},
        HandleCase{"ABlankHandleIsRefused", "   \rxBob\rY", "Bob", {kTaken}},
        HandleCase{"ABlankHandleIsRefusedEvenToAPrivilegedCaller", "\rxBob\rY", "Bob", {kTaken}, {"Ann Bonny"}},
        HandleCase{"AReservedNameIsRefusedToAnOrdinaryCaller", "ridev iverid eduroro\rxBob\rY", "Bob", {kTaken}},
        HandleCase{"TheFirstPrivilegedCallerTakesAReservedNameAfterTheGreeting",
                   "ridev iverid eduroro\rxY",
                   "ridev iverid eduroro",
                   {"Hello RIDEV IVERID EDURORO.  Welcome to the Island!"},
                   {"ann bonny"}},
        HandleCase{"TheSecondPrivilegedCallerIsGreetedAsMrsZavured",
                   "Mrs. Zavured\rxY",
                   "Mrs. Zavured",
                   {"Hello MRS. ZAVURED.  Welcome to the Island!"},
                   {"Kelbo Quastell", "Ann Bonny"}},
        HandleCase{"AnotherCallersPrivilegeIsNotThisCallers", "sharky\rxBob\rY", "Bob", {kTaken},
                   {"Kelbo Quastell"}},
        HandleCase{"TheDefaultRulerIsTakenWhenTheBlackIsleFileIsMissing",
                   "`4captian `2DEATH\rxBob\rY",
                   "Bob",
                   {kTakenByOther}},
        HandleCase{"TheRulersNameEndsAtItsFirstFullStop", "Blackbeard\rxBob\rY", "Bob", {kTakenByOther}, {},
                   "Blackbeard.  Fortress of the Black Isle\r\n"},
        HandleCase{"TwentyCharactersAreStoredAsTyped", "Abcdefghijklmnopqrst\rY", "Abcdefghijklmnopqrst", {}},
        HandleCase{"NoAtTheConfirmationAsksAgain", "First\rNSecond\rY", "Second",
                   {"You wish to be known as \"First\"?"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Nothing writes Black.txt beforehand, so the file read at the end can only come from EnterHandle.
TEST(EnterHandle, CreatesTheBlackIsleFileWithTheDefaultRuler) {
  VisitRig rig("Bob\rY");
  FillNewPlayer(rig.v(), 1, "Ann", "Bonny");
  rig.v().count = 1;
  EnterHandle(rig.v(), 1);
  EXPECT_EQ(rig.dir.Read("Black.txt"), "`7Captain Death.\r\n") << "the Black Island's own first ruler";
}

struct FlagCase {
  char key;   // names the case too
  const char* flag;
  // Gets the roster after the choice; the new player is in slot 1.
  std::function<void(const PlayerRoster&)> check;
};

class ChooseFlagTest : public testing::TestWithParam<FlagCase> {};

TEST_P(ChooseFlagTest, AppliesTheFlagsBonus) {
  // Keys that are not 1..6 are ignored first.
  VisitRig rig(std::string("079x") + GetParam().key);
  FillNewPlayer(rig.v(), 1, "Ann", "Bonny");
  ChooseFlag(rig.v(), 1);
  EXPECT_EQ(GetName(rig.v().roster, 1, NameField::Flag), PaddedName(GetParam().flag));
  GetParam().check(rig.v().roster);
}

// The gold bounds fit a draw of 0 to 499 plus the flag's own bonus: 300 gives 300 to 799 for the
// English, 1500 gives 1500 to 1999 for the French. Counts left and their maximum are checked
// apart, because a flag may raise only what is left at the start.
INSTANTIATE_TEST_SUITE_P(
    ChooseFlag, ChooseFlagTest,
    testing::Values(
        FlagCase{'1', "ENGLISH",
                 [](const PlayerRoster& r) {
                   EXPECT_EQ(GetStat(r, 1, Stat::ShipEncountersLeft), 14);
                   EXPECT_EQ(GetStat(r, 1, Stat::ShipEncountersMax), 14);
                   EXPECT_GE(GetPurse(r, 1, Purse::Gold), 300);
                   EXPECT_LE(GetPurse(r, 1, Purse::Gold), 799);
                 }},
        FlagCase{'2', "FRENCH",
                 [](const PlayerRoster& r) {
                   // The jungle fights left stand ten above their maximum of 13, while the cavern
                   // fights left equal theirs.
                   EXPECT_EQ(GetStat(r, 1, Stat::JungleFightsLeft), 23);
                   EXPECT_EQ(GetStat(r, 1, Stat::CavernFightsLeft), 13);
                   EXPECT_EQ(GetStat(r, 1, Stat::JungleFightsMax), 13);
                   EXPECT_EQ(GetStat(r, 1, Stat::CavernFightsMax), 13);
                   EXPECT_GE(GetPurse(r, 1, Purse::Gold), 1500);
                   EXPECT_LE(GetPurse(r, 1, Purse::Gold), 1999);
                 }},
        FlagCase{'3', "DUTCH",
                 [](const PlayerRoster& r) {
                   // Two more encounters than the maximum of 10: this flag's extra ones do not
                   // raise the maximum.
                   EXPECT_EQ(GetStat(r, 1, Stat::ShipEncountersLeft), 12);
                   EXPECT_EQ(GetStat(r, 1, Stat::ShipEncountersMax), 10);
                   EXPECT_GE(GetPurse(r, 1, Purse::Gold), 5000);
                 }},
        FlagCase{'4', "SPANISH",
                 [](const PlayerRoster& r) {
                   EXPECT_EQ(GetStat(r, 1, Stat::Skill), 80);
                   EXPECT_EQ(GetStat(r, 1, Stat::Defence), 15);
                   EXPECT_LE(GetPurse(r, 1, Purse::Gold), 499);
                 }},
        FlagCase{'5', "RIDEV IVERID EDURORO",
                 [](const PlayerRoster& r) {
                   // A sloop or a barque, never the pinnace.
                   int ship = GetStat(r, 1, Stat::ShipIndex);
                   // ASSERT leaves only this lambda, which is enough to skip the checks below that
                   // take any ship but 2 to be a barque.
                   ASSERT_TRUE(ship == 2 || ship == 3);
                   EXPECT_EQ(GetName(r, 1, NameField::ShipName), PaddedName(ship == 2 ? "SLOOP" : "BARQUE"));
                   EXPECT_EQ(GetStat(r, 1, Stat::MaxHullPoints), ship == 2 ? 60 : 80);
                   EXPECT_EQ(GetStat(r, 1, Stat::HoldSpace), ship == 2 ? 20 : 30);
                   // The hold's size is in HoldSpace (20 or 30); HoldCapacity starts at 0 even
                   // with a ship.
                   EXPECT_EQ(GetStat(r, 1, Stat::HoldCapacity), 0);
                 }},
        FlagCase{'6', "NO FLAG", [](const PlayerRoster&) {}}),
    [](const auto& tc) { return std::string(1, tc.param.key); });

TEST(ChooseGender, NoAtTheQuestionChoosesAgain) {
  // The 3 is no choice and is passed over; 1 asks about Male and N refuses, then 2 asks about
  // Female and Y accepts.
  VisitRig rig("31N2Y");
  FillNewPlayer(rig.v(), 1, "Ann", "Bonny");
  ChooseGender(rig.v(), 1);
  // The stored value is one less than the key: key 2, Female, is kept as 1.
  EXPECT_EQ(GetStat(rig.v().roster, 1, Stat::Gender), 1);
  EXPECT_THAT(rig.Text(), HasSubstr("You wish to be a Male?"));
  EXPECT_THAT(rig.Text(), HasSubstr("You wish to be a Female?"));
}

TEST(CreatePlayer, TheNewcomerIsSavedAtOnceAndAFormerHoldersFilesAreGone) {
  // After the first Y come the handle Bob and its confirmation, then 1 for the English flag, 1 for
  // the gender and Y to confirm it.
  VisitRig rig("YBob\rY11Y");
  rig.AddPlayer("Jack", "Rackham", "Calico");
  rig.SaveFiles();
  // Jack is in the roster, but the caller is not Jack: without a slot of their own, the slot
  // checked below must come from CreatePlayer.
  rig.v().slot = 0;
  // Files numbered for slot 2, the one the newcomer will get. Left in place they would pass to the
  // new player.
  rig.dir.Write("M2.Txt", "a letter for someone long gone\r\n");
  rig.dir.Write("I2.TXT", "an island they knew\r\n");
  CreatePlayer(rig.v(), "Ann", "Bonny");
  EXPECT_EQ(rig.v().slot, 2);
  EXPECT_EQ(rig.v().count, 2);
  EXPECT_FALSE(rig.dir.Has("M2.Txt"));
  EXPECT_FALSE(rig.dir.Has("I2.TXT"));
  // Read back from disk, since the visit's own roster would look right even if nothing had been
  // saved.
  PlayerRoster disk = ReadRosterFiles(".");
  EXPECT_EQ(GetName(disk, 2, NameField::Handle), PaddedName("Bob"));
  EXPECT_EQ(GetName(disk, 2, NameField::FirstName), "Ann");
  EXPECT_EQ(GetName(disk, 2, NameField::Flag), PaddedName("ENGLISH"));
  EXPECT_EQ(GetName(disk, 2, NameField::LastPlayed), DateText(GameToday())) << "a real date from the start";
  EXPECT_TRUE(rig.v().firstDay);
  EXPECT_EQ(GetStat(disk, 2, Stat::Knowledge), 200);
  EXPECT_EQ(GetStat(disk, 2, Stat::SlotNumber), 2);
  EXPECT_EQ(GetPurse(disk, 2, Purse::Experience), 2);
}

TEST(CreatePlayer, TakesTheFirstSlotFreeOnDiskWhenAnotherNodeFilledItsOwn) {
  VisitRig rig("YBob\rY11Y");
  rig.AddPlayer("Jack", "Rackham", "Calico");
  rig.SaveFiles();
  rig.v().slot = 0;
  // Another node's newcomer took slot 2 after this visit read the roster.
  PlayerRoster other = rig.v().roster;
  // Only the copy gets Mary. The visit's roster still shows slot 2 as free, so the slot has to be
  // chosen from the disk.
  SlotOf(other, 2) = NewPlayerSlot(2, "Mary", "Read", "DUTCH", "Mark", 1, 5000);
  WriteRosterFiles(".", other);
  CreatePlayer(rig.v(), "Ann", "Bonny");
  EXPECT_EQ(rig.v().slot, 3);
  PlayerRoster disk = ReadRosterFiles(".");
  EXPECT_EQ(GetName(disk, 2, NameField::FirstName), "Mary");
  EXPECT_EQ(GetName(disk, 3, NameField::FirstName), "Ann");
  // Jack, Mary and Ann: neither newcomer has overwritten the other.
  EXPECT_EQ(CountPlayers(disk), 3);
}

// Another node's newcomer saved with `handle` after this visit read the
// roster of Jack alone.
void AnotherNodeJoins(VisitRig& rig, const char* first, const char* last, const char* handle) {
  // Starts from the visit's roster, so changes the visit has not saved would be written too; call
  // it before making such changes. Slot 2 must be free.
  PlayerRoster other = rig.v().roster;
  SlotOf(other, 2) = NewPlayerSlot(2, first, last, "SPANISH", handle, 1, 5000);
  WriteRosterFiles(".", other);
}

int Occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  // Moves on by one character only, so overlapping matches count too: "aa" occurs twice in "aaa".
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// A line that, at every key the door waits for, tries the roster lock as
// another node would and counts the times it was held.
class LockProbeLine : public doorkit::MemoryLine {
 public:
  using MemoryLine::MemoryLine;
  int ReadByte(int timeoutMs) override {
    // A flock belongs to the open file, so opening the file anew makes this a rival of the door's
    // lock even within one process.
    int fd = ::open(kRosterLockFile, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // LOCK_NB is essential: waiting for a lock whose holder is waiting for this very key would
    // never end. A lock file that cannot be opened counts as held, so that a broken probe fails
    // the test instead of passing it.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ++heldAtKey;
    // Closing gives the lock back before the key is delivered; otherwise the probe itself would
    // stand in the way of the save that follows.
    if (fd >= 0) ::close(fd);
    return MemoryLine::ReadByte(timeoutMs);
  }
  int heldAtKey = 0;
};

TEST(CreatePlayer, AHandleAnotherNodesNewcomerTookMeanwhileIsRefusedAtTheSaveAndAnotherChosen) {
  // This rig provides the directory and the files. The visit under test is built by hand further
  // down, because it needs the probing line.
  VisitRig setup;
  setup.AddPlayer("Jack", "Rackham", "Calico");
  setup.SaveFiles();
  setup.dir.Write("M3.Txt", "a letter for someone long gone\r\n");
  // Mary's node saved "`2MARK " while this caller was on the handle screen.
  AnotherNodeJoins(setup, "Mary", "Read", "`2MARK ");

  // Handle "Mark", Dutch, female; told at the save; "Mark" again (now
  // refused on the handle screen itself), then "Bob".
  auto probe = std::make_unique<LockProbeLine>("YMark\rY32Y " "Mark\rx" "Bob\rY");
  // The door takes ownership of the line, so this pointer is good only while the door lives.
  LockProbeLine* line = probe.get();
  doorkit::Door door(std::move(probe), {}, doorkit::CallerInfo{});
  Visit v(door);
  v.roster = setup.v().roster;
  // Roster and starting point are equal, so this visit has no changes of its own to merge at the
  // save.
  v.rosterAtLoad = v.roster;
  v.count = 1;
  // A fixed seed makes the run repeatable.
  SeedRandomWith(v.rng, 12345);
  CreatePlayer(v, "Ann", "Bonny");
  // Sends what the door still holds back, so that the text decoded next is complete.
  door.Flush();
  const std::string text = consoletest::Decode(line->output()).text;

  EXPECT_EQ(line->heldAtKey, 0) << "the roster lock was held while waiting for a key";
  EXPECT_FALSE(v.leave);
  // Slot 1 is Jack's and slot 2 went to Mary meanwhile.
  EXPECT_EQ(v.slot, 3);
  EXPECT_EQ(v.count, 3);
  // Both refusals must show. The first Mark passes the handle screen, which knows Jack alone, and
  // is refused at the save with this text; by the second Mark the visit knows of Mary, so the
  // screen itself refuses it with the other text.
  EXPECT_THAT(text, HasSubstr(kTaken));
  EXPECT_THAT(text, HasSubstr(kTakenByOther));
  EXPECT_EQ(Occurrences(text, "What FLAG do you wish to sail under?"), 1) << "the flag is kept";
  EXPECT_EQ(Occurrences(text, "What is your gender?"), 1) << "the gender is kept";
  // The former holder's file is removed for the slot really taken, 3, not for the slot 2 that
  // looked free when the visit began.
  EXPECT_FALSE(setup.dir.Has("M3.Txt"));

  PlayerRoster disk = ReadRosterFiles(".");
  EXPECT_EQ(CountPlayers(disk), 3);
  EXPECT_EQ(GetName(disk, 2, NameField::Handle), PaddedName("`2MARK "));
  EXPECT_EQ(GetName(disk, 2, NameField::FirstName), "Mary");
  EXPECT_EQ(GetName(disk, 3, NameField::FirstName), "Ann");
  EXPECT_EQ(GetName(disk, 3, NameField::Handle), PaddedName("Bob"));
  EXPECT_EQ(GetName(disk, 3, NameField::Flag), PaddedName("DUTCH"));
  EXPECT_EQ(GetStat(disk, 3, Stat::Gender), 1);
  EXPECT_EQ(GetStat(disk, 3, Stat::SlotNumber), 3);
  EXPECT_GE(GetPurse(disk, 3, Purse::Gold), 5000);
  // The visit goes on with exactly what was saved, Mary included.
  EXPECT_EQ(v.roster, disk);
}

TEST(CreatePlayer, TheSameCallerWhoJoinedOnAnotherNodeWithTheSameHandleIsOnePlayer) {
  VisitRig rig("YMark\rY11Y");
  rig.AddPlayer("Jack", "Rackham", "Calico");
  rig.SaveFiles();
  rig.v().slot = 0;
  // The same name as the caller's but for case and a trailing blank, which must not make it
  // another person.
  AnotherNodeJoins(rig, "ann", "BONNY ", "Mark");
  CreatePlayer(rig.v(), "Ann", "Bonny");
  EXPECT_THAT(rig.Text(), Not(HasSubstr(kTaken)));
  // The visit takes over the player already saved instead of filling slot 3.
  EXPECT_EQ(rig.v().slot, 2);
  PlayerRoster disk = ReadRosterFiles(".");
  EXPECT_EQ(CountPlayers(disk), 2);
  // The flag chosen here was English, so Spanish shows that the later join did not write over the
  // earlier one.
  EXPECT_EQ(GetName(disk, 2, NameField::Flag), PaddedName("SPANISH")) << "the other node's player stands";
}

TEST(CreatePlayer, AGameThatFilledUpWhileTheCallerChoseAgainTakesNoNewcomer) {
  VisitRig rig("YMark\rY11Y x");
  rig.AddPlayer("Jack", "Rackham", "Calico");
  rig.SaveFiles();
  rig.v().slot = 0;
  PlayerRoster full = rig.v().roster;
  // Fills every slot after Jack's. Slot 2 gets the handle Mark, so the caller first meets the
  // refusal of the handle and only then learns that there is no room.
  for (int s = 2; s <= kSlotCount; ++s)
    SlotOf(full, s) = NewPlayerSlot(s, "P" + std::to_string(s), "X", "", s == 2 ? "Mark" : "", 0, 0);
  WriteRosterFiles(".", full);
  CreatePlayer(rig.v(), "Ann", "Bonny");
  EXPECT_TRUE(rig.v().leave);
  EXPECT_EQ(rig.v().slot, 0);
  EXPECT_THAT(rig.Text(), HasSubstr(kTaken));
  EXPECT_THAT(rig.Text(), HasSubstr("I am sorry, The current GAME is FULL!"));
  // The whole roster is compared: a caller turned away leaves no trace on disk.
  EXPECT_EQ(ReadRosterFiles("."), full);
}

// The gold traced through: Jack has 100 at load, this visit makes it 200 in memory and the other
// node 150 on disk. Merging puts the visit's gain of 100 onto the 150, which is 250.
TEST(JoinNewPlayer, ARefusedJoinWritesNothingAndKeepsTheVisitsChangesForTheNextSave) {
  VisitRig rig;
  rig.AddPlayer("Jack", "Rackham", "Calico");
  rig.SaveFiles();
  rig.v().slot = 0;
  // Jack starts with 100 gold; unsaved here: 100 more; saved on another
  // node: 50 more.
  (void)AddPurse(rig.v().roster, 1, Purse::Gold, 100);
  PlayerRoster other = ReadRosterFiles(".");
  (void)AddPurse(other, 1, Purse::Gold, 50);
  WriteRosterFiles(".", other);
  rig.dir.Write("M2.Txt", "a letter for someone long gone\r\n");
  // The files' raw contents, so that any rewriting that alters them shows, not just a changed
  // player.
  const std::string names = rig.dir.Read(kNamesFile), stats = rig.dir.Read(kStatsFile),
                    purse = rig.dir.Read(kPurseFile);

  int asked = 0;
  EXPECT_EQ(JoinNewPlayer(rig.v(), NewPlayerSlot(2, "Ann", "Bonny", "", "Bob", 0, 0),
                          [&](const PlayerRoster& disk) {
                            ++asked;
                            EXPECT_EQ(GetPurse(disk, 1, Purse::Gold), 250) << "offered the merged roster";
                            // Returning true refuses the join.
                            return true;
                          }),
            kJoinRefused);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(rig.v().slot, 0);
  EXPECT_EQ(rig.dir.Read(kNamesFile), names);
  EXPECT_EQ(rig.dir.Read(kStatsFile), stats);
  EXPECT_EQ(rig.dir.Read(kPurseFile), purse);
  EXPECT_TRUE(rig.dir.Has("M2.Txt")) << "a refused join deletes no one's files";
  // Although nothing was written, the visit's own roster now holds the merged amount.
  EXPECT_EQ(GetPurse(rig.v().roster, 1, Purse::Gold), 250);

  // The next save applies this visit's 100 once, onto the other node's 50.
  SaveVisit(rig.v());
  // The visit's starting point must have moved to the disk's 150 along with the merge. Had it
  // stayed at 100, the gain would count as 150 and the file would end at 300.
  EXPECT_EQ(GetPurse(ReadRosterFiles("."), 1, Purse::Gold), 250);
  // A second save with nothing new must add nothing: the first one has to make 250 the new
  // starting point, or the 100 would be applied again.
  SaveVisit(rig.v());
  EXPECT_EQ(GetPurse(ReadRosterFiles("."), 1, Purse::Gold), 250);
}

}  // namespace
