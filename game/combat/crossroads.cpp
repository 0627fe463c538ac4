// The jungle crossroads: "THE JUNGLE" and "LOST", where every choice of way
// is a roll against the explorer's Knowledge, and the small mercies of the
// wild around them: healing herbs, first aid on the cavern beach, the
// search party, and the path behind the Zavured house to the chief.
//
// The screens draw (in the standard location layout), read the key and draw
// the LostRoll after it; their routes make the way test with it and send a
// lost explorer to one of six places.
#include "game/combat/combat.h"

#include <algorithm>

#include "game/console/console.h"
#include "game/play.h"
#include "game/town/town.h"
#include "game/visit.h"

namespace {

constexpr MenuItem kJungleItems[] = {
    {"T", "ravel to native village"},
    {"F", "ind the caverns"},
    {"S", "tomp around the jungle looking for a fight"},
    {"L", "ook for healing herbs"},
    {"`%V", "iew Yourself"},
    {"`@G", "ive up and wait for the search party"},
    {"`@A", "ttempt to find your way back to town"},
};
// "LOST" does not offer the herbs, though the key still works there.
constexpr MenuItem kLostItems[] = {
    {"T", "ravel to native village"},
    {"F", "ind the caverns"},
    {"S", "tomp around the jungle looking for a fight"},
    {"`%V", "iew Yourself"},
    {"`@G", "ive up and wait for the search party"},
    {"`@A", "ttempt to find your way back to town"},
};

constexpr std::string_view kJungleText[] = {
    "       You hack your way through the dense jungle with vines grabbing at",
    "       your arms and the air heavy and wet around you.  Now and then you",
    "       glimpse an animal watching you from the shadows.",
};
constexpr std::string_view kLostText[] = {
    "       ============================= LOST ================================",
    "       You must be walking in circles.  It seems like you were just here! ",
};

// Both crossroads are drawn in the standard location layout; the way roll
// is drawn after the key, for the way test of the routes.
constexpr std::string_view kCrossroadsLeadIn = "       After looking around you decide to";

char CrossroadsDraw(Visit& v, const LocationScreen& screen) {
  const char key = DrawLocation(v, screen);
  v.lostRoll = Random(v, 1000) + 1;
  return key;
}

namespace L = Location;

constexpr LocationScreen kScreens[] = {
    {L::TheJungle, "THE JUNGLE", "=|", 6, 10, kJungleText, kCrossroadsLeadIn, 2, 2, kJungleItems,
     CrossroadsDraw},
    {L::Lost, "LOST", "=|", 6, 10, kLostText, kCrossroadsLeadIn, 2, 2, kLostItems, CrossroadsDraw},
};

// Where a lost explorer ends up, by Random(6)+1.
constexpr Place kLostPlaces[6] = {L::VillageOutskirtsLost, L::CaveEntranceLost, L::Jungle,
                                  L::Lost,                 L::DeadEndPathLost,  L::Lost};

// The way test against the key's roll: found, the row's place; lost, one of
// six places at random.
Place CrossroadsFindTheWay(Visit& v, Place next) {
  WriteColouredLine(v, "");
  if (GetStat(v, Stat::Knowledge) >= v.lostRoll) return next;
  return kLostPlaces[Random(v, 6)];
}

Place CrossroadsSearchParty(Visit& v, Place next) {
  WaitForSearchParty(v);
  return next;
}

Place CrossroadsHerbs(Visit& v, Place next) {
  FindHerbs(v);
  return next;
}

// G, S, L and V never get lost; every other key, named or not, makes the
// way test first.
constexpr Route kRoutes[] = {
    {L::TheJungle, 'G', CrossroadsSearchParty, L::MainStreet},
    {L::TheJungle, 'S', nullptr, L::Jungle},
    {L::TheJungle, 'L', CrossroadsHerbs, L::TheJungle},
    {L::TheJungle, 'V', ShowStatusRoute, L::TheJungle},
    {L::TheJungle, 'T', CrossroadsFindTheWay, L::VillageOutskirts},
    {L::TheJungle, 'F', CrossroadsFindTheWay, L::CaveEntrance},
    {L::TheJungle, 'A', CrossroadsFindTheWay, L::MainGate},
    {L::TheJungle, '*', CrossroadsFindTheWay, L::TheJungle},
    {L::Lost, 'G', CrossroadsSearchParty, L::MainStreet},
    {L::Lost, 'S', nullptr, L::Jungle},
    {L::Lost, 'L', CrossroadsHerbs, L::TheJungle},
    {L::Lost, 'V', ShowStatusRoute, L::TheJungle},
    {L::Lost, 'T', CrossroadsFindTheWay, L::VillageOutskirts},
    {L::Lost, 'F', CrossroadsFindTheWay, L::CaveEntrance},
    {L::Lost, 'A', CrossroadsFindTheWay, L::MainGate},
    {L::Lost, '*', CrossroadsFindTheWay, L::Lost},
};

constexpr PlaceTable kCrossroads{kScreens, kRoutes};

}  // namespace

const PlaceTable& CrossroadsPlaces() { return kCrossroads; }

CrossroadsKey TheJungleScreen(Visit& v) { return {CrossroadsDraw(v, kScreens[0]), v.lostRoll}; }

CrossroadsKey LostScreen(Visit& v) { return {CrossroadsDraw(v, kScreens[1]), v.lostRoll}; }

void FindHerbs(Visit& v) {
  v.door.ClearScreen();
  int heal = Random(v, 100) + 10;
  v.door.SetColour(10);
  WriteColoured(v, "       You find enough herbs to heal ");
  v.door.SetColour(15);
  WriteColoured(v, LongToText(heal));
  v.door.SetColour(10);
  WriteColouredLine(v, " Hit Points");
  HealWithinMaximum(v, heal);
  Pause(v);
}

void CavernFirstAid(Visit& v) {
  ApplyThenTell(v, [&] { SetStat(v, Stat::HitPoints, GetStat(v, Stat::MaxHitPoints)); },
                [&] {
                  Header(v, "CAVERN ENTRANCE");
                  Divider(v, "#|", 15);
                  v.door.SetColour(11);
                  WriteColouredLine(v, "       You sit down on the cool sand at the edge of the water and open the");
                  WriteColouredLine(v, "       makeshift first aid kit you carry.  You wash your cuts in the salt");
                  WriteColouredLine(v, "       water, bind your wounds with strips of cloth and rest a while as the");
                  WriteColouredLine(v, "       waves roll in.  When you stand up again you feel as good as new.");
                });
}

void WaitForSearchParty(Visit& v) {
  v.door.ClearScreen();
  WriteColouredLine(v, "       After waiting for hours the search party arrives");
  WriteColouredLine(v, "       and takes you back to Town.  Boy, do you feel stupid!");
  SetStat(v, Stat::CavernFightsLeft, std::max(0, GetStat(v, Stat::CavernFightsLeft) - 1));
  Pause(v);
}

bool JunglePath(Visit& v) {
  Header(v, "JUNGLE PATH");
  Divider(v, "=+");
  v.door.SetColour(10);
  bool passed = GetStat(v, Stat::Level) > 3;
  if (passed) {
    WriteColouredLine(v, "     You enter the dense jungle and follow the path to");
    WriteColouredLine(v, "     Chief Woopems bungalow");
  } else {
    WriteColouredLine(v, "       You enter the dense forest and start to follow the path.");
    WriteColouredLine(v, "       after a while you loose the path and must return back.");
    WriteColouredLine(v, "       Maybe you will be able to follow the path tommorow.");
  }
  Pause(v);
  return passed;
}
