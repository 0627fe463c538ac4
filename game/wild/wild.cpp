// The JUNGLE and CAVERNS screens, from which the player seeks fights, the
// healing mushrooms of the caverns, and the explore key that starts an
// encounter with the tables of the place.
//
// The main island's jungle uses the jungle creatures, its caverns the cavern
// creatures.  An owned island is explored on one of the same two screens
// with the cavern creatures, the screen chosen by its terrain; the choice is
// a value (ExploreTables) so that the island menu only has to pass it on.
#include <algorithm>
#include <array>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"
#include "game/wild/wild.h"

namespace {

struct WildLook {
  const char* title;
  int dividerColour;
  int bracketColour, keyColour, labelColour;
  Stat allowance;
  int tiredColour;
  std::array<const char*, 3> tired;   // unused lines are null
};

const WildLook kJungleLook{
    "JUNGLE", 6, 6, 7, 2, Stat::JungleFightsLeft, 2,
    {{"       The day is growing long, and you are growing tired.  You feel",
     "       that it is time for you to head back to town.", nullptr}}};

const WildLook kCavernsLook{
    "CAVERNS", 7, 7, 9, 3, Stat::CavernFightsLeft, 3,
    {{"       Your lantern has ran out of fuel.  Any more exploration today",
     "       would be impossible.  Lantern fuel is a rare commodity on this",
     "       island and Ridev Iverid Eduroro only rations so much a day."}}};

constexpr MenuItem kJungleMenu[] = {
    {.key = "E", .label = "xplore deeper into the Jungle"},
    {.key = "L", .label = "ook for healing herbs"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@S", .label = "top exploring for now"},
};
constexpr MenuItem kCavernsMenu[] = {
    {.key = "E", .label = "xplore deeper into the caverns"},
    {.key = "L", .label = "ook for healing mushrooms"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@S", .label = "top exploring for now"},
};

void WildRow(Visit& v, const WildLook& look, std::string_view key, std::string_view label) {
  v.door.SetColour(look.bracketColour);
  v.door.WriteText("       (");
  v.door.SetColour(look.keyColour);
  WriteColoured(v, key);
  v.door.SetColour(look.bracketColour);
  v.door.WriteText(")");
  v.door.SetColour(look.labelColour);
  WriteColouredLine(v, label);
}

char WildScreen(Visit& v, const WildLook& look, std::span<const MenuItem> menu) {
  Header(v, look.title);
  Divider(v, "||", look.dividerColour);
  v.door.WriteLine("");
  for (const MenuItem& row : menu) WildRow(v, look, row.key, row.label);
  v.door.SetColour(look.labelColour);
  const char key = Prompt(v);
  if (key == 'E' && GetStat(v, look.allowance) < 1) {
    v.door.ClearScreen();
    v.door.SetColour(look.tiredColour);
    for (const char* line : look.tired)
      if (line) v.door.WriteLine(line);
    Pause(v);
    return 'S';
  }
  return key;
}

char WildJungleDraw(Visit& v, const LocationScreen& screen) {
  return WildScreen(v, kJungleLook, screen.menu);
}
char WildCavernsDraw(Visit& v, const LocationScreen& screen) {
  return WildScreen(v, kCavernsLook, screen.menu);
}

namespace L = Location;

// The fight screens have their own look; only their keys are data here.
constexpr LocationScreen kScreens[] = {
    {.where = L::Jungle, .title = "JUNGLE", .motif = "||", .dividerColour = Colour::Brown,
     .textColour = Colour::Green, .narrative = {}, .leadIn = {}, .leadInColour = Colour::Green,
     .labelColour = Colour::Green, .menu = kJungleMenu, .draw = WildJungleDraw},
    {.where = L::Caverns, .title = "CAVERNS", .motif = "||", .dividerColour = Colour::LightGrey,
     .textColour = Colour::Cyan, .narrative = {}, .leadIn = {}, .leadInColour = Colour::Cyan,
     .labelColour = Colour::Cyan, .menu = kCavernsMenu, .draw = WildCavernsDraw},
};

Place WildJungleExplore(Visit& v, Place next) {
  Explore(v, kMainJungle);
  return UnlessSlain(v, next);
}
Place WildCavernExplore(Visit& v, Place next) {
  Explore(v, kMainCaverns);
  return UnlessSlain(v, next);
}
Place WildHerbs(Visit& v, Place next) {
  FindHerbs(v);
  return next;
}
Place WildMushrooms(Visit& v, Place next) {
  FindMushrooms(v);
  return next;
}

constexpr Route kRoutes[] = {
    {.from = L::Jungle, .key = 'E', .action = WildJungleExplore, .next = L::Jungle},
    {.from = L::Jungle, .key = 'L', .action = WildHerbs, .next = L::Jungle},
    {.from = L::Jungle, .key = 'V', .action = ShowStatusRoute, .next = L::Jungle},
    {.from = L::Jungle, .key = 'S', .next = L::TheJungle},
    {.from = L::Caverns, .key = 'E', .action = WildCavernExplore, .next = L::Caverns},
    {.from = L::Caverns, .key = 'L', .action = WildMushrooms, .next = L::Caverns},
    {.from = L::Caverns, .key = 'V', .action = ShowStatusRoute, .next = L::Caverns},
    {.from = L::Caverns, .key = 'S', .next = L::CaveEntrance},
};

constexpr PlaceTable kWild{kScreens, kRoutes};

}  // namespace

ExploreTables IslandExploreTables(int islandTerrainType) {
  // 2 Mountainous and 4 Jungle are walked like the jungle; 1 Cavernous,
  // 3 Volcanic and anything else like the caverns.  Both meet the cavern
  // creatures.
  if (islandTerrainType == 2 || islandTerrainType == 4)
    return {EncounterStyle::Jungle, Terrain::Cavern};
  return {EncounterStyle::Cavern, Terrain::Cavern};
}

const PlaceTable& WildPlaces() { return kWild; }

char JungleScreen(Visit& v) { return WildJungleDraw(v, kScreens[0]); }

char CavernsScreen(Visit& v) { return WildCavernsDraw(v, kScreens[1]); }

char ExploreScreen(Visit& v, ExploreTables tables) {
  return tables.style == EncounterStyle::Jungle ? JungleScreen(v) : CavernsScreen(v);
}


void Explore(Visit& v, ExploreTables tables) {
  // The names follow the current Level; a visit whose tables were never
  // loaded, or loaded for another level, gets them now.
  if (v.creatures.level != std::clamp<int>(GetStat(v, Stat::Level), 1, kCreatureLevels))
    LoadCreatureTables(v, GetStat(v, Stat::Level));
  const CreatureTable& table = tables.creatures == Terrain::Jungle  ? v.creatures.jungle
                               : tables.creatures == Terrain::Cavern ? v.creatures.cavern
                                                                     : v.creatures.sea;
  CreatureEncounter(v, tables.style, table);
}

void HealWithinMaximum(Visit& v, int heal) {
  // Healing never lowers: a player above the maximum (a leprechaun's
  // favour) keeps the surplus.
  const int hitPoints = GetStat(v, Stat::HitPoints);
  const int healed = std::min(hitPoints + heal, GetStat(v, Stat::MaxHitPoints));
  if (healed > hitPoints) SetStat(v, Stat::HitPoints, healed);
}


void FindMushrooms(Visit& v) {
  v.door.ClearScreen();
  const int heal = Random(v, 100) + 10;
  v.door.SetColour(11);
  v.door.WriteText("       You find enough mushrooms to heal ");
  v.door.SetColour(15);
  v.door.WriteText(LongToText(heal));
  v.door.SetColour(11);
  v.door.WriteLine(" Hit Points");
  HealWithinMaximum(v, heal);
  Pause(v);
}
