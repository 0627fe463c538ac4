// The map of the island: one table from a location and its MenuKey to an
// action and the next location, and the loop that walks it.
//
// A key with no row at its location shows the location again; a '*' row
// catches every key the location has no row of its own for (the cavern
// entrance sends a confused explorer back to town that way).  An action may
// choose another next location than its row's (the way test of the jungle,
// the village's guards) or end the visit (Location::End).  Keys whose part
// of the game is not built yet have a NotYet row, so the table already
// names every key a screen shows, and the screen simply comes back.
//
// The loop also owns the screens that end a visit and the quit question.
// Ending a visit here means returning from the loop: the game's entry runs
// EndVisit once for every way out.
#include "game/play.h"

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/town/town.h"
#include "game/visit.h"

namespace {

using L = Location;
using A = Action;

// The '*' rows of the crossroads are the way test for keys the screen does
// not name: found, the crossroads again; lost, a random place.
constexpr Route kRoutes[] = {
    {L::MainGate, 'F', A::None, L::DeadEndPath},
    {L::MainGate, 'H', A::None, L::TheJungle},
    {L::MainGate, 'B', A::NotYet, L::MainGate},   // bury gold
    {L::MainGate, 'D', A::NotYet, L::MainGate},   // dig up gold
    {L::MainGate, 'L', A::PlayerList, L::MainGate},
    {L::MainGate, 'V', A::Status, L::MainGate},
    {L::MainGate, 'R', A::None, L::MainStreet},
    {L::MainGate, 'E', A::HiddenExperience, L::MainGate},

    {L::MainStreet, 'T', A::TownHall, L::MainStreet},
    {L::MainStreet, 'G', A::None, L::Guilds},
    {L::MainStreet, 'M', A::NotYet, L::MainStreet},   // the Mended Net
    {L::MainStreet, 'W', A::None, L::WarehouseArea},
    {L::MainStreet, 'S', A::Sharkys, L::MainStreet},
    {L::MainStreet, 'D', A::None, L::ZavuredHouseFront},
    {L::MainStreet, 'P', A::NotYet, L::MainStreet},   // the post office
    {L::MainStreet, 'C', A::None, L::MainStreet},     // handled inside the screen
    {L::MainStreet, 'L', A::PlayerList, L::MainStreet},
    {L::MainStreet, 'V', A::Status, L::MainStreet},
    {L::MainStreet, 'R', A::None, L::MainGate},
    {L::MainStreet, 'Q', A::QuitStreet, L::MainStreet},

    {L::Guilds, 'A', A::ArmourShop, L::Guilds},
    {L::Guilds, 'W', A::WeaponShop, L::Guilds},
    {L::Guilds, 'T', A::GuildTraining, L::Guilds},
    {L::Guilds, 'V', A::Status, L::Guilds},
    {L::Guilds, 'R', A::None, L::MainStreet},

    {L::WarehouseArea, 'G', A::NotYet, L::WarehouseArea},   // the Gutted Shark
    {L::WarehouseArea, 'S', A::NotYet, L::WarehouseArea},   // shipwright
    {L::WarehouseArea, 'C', A::NotYet, L::WarehouseArea},   // cargo sale
    {L::WarehouseArea, 'H', A::NotYet, L::WarehouseArea},   // ship repairs
    {L::WarehouseArea, 'T', A::TakeShipOut, L::WarehouseArea},
    {L::WarehouseArea, 'Q', A::QuitDocks, L::WarehouseArea},
    {L::WarehouseArea, 'A', A::NotYet, L::WarehouseArea},   // attack a sleeper
    {L::WarehouseArea, 'L', A::PlayerList, L::WarehouseArea},
    {L::WarehouseArea, 'V', A::Status, L::WarehouseArea},
    {L::WarehouseArea, 'R', A::None, L::MainStreet},

    {L::DeadEndPath, 'H', A::None, L::CaveEntrance},
    {L::DeadEndPath, 'E', A::None, L::TheJungle},
    {L::DeadEndPath, 'V', A::Status, L::DeadEndPath},
    {L::DeadEndPath, 'R', A::None, L::MainGate},
    {L::DeadEndPathLost, 'H', A::None, L::CaveEntrance},
    {L::DeadEndPathLost, 'E', A::None, L::TheJungle},
    {L::DeadEndPathLost, 'V', A::Status, L::DeadEndPathLost},
    {L::DeadEndPathLost, 'R', A::None, L::MainGate},

    {L::CaveEntrance, 'F', A::None, L::ZavuredShip},
    {L::CaveEntrance, 'E', A::None, L::Caverns},
    {L::CaveEntrance, 'B', A::NotYet, L::CaveEntrance},   // bury gold
    {L::CaveEntrance, 'D', A::NotYet, L::CaveEntrance},   // dig up gold
    {L::CaveEntrance, 'S', A::FirstAid, L::CaveEntrance},
    {L::CaveEntrance, 'V', A::Status, L::CaveEntrance},
    {L::CaveEntrance, 'R', A::None, L::DeadEndPathLost},
    {L::CaveEntrance, '*', A::None, L::MainStreet},
    {L::CaveEntranceLost, 'F', A::None, L::ZavuredShip},
    {L::CaveEntranceLost, 'E', A::None, L::Caverns},
    {L::CaveEntranceLost, 'B', A::NotYet, L::CaveEntranceLost},
    {L::CaveEntranceLost, 'D', A::NotYet, L::CaveEntranceLost},
    {L::CaveEntranceLost, 'S', A::FirstAid, L::CaveEntranceLost},
    {L::CaveEntranceLost, 'V', A::Status, L::CaveEntranceLost},
    {L::CaveEntranceLost, 'R', A::None, L::DeadEndPathLost},

    {L::VillageOutskirts, 'E', A::EnterVillage, L::NativeVillage},
    {L::VillageOutskirts, 'S', A::SneakVillage, L::NativeVillage},
    {L::VillageOutskirts, 'V', A::Status, L::VillageOutskirts},
    {L::VillageOutskirts, 'R', A::None, L::TheJungle},
    {L::VillageOutskirtsLost, 'E', A::EnterVillage, L::NativeVillage},
    {L::VillageOutskirtsLost, 'S', A::SneakVillage, L::NativeVillage},
    {L::VillageOutskirtsLost, 'V', A::Status, L::VillageOutskirtsLost},
    {L::VillageOutskirtsLost, 'R', A::None, L::TheJungle},

    {L::NativeVillage, 'A', A::None, L::ChiefsHut},
    {L::NativeVillage, 'S', A::NotYet, L::NativeVillage},   // the witch doctor
    {L::NativeVillage, 'T', A::NotYet, L::NativeVillage},   // Hoomba
    {L::NativeVillage, 'H', A::None, L::FireCircle},
    {L::NativeVillage, 'V', A::Status, L::NativeVillage},
    {L::NativeVillage, 'R', A::None, L::TheJungle},

    {L::FireCircle, 'L', A::NotYet, L::FireCircle},   // the fire circle's board
    {L::FireCircle, 'A', A::FireCircleAdd, L::FireCircle},
    {L::FireCircle, 'R', A::None, L::NativeVillage},

    {L::ChiefsHut, 'S', A::NotYet, L::ChiefsHut},   // the chief's people
    {L::ChiefsHut, 'T', A::NotYet, L::ChiefsHut},
    {L::ChiefsHut, 'P', A::NotYet, L::ChiefsHut},
    {L::ChiefsHut, 'J', A::NotYet, L::ChiefsHut},
    {L::ChiefsHut, 'V', A::Status, L::ChiefsHut},
    {L::ChiefsHut, 'R', A::None, L::NativeVillage},

    {L::ZavuredHouseFront, 'K', A::NotYet, L::ZavuredHouseFront},   // the knock
    {L::ZavuredHouseFront, 'O', A::NotYet, L::ZavuredHouseFront},   // Mrs. Zavured
    {L::ZavuredHouseFront, 'G', A::None, L::ZavuredHouseBack},
    {L::ZavuredHouseFront, 'R', A::None, L::MainStreet},
    {L::ZavuredHouseBack, 'B', A::NotYet, L::ZavuredHouseBack},   // the break-in
    {L::ZavuredHouseBack, 'F', A::FollowJunglePath, L::ChiefsHut},
    {L::ZavuredHouseBack, 'W', A::None, L::ZavuredShip},
    {L::ZavuredHouseBack, 'R', A::None, L::ZavuredHouseFront},
    {L::ZavuredShip, 'F', A::None, L::CaveEntrance},
    {L::ZavuredShip, 'T', A::ShipForASpin, L::ZavuredShip},
    {L::ZavuredShip, 'R', A::None, L::ZavuredHouseBack},

    // The crossroads: G, S, L and V never get lost; every other key makes
    // the way test first.
    {L::TheJungle, 'G', A::SearchParty, L::MainStreet},
    {L::TheJungle, 'S', A::None, L::Jungle},
    {L::TheJungle, 'L', A::Herbs, L::TheJungle},
    {L::TheJungle, 'V', A::Status, L::TheJungle},
    {L::TheJungle, 'T', A::FindTheWay, L::VillageOutskirts},
    {L::TheJungle, 'F', A::FindTheWay, L::CaveEntrance},
    {L::TheJungle, 'A', A::FindTheWay, L::MainGate},
    {L::TheJungle, '*', A::FindTheWay, L::TheJungle},
    {L::Lost, 'G', A::SearchParty, L::MainStreet},
    {L::Lost, 'S', A::None, L::Jungle},
    {L::Lost, 'L', A::Herbs, L::TheJungle},
    {L::Lost, 'V', A::Status, L::TheJungle},
    {L::Lost, 'T', A::FindTheWay, L::VillageOutskirts},
    {L::Lost, 'F', A::FindTheWay, L::CaveEntrance},
    {L::Lost, 'A', A::FindTheWay, L::MainGate},
    {L::Lost, '*', A::FindTheWay, L::Lost},

    // The fight screens of the main island.
    {L::Jungle, 'E', A::JungleExplore, L::Jungle},
    {L::Jungle, 'L', A::Herbs, L::Jungle},
    {L::Jungle, 'V', A::Status, L::Jungle},
    {L::Jungle, 'S', A::None, L::TheJungle},
    {L::Caverns, 'E', A::CavernExplore, L::Caverns},
    {L::Caverns, 'L', A::Mushrooms, L::Caverns},
    {L::Caverns, 'V', A::Status, L::Caverns},
    {L::Caverns, 'S', A::None, L::CaveEntrance},
};

// Where a lost explorer ends up, by Random(6)+1.
constexpr Location kLostPlaces[6] = {L::VillageOutskirtsLost, L::CaveEntranceLost, L::Jungle,
                                     L::Lost,                 L::DeadEndPathLost,  L::Lost};

// After anything that can kill: the slain screen ends the visit.
std::optional<Location> NavigationSlainCheck(Visit& v) {
  if (GetStat(v, Stat::IsDead) != 1) return std::nullopt;
  SlainScreen(v);
  return L::End;
}

std::optional<Location> NavigationAct(Visit& v, const Route& route, int lostRoll) {
  switch (route.action) {
    case A::None:
    case A::NotYet:
      return std::nullopt;
    case A::Status:
      ViewStats(v);
      return std::nullopt;
    case A::WeaponShop:
      WeaponShop(v);
      return std::nullopt;
    case A::ArmourShop:
      ArmourShop(v);
      return std::nullopt;
    case A::GuildTraining:
      GuildTraining(v);
      return std::nullopt;
    case A::Sharkys:
      Sharkys(v);
      return std::nullopt;
    case A::TownHall:
      TownHall(v);
      return std::nullopt;
    case A::PlayerList:
      ListPlayers(v);
      return std::nullopt;
    case A::QuitStreet:
      if (!QuitQuestion(v)) return std::nullopt;
      QuitScreen(v);
      return L::End;
    case A::QuitDocks:
      if (!QuitQuestion(v)) return std::nullopt;
      SleepAmongCrates(v);
      return L::End;
    case A::HiddenExperience:
      // The sysop's testing key: only at the console, and silent.
      if (v.door.caller().local) AddPurse(v, Purse::Experience, 5000);
      return std::nullopt;
    case A::EnterVillage:
      if (GetStat(v, Stat::Level) >= 2) return std::nullopt;
      VillageTooWeak(v);
      return L::TheJungle;
    case A::SneakVillage:
      if (GetStat(v, Stat::Knowledge) >= Random(v.rng, 1000)) return std::nullopt;
      VillageCaught(v);
      return L::TheJungle;
    case A::FireCircleAdd:
      // Adding to the elders' conversation arrives with the boards.
      if (GetStat(v, Stat::Level) < 5) FireCircleRefusal(v);
      return std::nullopt;
    case A::FollowJunglePath:
      if (JunglePath(v)) return std::nullopt;
      return L::ZavuredHouseBack;
    case A::ShipForASpin:
      v.door.ClearScreen();
      WriteColouredLine(v, "       \"Yeah Right!\"  You realize that this is probably a bad idea.");
      WriteColouredLine(v, "       If that were the case, then why would Ridev Iverid Eduroro need");
      WriteColouredLine(v, "       all these men running around which he calls his Crew?");
      Pause(v);
      return std::nullopt;
    case A::FirstAid:
      CavernFirstAid(v);
      return std::nullopt;
    case A::TakeShipOut:
      if (GetStat(v, Stat::ShipIndex) == 0) {
        WriteColouredLine(v, "");
        WriteColouredLine(v, "       Sorry Mate... It appears that you have no SHIP to take out!");
        Pause(v);
      }
      // The sea arrives with its own part of the game; until then a captain
      // with a ship stays at the docks.
      return L::WarehouseArea;
    case A::PeekIslands:
      PeekIslandLocations(v);
      return std::nullopt;
    case A::SearchParty:
      WaitForSearchParty(v);
      return std::nullopt;
    case A::Herbs:
      FindHerbs(v);
      return std::nullopt;
    case A::Mushrooms:
      FindMushrooms(v);
      return std::nullopt;
    case A::FindTheWay:
      WriteColouredLine(v, "");
      if (GetStat(v, Stat::Knowledge) >= lostRoll) return std::nullopt;
      return kLostPlaces[Random(v.rng, 6)];
    case A::JungleExplore:
      Explore(v, kMainJungle);
      return NavigationSlainCheck(v);
    case A::CavernExplore:
      Explore(v, kMainCaverns);
      return NavigationSlainCheck(v);
  }
  return std::nullopt;
}

}  // namespace

std::span<const Route> NavigationTable() { return kRoutes; }

const Route* FindRoute(Location from, char key) {
  const Route* any = nullptr;
  for (const Route& route : kRoutes) {
    if (route.from != from) continue;
    if (route.key == key) return &route;
    if (route.key == '*') any = &route;
  }
  return any;
}

Location NavigationStep(Visit& v, Location here, char key, int lostRoll) {
  const Route* route = FindRoute(here, key);
  if (!route) return here;
  std::optional<Location> chosen = NavigationAct(v, *route, lostRoll);
  return chosen ? *chosen : route->next;
}

void NavigationLoop(Visit& v, Location start) {
  Location here = start;
  while (here != L::End) {
    int lostRoll = 0;
    char key = 0;
    switch (here) {
      case L::TheJungle: {
        CrossroadsKey k = TheJungleScreen(v);
        key = k.key;
        lostRoll = k.lostRoll;
        break;
      }
      case L::Lost: {
        CrossroadsKey k = LostScreen(v);
        key = k.key;
        lostRoll = k.lostRoll;
        break;
      }
      case L::Jungle:
        key = JungleScreen(v);
        break;
      case L::Caverns:
        key = CavernsScreen(v);
        break;
      default:
        key = ShowLocation(v, here);
        break;
    }
    here = NavigationStep(v, here, key, lostRoll);
  }
}

Location WakeUp(Visit& v, int lodging) {
  // The taverns' rooms and the own island arrive with their parts of the
  // game; until then a player who slept there wakes to its screen and
  // starts from the nearest place that exists: the Mended Net is on the
  // main street, the Gutted Shark and the ship to the island at the docks.
  switch (lodging) {
    case 0:
      WakeDocks(v);
      return L::WarehouseArea;
    case 1:
      WakeMendedNet(v);
      return L::MainStreet;
    case 2:
      WakeGuttedShark(v);
      return L::WarehouseArea;
    case 3:
      WakeIsland(v);
      return L::WarehouseArea;
    default:
      return L::MainGate;
  }
}

bool QuitQuestion(Visit& v) {
  v.door.ClearScreen();
  WriteColouredLine(v, "`7Are you sure you want to quit for now? [`$Y/N`7]");
  return AskKey(v, "YN") == 'Y';
}

void ReturnToBoard(Visit& v) {
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       RETURNING YOU TO THE BBS.....");
  WriteColouredLine(v, "       COME EXPLORE THE ISLAND ANOTHER DAY! ");
}

void SlainScreen(Visit& v) {
  Header(v, "SLAIN");
  Divider(v, "=+");
  v.door.SetColour(2);
  WriteColouredLine(v, "       You have been SLAIN!");
  WriteColouredLine(v, "       You may return again Tommorow");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       RETURNING YOU TO THE BBS");
}

void QuitScreen(Visit& v) {
  Header(v, "QUIT");
  Divider(v, "=+");
  v.door.SetColour(2);
  WriteColouredLine(v, "       You decide to find a place to rest amound the Boxes and Crates in");
  WriteColouredLine(v, "       the Warehouse.");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       RETURNING YOU TO THE BBS");
  SetStat(v, Stat::Lodging, 0);
}

// The two sleeps share the header without a title and the town's divider.
static void NavigationSleep(Visit& v, std::string_view first, std::string_view second, int lodging) {
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColouredLine(v, "       Gullwrack: ");
  Divider(v, "=+");
  v.door.SetColour(11);
  WriteColouredLine(v, first);
  WriteColouredLine(v, second);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       RETURNING YOU TO THE BBS");
  Pause(v);
  SetStat(v, Stat::Lodging, lodging);
}

void SleepAmongCrates(Visit& v) {
  NavigationSleep(v, "       You search around a while and finally find a nice place to sleep",
                  "       amoung the boxes and crates.  You retire for the night...", 0);
}

void SleepOnIsland(Visit& v) {
  NavigationSleep(v, "       You decide to spend the night guarded by the safety of your island!",
                  "       you enter your cabin and retire for the night...", 3);
}

void PeekIslandLocations(Visit& v) {
  std::string name = IslandFileName(GetStat(v, Stat::SlotNumber));
  if (FileExists(v, name)) {
    ShowTextFile(v, name);
    return;
  }
  WriteColouredLine(v, "You know of no island locations.");
  Pause(v);
}
