// The warehouse and docks area: the rough end of town, where the Gutted
// Shark, the shipwright, the cargo buyers and the ships are, and where a
// player without a room sleeps among the crates.
#include "game/sea/sea.h"
#include "game/town/town.h"

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"

namespace {

namespace L = Location;

constexpr std::string_view kWarehouseText[] = {
    "       This is the rougher part of town.  Crates and barrels are stacked",
    "       high along the wharf, ships creak at their moorings and sailors eye",
    "       you as you pass.  Between two warehouses stands a small run-down bar",
    "       whose weathered sign reads \"The Gutted Shark\".",
};
constexpr MenuItem kWarehouseMenu[] = {
    {"G", "utted Shark"},
    {"S", "hipwright"},
    {"C", "argo Sell"},
    {"H", "ave your ship repaired"},
    {"T", "ake your ship out"},
    {"`4Q", "uit and find a place to sleep among the boxes and crates"},
    {"A", "ttack someone sleeping among the boxes and crates"},
    {"L", "ist Explorers"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to the Main Street"},
};

constexpr LocationScreen kScreens[] = {
    {L::WarehouseArea, "WAREHOUSE AND DOCKS AREA", "=+", 6, 11, kWarehouseText,
     "       After looking around you decide head towards", 11, 9, kWarehouseMenu},
};

Place DocksQuit(Visit& v, Place next) {
  if (!QuitQuestion(v)) return next;
  SleepAmongCrates(v);
  return L::End;
}

// The sea takes only a captain with a ship; the sea screen asks again each
// time it is shown.
Place DocksTakeShipOut(Visit& v, Place next) {
  if (GetStat(v, Stat::ShipIndex) != 0) return next;
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       Sorry Mate... It appears that you have no SHIP to take out!");
  Pause(v);
  return L::WarehouseArea;
}

constexpr Route kRoutes[] = {
    {L::WarehouseArea, 'G', nullptr, L::GuttedShark},
    {L::WarehouseArea, 'S', Enter<Shipyard>, L::WarehouseArea},
    {L::WarehouseArea, 'C', Enter<SellCargo>, L::WarehouseArea},
    {L::WarehouseArea, 'H', Enter<RepairShip>, L::WarehouseArea},
    {L::WarehouseArea, 'T', DocksTakeShipOut, L::Sea},
    {L::WarehouseArea, 'Q', DocksQuit, L::WarehouseArea},
    {L::WarehouseArea, 'A', AttackAmongCratesRoute, L::WarehouseArea},
    {L::WarehouseArea, 'L', ListPlayersRoute, L::WarehouseArea},
    {L::WarehouseArea, 'V', ShowStatusRoute, L::WarehouseArea},
    {L::WarehouseArea, 'R', nullptr, L::MainStreet},
};

constexpr PlaceTable kDocks{kScreens, kRoutes};

}  // namespace

const PlaceTable& DocksPlaces() { return kDocks; }
