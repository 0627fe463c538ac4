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
#include "game/visit.h"

namespace {

struct WildLook {
  const char* title;
  int dividerColour;
  int bracketColour, keyColour, labelColour;
  const char* exploreLabel;
  const char* healLabel;
  Stat allowance;
  int tiredColour;
  std::array<const char*, 3> tired;   // unused lines are null
};

const WildLook kJungleScreen{
    "JUNGLE", 6, 6, 7, 2, "xplore deeper into the Jungle", "ook for healing herbs",
    Stat::JungleFightsLeft, 2,
    {{"       The day is growing long, and you are growing tired.  You feel",
     "       that it is time for you to head back to town.", nullptr}}};

const WildLook kCavernsScreen{
    "CAVERNS", 7, 7, 9, 3, "xplore deeper into the caverns", "ook for healing mushrooms",
    Stat::CavernFightsLeft, 3,
    {{"       Your lantern has ran out of fuel.  Any more exploration today",
     "       would be impossible.  Lantern fuel is a rare commodity on this",
     "       island and Ridev Iverid Eduroro only rations so much a day."}}};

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

char WildScreen(Visit& v, const WildLook& look) {
  Header(v, look.title);
  Divider(v, "||", look.dividerColour);
  v.door.WriteLine("");
  WildRow(v, look, "E", look.exploreLabel);
  WildRow(v, look, "L", look.healLabel);
  WildRow(v, look, "`%V", "iew yourself");
  WildRow(v, look, "`@S", "top exploring for now");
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

}  // namespace

ExploreTables IslandExploreTables(int islandTerrainType) {
  // 2 Mountainous and 4 Jungle are walked like the jungle; 1 Cavernous,
  // 3 Volcanic and anything else like the caverns.  Both meet the cavern
  // creatures.
  if (islandTerrainType == 2 || islandTerrainType == 4)
    return {EncounterStyle::Jungle, Terrain::Cavern};
  return {EncounterStyle::Cavern, Terrain::Cavern};
}

char JungleScreen(Visit& v) { return WildScreen(v, kJungleScreen); }

char CavernsScreen(Visit& v) { return WildScreen(v, kCavernsScreen); }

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
