// The Black Island: the voyage of a level 10 captain, the fortress battered
// over two voyages, the ruler's fight, the crown written to "Black.txt"
// (once, when two victors meet it at the same moment), the rebirth under a
// new alias, and the ruler's name protected from newcomers.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "combat_fixture.h"
#include "game/combat/combat.h"
#include "game/sea/sea.h"
#include "game/visit/play.h"

namespace {

// A line that answers each wait from what the screen asked since the last
// one: the questions of the voyage and the alias by their words, every
// other wait with a blank.  The fights take as many rounds as the dice
// make them, so their pauses cannot be counted out in advance.
class AnsweringLine : public doorkit::MemoryLine {
 public:
  std::function<std::string(const std::string& asked)> answer;
  std::function<void(const std::string& asked)> meanwhile;
  // The caller hangs up at the first wait whose question holds these words.
  std::string hangUpAt;
  int ReadByte(int) override {
    Flush();
    if (queue_.empty()) {
      const std::string asked = output().substr(seen_);
      seen_ = output().size();
      if (!hangUpAt.empty() && asked.find(hangUpAt) != std::string::npos) throw doorkit::CarrierLost();
      if (meanwhile) meanwhile(asked);
      queue_ = answer ? answer(asked) : " ";
      if (queue_.empty()) queue_ = " ";
      if (++reads_ > 5000) return -1;   // a loop that never ends fails the test
    }
    const char c = queue_.front();
    queue_.erase(0, 1);
    return static_cast<unsigned char>(c);
  }

 private:
  std::string queue_;
  size_t seen_ = 0;
  int reads_ = 0;
};

bool Asks(const std::string& asked, const char* words) { return asked.find(words) != std::string::npos; }

// Ann, "`%Anne", a level 10 captain of the Pinnace with 12000 gold, 900
// buried, an island with stores and some cargo; on disk.
struct Voyager : combattest::Player {
  AnsweringLine* line = nullptr;
  std::unique_ptr<doorkit::Door> door;
  std::unique_ptr<Visit> visit;
  DiceScript dice;

  Voyager() {
    auto owned = std::make_unique<AnsweringLine>();
    line = owned.get();
    line->answer = [](const std::string& asked) -> std::string {
      if (Asks(asked, "But do you dare?")) return "G";
      if (Asks(asked, "Making a quick decision")) return "A";
      if (Asks(asked, "By what Name do you wish to be known?")) return "Salty Jack\r";
      if (Asks(asked, "You wish to be known as")) return "Y";
      return " ";
    };
    door = testsupport::MakeDoor(std::move(owned));
    visit = std::make_unique<Visit>(*door);
    Visit& w = *visit;
    w.roster = v().roster;
    w.slot = 1;
    w.count = 1;
    w.entered = true;
    w.equipment = DefaultEquipmentTables();
    LoadCreatureTables(w, 10);
    SetStat(w, Stat::Level, 10);
    SetStat(w, Stat::HitPoints, 30000);
    SetStat(w, Stat::Skill, 300);
    SetPurse(w, Purse::Gold, 12000);
    SetPurse(w, Purse::BuriedGold, 900);
    SetPurse(w, Purse::Experience, 150000);
    SetStat(w, Stat::IslandOwned, 1);
    SetStat(w, Stat::IslandFood, 40);
    SetStat(w, Stat::CargoFood, 6);
    SetStat(w, Stat::FortressHitPoints, 30);
    PutItem(w.roster, 1, 1, "Lucky Coin", 4, 3);   // +4 Skill
    PutItem(w.roster, 1, 2, "Odd Stone", 9, 200);  // a code that names no word
    (void)LoadRoster(".");
    WriteRosterFiles(".", w.roster);
    w.rosterAtLoad = w.roster;
    dice.fallback = 99;   // the highest rolls: the captain's blows tell
    w.draw = Scripted(dice);
  }
  Visit& w() { return *visit; }
  std::string Screen() {
    door->Flush();
    return testsupport::Decode(line->output()).text;
  }
};

TEST(BlackIsland, TheVictorIsCrownedAndRebornKeepingGoldIslandAndCargo) {
  Voyager p;
  BlackIsland(p.w());

  EXPECT_EQ(p.dir.Read("Black.txt"), "`%Anne.\r\n");
  EXPECT_EQ(BlackIsleRuler("`7Captain Death."), "`%Anne");
  const std::string news = p.dir.Read("Tnews.txt");
  EXPECT_NE(news.find("`%`7Captain Death's"), std::string::npos) << news;
  EXPECT_NE(news.find("`7Island Fortress has been `@Defeated `7by `%`%Anne"), std::string::npos) << news;
  const std::string screen = p.Screen();
  for (const char* line : {"       more about this place.  You gain 500 experience", "       Despite your crews aprehensions",
                           "       You quickly search out and find Captain Death", "       You are victorious",
                           "       Captain Death lays dead at your feet... Your crew",
                           "       decide on an alias....."})
    EXPECT_NE(screen.find(line), std::string::npos) << line;

  // Reborn, on disk at once.
  const PlayerRoster disk = LoadRoster(".");
  EXPECT_EQ(GetName(disk, 1, NameField::Handle), PaddedName("Salty Jack"));
  EXPECT_EQ(GetStat(disk, 1, Stat::Level), 1);
  EXPECT_EQ(GetStat(disk, 1, Stat::ShipIndex), 3);
  EXPECT_EQ(GetName(disk, 1, NameField::ShipName), PaddedName("Barque"));
  EXPECT_EQ(GetStat(disk, 1, Stat::HullPoints), 140);
  EXPECT_EQ(GetStat(disk, 1, Stat::Skill), 70);
  EXPECT_EQ(GetStat(disk, 1, Stat::FortressHitPoints), 3000);
  EXPECT_EQ(GetPurse(disk, 1, Purse::Experience), 0);
  EXPECT_EQ(GetPurse(disk, 1, Purse::Gold), 12000);
  EXPECT_EQ(GetPurse(disk, 1, Purse::BuriedGold), 900);
  EXPECT_EQ(GetStat(disk, 1, Stat::IslandOwned), 1);
  EXPECT_EQ(GetStat(disk, 1, Stat::IslandFood), 40);
  EXPECT_EQ(GetStat(disk, 1, Stat::CargoFood), 6);
  EXPECT_EQ(GetName(disk, 1, NameField::Item1), PaddedName("NOTHING"));
  for (Stat s : {Stat::Item1Bonus, Stat::Item1BonusField, Stat::Item2Bonus, Stat::Item2BonusField})
    EXPECT_EQ(GetStat(disk, 1, s), 0);
  EXPECT_EQ(GetStat(disk, 1, Stat::IsDead), 0);
}

// The crown and the rebirth are one change: a caller who hangs up at any
// wait from the crown's screen to the alias is the ruler and a fresh
// character under the game's name; one who hangs up before the ruler falls
// is neither.
TEST(BlackIsland, AHangUpAtEachWaitLeavesTheCrownAndTheRebirthTogetherOrNeither) {
  struct Case {
    const char* wait;
    bool crowned;
  };
  const Case cases[] = {
      {"The final battle has begun", false},
      {"lays dead at your feet", true},
      {"decide on an alias", true},
      {"By what Name do you wish to be known?", true},
      {"You wish to be known as", true},
  };
  for (const Case& c : cases) {
    Voyager p;
    p.line->hangUpAt = c.wait;
    EXPECT_THROW(BlackIsland(p.w()), doorkit::VisitEnded) << c.wait;
    const PlayerRoster disk = LoadRoster(".");
    EXPECT_EQ(p.dir.Read("Black.txt"), c.crowned ? "`%Anne.\r\n" : "`7Captain Death.\r\n") << c.wait;
    EXPECT_EQ(GetStat(disk, 1, Stat::Level), c.crowned ? 1 : 10) << c.wait;
    EXPECT_EQ(GetStat(disk, 1, Stat::ShipIndex), c.crowned ? 3 : 1) << c.wait;
    EXPECT_EQ(GetName(disk, 1, NameField::Handle), PaddedName(c.crowned ? "Nameless Pirate" : "`%Anne")) << c.wait;
    EXPECT_EQ(GetPurse(disk, 1, Purse::Gold), 12000) << c.wait;
    // In memory the visit is what it saved: its end adds nothing else.
    if (c.crowned) {
      EXPECT_EQ(GetStat(p.w(), Stat::Level), 1) << c.wait;
    }
  }
}

TEST(BlackIsland, TheGamesNameForTheRebornIsOneNobodyHolds) {
  Voyager p;
  SlotOf(p.w().roster, 2) = NewPlayerSlot(2, "Mary", "Read", "Spain", "nameless PIRATE", 0, 100);
  p.w().count = 2;
  WriteRosterFiles(".", p.w().roster);
  p.w().rosterAtLoad = p.w().roster;
  p.line->hangUpAt = "decide on an alias";
  EXPECT_THROW(BlackIsland(p.w()), doorkit::VisitEnded);
  EXPECT_EQ(GetName(LoadRoster("."), 1, NameField::Handle), PaddedName("Nameless Pirate 2"));
}

TEST(BlackIsland, TwoVictorsAtOnceMakeOneRulerAndTheSecondFightsTheNewOne) {
  Voyager p;
  // While Ann fights the old ruler, another node crowns Blackbeard.
  p.line->meanwhile = [&](const std::string& asked) {
    if (Asks(asked, "The final battle has begun") && !Asks(asked, "Blackbeard")) p.dir.Write("Black.txt", "`4Blackbeard.\r\n");
  };
  BlackIsland(p.w());
  const std::string screen = p.Screen();
  EXPECT_NE(screen.find("But as you set sail, Blackbeard storms the isle before you"), std::string::npos) << screen;
  EXPECT_NE(screen.find("You quickly search out and find Blackbeard"), std::string::npos);
  EXPECT_NE(screen.find("Blackbeard lays dead at your feet"), std::string::npos);
  EXPECT_EQ(p.dir.Read("Black.txt"), "`%Anne.\r\n");
}

TEST(BlackIsland, CrowningAgainstAChangedRulerWritesNothing) {
  testsupport::WorkDir dir;
  dir.Write("Black.txt", "`4Blackbeard. the dread\r\n");
  EXPECT_EQ(CrownBlackIsleRuler("`7Captain Death", "`7Captain Death.", "Anne"), std::string("`4Blackbeard"));
  EXPECT_EQ(dir.Read("Black.txt"), "`4Blackbeard. the dread\r\n");
  EXPECT_EQ(CrownBlackIsleRuler("`4Blackbeard", "`7Captain Death.", "Anne"), std::nullopt);
  EXPECT_EQ(dir.Read("Black.txt"), "Anne.\r\n");
}

// A dangling link under the ruler's file is followed into the game
// directory, where the first ruler is written and read back from; one that
// leads out of it is refused.  Either way the look ends: the create with
// O_EXCL met the link itself, and the read found nothing, turn after turn.
TEST(BlackIsland, ADanglingLinkUnderTheRulersFileIsFollowedOnlyIntoTheGameDirectory) {
  testsupport::WorkDir dir;
  std::filesystem::create_symlink("ruler.txt", "Black.txt");
  EXPECT_EQ(BlackIsleRuler("`7Captain Death."), "`7Captain Death");
  EXPECT_EQ(dir.Read("ruler.txt"), "`7Captain Death.\r\n");
  testsupport::ScratchDir elsewhere;
  std::filesystem::remove("Black.txt");
  std::filesystem::create_symlink(elsewhere / "planted", "Black.txt");
  int error = 0;
  try {
    (void)BlackIsleRuler("`7Captain Death.");
  } catch (const doorkit::VisitEnded& e) {
    error = e.errorNumber();
  }
  EXPECT_EQ(error, 5);
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "planted"));
}

TEST(BlackIsland, TheRulersNameIsTheWholeLineWhenItHasNoFullStop) {
  testsupport::WorkDir dir;
  dir.Write("Black.txt", "`2Long John Silver\r\n");
  EXPECT_EQ(BlackIsleRuler("`7Captain Death."), "`2Long John Silver");
}

TEST(BlackIsland, TheRulersHandleIsReadBackWholeAndRefusedInAnySpelling) {
  testsupport::WorkDir dir;
  dir.Write("Black.txt", "Dr. Who.\r\n");
  EXPECT_EQ(BlackIsleRulerNow(), "Dr. Who");
  struct Case {
    const char* file;
    const char* typed;
    bool refused;
  };
  const Case cases[] = {
      {"Dr. Who.\r\n", "Dr. Who", true},
      {"Dr. Who.\r\n", "`4dr. WHO", true},
      {"Dr. Who.\r\n", "Dr", false},
      {"`7Captain Death.\r\n", "captain death", true},
      {"`7Captain Death.\r\n", "Captian Death", true},   // an older game's spelling of him
      {"Captian Death\r\n", "`7Captain Death", true},
      {"`7Captian Death\r\n", "Captain Death.", true},
      {"`%Anne.\r\n", "Captain Death", false},           // no longer the ruler
      {"`%Anne.\r\n", "ANNE", true},
  };
  for (const Case& c : cases) {
    dir.Write("Black.txt", c.file);
    EXPECT_EQ(IsBlackIsleRuler(c.typed), c.refused) << c.file << " / " << c.typed;
  }
}

TEST(BlackIsland, ANewPlayerCannotTakeTheRulersNameInAGameOfNoPlayers) {
  testsupport::VisitRig rig("Captain Death\r Salty\rY");
  FillNewPlayer(rig.v(), 1, "Ann", "Bonny");
  rig.v().count = 0;   // the first player of a new game
  EnterHandle(rig.v(), 1);
  EXPECT_NE(rig.Text().find("Sorry! There is already someone here by that name."), std::string::npos) << rig.Text();
  EXPECT_EQ(GetName(rig.v().roster, 1, NameField::Handle), PaddedName("Salty"));
}

TEST(BlackIsland, ANewPlayerCannotTakeTheRulersName) {
  testsupport::VisitRig rig("`5anne\r Salty\rY");
  rig.AddPlayer("Mary", "Read", "Mary");
  rig.dir.Write("Black.txt", "`%Anne.\r\n");
  EnterHandle(rig.v(), 1);
  EXPECT_NE(rig.Text().find("Sorry! There is already someone here by that name."), std::string::npos) << rig.Text();
  EXPECT_EQ(GetName(rig.v().roster, 1, NameField::Handle), PaddedName("Salty"));
}

TEST(BlackIsland, NoVoyageWithoutAPlayerFightLeftOrBelowTheHighestLevel) {
  for (auto [level, fights] : {std::pair{10, 0}, std::pair{9, 3}}) {
    Voyager p;
    SetStat(p.w(), Stat::Level, level);
    SetStat(p.w(), Stat::PlayerFightsLeft, fights);
    BlackIsland(p.w());
    EXPECT_EQ(p.Screen().find("Despite your crews aprehensions"), std::string::npos);
    EXPECT_EQ(GetPurse(p.w(), Purse::Experience), 150500);
  }
}

TEST(StormFortress, TheFortressIsBatteredOverTwoVoyages) {
  Voyager p;
  SetStat(p.w(), Stat::FortressHitPoints, 0);   // a new player's: the fortress stands at 25
  SetStat(p.w(), Stat::HullPoints, 1);
  p.dice.fallback = 0;   // the lowest rolls: a small blow each way
  EXPECT_EQ(StormFortress(p.w()), 1);
  EXPECT_NE(p.Screen().find("       Encounter: ULTIMATE DARK FORTRESS  Hitpoints: 25"), std::string::npos) << p.Screen();
  EXPECT_NE(p.Screen().find("       You have been SUNK  by THE ULTIMATE FORTRESS!"), std::string::npos);
  const int left = GetStat(p.w(), Stat::FortressHitPoints);
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 25) << "the damage stays for the next voyage";
  EXPECT_EQ(GetStat(p.w(), Stat::IsDead), 1);
  EXPECT_EQ(GetStat(p.w(), Stat::HullPoints), 0);

  // The next voyage, with a ship that holds out, begins where the last one
  // ended.
  SetStat(p.w(), Stat::IsDead, 0);
  SetStat(p.w(), Stat::HullPoints, 30000);
  EXPECT_EQ(StormFortress(p.w()), 0);
  EXPECT_NE(p.Screen().find("Hitpoints: " + std::to_string(left)), std::string::npos);
  EXPECT_EQ(GetStat(p.w(), Stat::FortressHitPoints), 25) << "a fallen fortress stands again at 25";
}

TEST(BlackIsland, ASunkVoyageMakesTheNewsAndASlainOneDoesNot) {
  Voyager sunk;
  SetStat(sunk.w(), Stat::HullPoints, 1);
  SetStat(sunk.w(), Stat::FortressHitPoints, 3000);
  sunk.dice.fallback = 0;
  BlackIsland(sunk.w());
  EXPECT_NE(sunk.Screen().find("       You have been Defeated on your way to Glory"), std::string::npos);
  EXPECT_NE(sunk.dir.Read("Tnews.txt").find("`7has been `@Defeated `7by `%`7Captain Death `7Island Fortress"),
            std::string::npos)
      << sunk.dir.Read("Tnews.txt");
  EXPECT_EQ(UnlessSlain(sunk.w(), Location::Sea), Location::End) << "the slain screen";

  Voyager slain;
  SetStat(slain.w(), Stat::HitPoints, 1);
  SetStat(slain.w(), Stat::Skill, 1);
  BlackIsland(slain.w());
  EXPECT_EQ(GetStat(slain.w(), Stat::IsDead), 1);
  EXPECT_NE(slain.Screen().find("       You have been SLAIN  by Captain Death!"), std::string::npos) << slain.Screen();
  const std::string news = slain.dir.Read("Tnews.txt");
  EXPECT_NE(news.find("Island Fortress has been `@Defeated"), std::string::npos) << "the fortress fell";
  EXPECT_EQ(news.find("`7has been `@Defeated `7by"), std::string::npos) << "no news of the ruler's win";
  EXPECT_EQ(slain.dir.Read("Black.txt"), "`7Captain Death.\r\n");
}

}  // namespace
