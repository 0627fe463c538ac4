// A voyage as a caller plays it, with a fixed seed: a better ship bought at
// the shipyard, a sea fight won and its cargo plundered into the hold, the
// cargo sold at the treasure fleet's prices and the hull repaired; then a
// battered ship sunk at sea, the news of it, and the refusal for the rest
// of the day.  The player files between the visits say what changed.
//
// The sea is answered by what it shows: the sea screen gets S (H once a
// fight has been plundered), a fight's prompt gets A, the plunder takes
// what it offers first and then quits, and any screen that waits for a key
// gets a blank.
#include <gmock/gmock.h>

#include <regex>

#include "tests/e2e/visit_scenarios.h"

namespace {

using namespace e2e;
using namespace e2e::visit;
using testing::HasSubstr;

// Jane of the DOOR.SYS fixture, already on today, asleep at the docks with
// the Pinnace and 40000 gold; the treasure fleet is in port.
PlayerRoster Captain() {
  PlayerRoster r = BlankRoster();
  SlotOf(r, 1) = NewPlayerSlot(1, "Jane", "Public", "SPANISH", "`0Jane", 1, 40000);
  SetStat(r, 1, Stat::Lodging, kLodgingCrates);
  SetName(r, 1, NameField::LastPlayed, DateTextDaysAgo(0));
  return r;
}

std::vector<File> GameFiles(const PlayerRoster& r, std::optional<std::string> news = {}) {
  std::vector<File> files = RosterFiles(r);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  files.push_back(File{"Tnews.txt", news ? *news : DosText({DateTextDaysAgo(0), "2", "`$FLEET", "`@."})});
  return files;
}

Session Start(std::vector<File> files) {
  return Session::Start({.files = std::move(files), .env = {{"TESK_SEED", "1426"}}});
}

// The title, the intro, the second visit of the day, the news and the
// wake-up among the crates, to the docks' menu.
void LogOnAtTheDocks(Session& s) {
  VISIT_STEP(s, kTestTitleMark, "E");
  VISIT_STEP(s, "TEST INTRO", " ");
  VISIT_STEP(s, "You have been on today.", " ");
  VISIT_STEP(s, "FLEET", " ");
  VISIT_STEP(s, "Somewhere a gull laughs at you.", " ");
  ASSERT_TRUE(s.WaitFor("(T)ake your ship out"));
}

// Types a key and waits until the door has answered it and waits for the
// next.
void Press(Session& s, std::string_view key) {
  s.Type(key);
  (void)s.WaitForKeyWait();
}

bool Prompting(const Session& s) {
  return s.Row(s.Cursor().second).find("Enter Choice") != std::string::npos;
}

struct Voyage {
  int rounds = 0;
  int plundered = 0;   // units taken aboard
  bool sunk = false;
  bool backInPort = false;
};

// Sails from the sea screen until a fight's cargo is in the hold (then
// heads back to port), or, with `untilSunk`, until the ship goes down.
void Sail(Session& s, Voyage& out, bool untilSunk) {
  bool plundering = false;
  for (int steps = 0; steps < 600; ++steps) {
    const std::string screen = s.Screen();
    if (screen.find("Gullwrack: SLAIN") != std::string::npos) {
      out.sunk = true;
      return;
    }
    if (s.Ended()) break;
    if (screen.find("(T)ake your ship out") != std::string::npos && Prompting(s)) {
      out.backInPort = true;
      return;
    }
    if (!Prompting(s)) {
      Press(s, " ");
      continue;
    }
    if (screen.find("(S)ail around looking for an easy target") != std::string::npos) {
      Press(s, !untilSunk && out.plundered > 0 ? "H" : "S");
    } else if (screen.find("(R)un") != std::string::npos) {
      ++out.rounds;
      Press(s, "A");
    } else if (screen.find("Gullwrack: PLUNDER") != std::string::npos) {
      std::smatch m;
      const std::regex offer("They find:\\s+1\\. [A-Za-z ]+:([0-9]+)");
      if (!plundering && std::regex_search(screen, m, offer) && std::stoi(m[1]) > 0) {
        plundering = true;
        out.plundered += std::stoi(m[1]);
        Press(s, "1");
      } else {
        plundering = false;
        Press(s, "Q");
      }
    } else {
      Press(s, " ");
    }
  }
  ADD_FAILURE() << "the voyage never ended:\n" << s.Screen();
}

TEST(Sea, ABetterShipAWonFightItsCargoSoldAndTheHullRepaired) {
  // The Pinnace sold back and a Sloop bought.
  Session s = Start(GameFiles(Captain()));
  LogOnAtTheDocks(s);
  s.Type("S");
  VISIT_STEP(s, "(B)uy ship", "S");
  VISIT_STEP(s, "Sell Pinnace              for $10000 ? [y,N] :", "Y");
  VISIT_STEP(s, "It has been a pleasure doing business with you.", " ");
  VISIT_STEP(s, "(B)uy ship", "B");
  VISIT_STEP(s, "Enter selection (0-9,[Q]) :", "1");
  VISIT_STEP(s, "Purchase Sloop                    $35000 ? [y,N] :", "Y");
  VISIT_STEP(s, "Thank you for your purchase.", " ");
  VISIT_STEP(s, "(R)eturn to the Main Street", "R");
  VISIT_STEP(s, "(T)ake your ship out", "T");
  ASSERT_TRUE(s.WaitFor("(S)ail around looking for an easy target"));

  Voyage voyage;
  Sail(s, voyage, false);
  ASSERT_TRUE(voyage.backInPort);
  EXPECT_GE(voyage.rounds, 1);
  EXPECT_GT(voyage.plundered, 0);
  s.Type("Q");
  VISIT_STEP(s, "Are you sure you want to quit for now?", "Y");
  VISIT_STEP(s, "amoung the boxes and crates.", " ");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  const PlayerRoster afterVoyage = SavedRoster(s);
  EXPECT_EQ(GetStat(afterVoyage, 1, Stat::ShipIndex), 2);
  EXPECT_EQ(GetName(afterVoyage, 1, NameField::ShipName), PaddedName("Sloop"));
  EXPECT_EQ(GetStat(afterVoyage, 1, Stat::MaxHullPoints), 100);
  EXPECT_EQ(GetStat(afterVoyage, 1, Stat::HoldCapacity), 25);
  EXPECT_EQ(GetStat(afterVoyage, 1, Stat::HitPoints), 60) << "the ship takes the hits at sea";
  const int food = GetStat(afterVoyage, 1, Stat::CargoFood);
  const int dry = GetStat(afterVoyage, 1, Stat::CargoDryGoods);
  const int livestock = GetStat(afterVoyage, 1, Stat::CargoLivestock);
  EXPECT_EQ(food + dry + livestock, voyage.plundered);
  EXPECT_EQ(GetStat(afterVoyage, 1, Stat::HoldSpace), 25 - voyage.plundered);
  EXPECT_LT(GetStat(afterVoyage, 1, Stat::ShipEncountersLeft), 10);

  // Back at the docks: the cargo at twice the price, then the repair.
  const PlayerRoster& start = afterVoyage;
  const int damage = 100 - GetStat(start, 1, Stat::HullPoints);
  ASSERT_GT(damage, 0) << "the fight left its marks on the hull";
  Session port = Start(GameFiles(start, s.File("Tnews.txt")));
  LogOnAtTheDocks(port);
  port.Type("C");
  ASSERT_TRUE(port.WaitFor("This must be the famed TREASURE FLEET  restocking"));
  ASSERT_TRUE(port.WaitFor("(3). Livestock,   200  :" + std::to_string(livestock)));
  ASSERT_TRUE(port.WaitFor("(1). Food Stuffs, 30   :" + std::to_string(food)));
  port.Type("4");
  VISIT_STEP(port, "(H)ave your ship repaired", "H");
  VISIT_STEP(port, "It be a costing 25 g.p. per", "F");
  VISIT_STEP(port, "We have repaired " + std::to_string(damage) + " Hull points of Damage", " ");
  VISIT_STEP(port, "(T)ake your ship out", "Q");
  VISIT_STEP(port, "Are you sure you want to quit for now?", "Y");
  VISIT_STEP(port, "amoung the boxes and crates.", " ");
  EXPECT_EQ(port.Exit(), 0);
  EXPECT_FALSE(port.File("ERROR.LOG"));

  const PlayerRoster sold = SavedRoster(port);
  const int32_t value = 2 * (food * 15 + dry * 50 + livestock * 100);
  EXPECT_EQ(GetPurse(sold, 1, Purse::Gold), GetPurse(start, 1, Purse::Gold) + value - damage * 25);
  EXPECT_EQ(GetStat(sold, 1, Stat::HullPoints), 100);
  EXPECT_EQ(GetStat(sold, 1, Stat::CargoFood) + GetStat(sold, 1, Stat::CargoDryGoods) +
                GetStat(sold, 1, Stat::CargoLivestock),
            0);
  EXPECT_EQ(GetStat(sold, 1, Stat::HoldSpace), 25);
}

TEST(Sea, ABatteredShipIsSunkAndItsCaptainRefusedForTheRestOfTheDay) {
  PlayerRoster r = Captain();
  SetStat(r, 1, Stat::HullPoints, 1);
  SetStat(r, 1, Stat::ShipEncountersLeft, 40);
  Session s = Start(GameFiles(r));
  LogOnAtTheDocks(s);
  s.Type("T");
  ASSERT_TRUE(s.WaitFor("(S)ail around looking for an easy target"));
  Voyage voyage;
  Sail(s, voyage, true);
  ASSERT_TRUE(voyage.sunk) << s.Screen();
  EXPECT_THAT(s.Output(), HasSubstr(" SUNK "));
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_FALSE(s.File("ERROR.LOG"));

  const PlayerRoster sunk = SavedRoster(s);
  EXPECT_EQ(GetStat(sunk, 1, Stat::IsDead), 1);
  EXPECT_EQ(GetStat(sunk, 1, Stat::SlainToday), 1);
  EXPECT_EQ(GetStat(sunk, 1, Stat::Lodging), kLodgingSlain);
  EXPECT_LT(GetStat(sunk, 1, Stat::HullPoints), 1);
  EXPECT_EQ(GetStat(sunk, 1, Stat::HitPoints), 60);
  const std::string news = s.File("Tnews.txt").value_or("");
  EXPECT_THAT(news, HasSubstr("`%`0Jane\r\n`2has been `@Killed `2by `7"));

  std::vector<File> files = RosterFiles(sunk);
  files.push_back(TestTitle());
  files.push_back(TestIntro());
  files.push_back(File{"Tnews.txt", news});
  Session next = Start(files);
  VISIT_STEP(next, kTestTitleMark, "E");
  VISIT_STEP(next, "TEST INTRO", " ");
  VISIT_STEP(next, "You have been on today.", " ");
  ASSERT_TRUE(next.WaitFor("You have been killed today."));
  next.Type(" ");
  ASSERT_TRUE(next.WaitFor("COME EXPLORE THE ISLAND ANOTHER DAY!"));
  EXPECT_EQ(next.Exit(), 0);
  EXPECT_EQ(GetStat(SavedRoster(next), 1, Stat::IsDead), 1);
}

}  // namespace
