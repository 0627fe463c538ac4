// The jungle crossroads: "THE JUNGLE" and "LOST", where every choice of way
// is a roll against the explorer's Knowledge, and the small mercies of the
// wild around them: healing herbs, first aid on the cavern beach, the
// search party, and the path behind the Zavured house to the chief.
//
// The screens only draw (in the standard location layout) and read; the way
// test and where a lost explorer ends up are the navigation table's
// (game/navigation.cpp), which gets the key together with the LostRoll drawn
// after it.
#include "game/combat/combat.h"

#include <algorithm>

#include "game/console/console.h"
#include "game/play.h"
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

// Both crossroads are drawn in the standard location layout.
constexpr std::string_view kCrossroadsLeadIn = "       After looking around you decide to";
constexpr LocationScreen kJungleScreen{Location::TheJungle, "THE JUNGLE", "=|", 6, 10, kJungleText,
                                       kCrossroadsLeadIn, 2, 2, kJungleItems};
constexpr LocationScreen kLostScreen{Location::Lost, "LOST", "=|", 6, 10, kLostText,
                                     kCrossroadsLeadIn, 2, 2, kLostItems};

CrossroadsKey CrossroadsDraw(Visit& v, const LocationScreen& screen) {
  CrossroadsKey result;
  result.key = DrawLocation(v, screen);
  result.lostRoll = Random(v, 1000) + 1;
  return result;
}

}  // namespace

CrossroadsKey TheJungleScreen(Visit& v) { return CrossroadsDraw(v, kJungleScreen); }

CrossroadsKey LostScreen(Visit& v) { return CrossroadsDraw(v, kLostScreen); }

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
  Header(v, "CAVERN ENTRANCE");
  Divider(v, "#|", 15);
  v.door.SetColour(11);
  WriteColouredLine(v, "       You sit down on the cool sand at the edge of the water and open the");
  WriteColouredLine(v, "       makeshift first aid kit you carry.  You wash your cuts in the salt");
  WriteColouredLine(v, "       water, bind your wounds with strips of cloth and rest a while as the");
  WriteColouredLine(v, "       waves roll in.  When you stand up again you feel as good as new.");
  Pause(v);
  SetStat(v, Stat::HitPoints, GetStat(v, Stat::MaxHitPoints));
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
