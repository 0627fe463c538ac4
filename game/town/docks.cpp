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
// Each label carries on the word its key letter begins, so "G" and "utted Shark" read as one. A
// key may hold a colour code before its letter, as "`4Q" does, while the route for it names the
// bare 'Q'. A letter changed here must be changed in kRoutes too.
constexpr MenuItem kWarehouseMenu[] = {
    {.key = "G", .label = "utted Shark"},
    {.key = "S", .label = "hipwright"},
    {.key = "C", .label = "argo Sell"},
    {.key = "H", .label = "ave your ship repaired"},
    {.key = "T", .label = "ake your ship out"},
    {.key = "`4Q", .label = "uit and find a place to sleep among the boxes and crates"},
    {.key = "A", .label = "ttack someone sleeping among the boxes and crates"},
    {.key = "L", .label = "ist Explorers"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@R", .label = "eturn to the Main Street"},
};

constexpr LocationScreen kScreens[] = {
    {.where = L::WarehouseArea, .title = "WAREHOUSE AND DOCKS AREA", .motif = "=+",
     .dividerColour = Colour::Brown, .textColour = Colour::LightCyan, .narrative = kWarehouseText,
     .leadIn = "       After looking around you decide head towards", .leadInColour = Colour::LightCyan,
     .labelColour = Colour::LightBlue, .menu = kWarehouseMenu},
};

// `next` is the route's own destination, here the docks, so a player who answers no stays where he
// was. On yes the crates are dealt with first, and only then does L::End finish the walk through
// town.
Place DocksQuit(Visit& v, Place next) {
  if (!QuitQuestion(v)) return next;
  SleepAmongCrates(v);
  return L::End;
}

// The sea takes only a captain with a ship; the sea screen asks again each
// time it is shown.
Place DocksTakeShipOut(Visit& v, Place next) {
  // A ShipIndex of 0 means no ship. Any other value lets the route's L::Sea stand, while 0 falls
  // through to the refusal and turns the player back to the docks.
  if (GetStat(v, Stat::ShipIndex) != 0) return next;
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       Sorry Mate... It appears that you have no SHIP to take out!");
  Pause(v);
  return L::WarehouseArea;
}

// A route without an action leads straight to its `next`, as 'G' and 'R' do.
constexpr Route kRoutes[] = {
    {.from = L::WarehouseArea, .key = 'G', .next = L::GuttedShark},
    {.from = L::WarehouseArea, .key = 'S', .action = Enter<Shipyard>, .next = L::WarehouseArea},
    {.from = L::WarehouseArea, .key = 'C', .action = Enter<SellCargo>, .next = L::WarehouseArea},
    {.from = L::WarehouseArea, .key = 'H', .action = Enter<RepairShip>, .next = L::WarehouseArea},
    {.from = L::WarehouseArea, .key = 'T', .action = DocksTakeShipOut, .next = L::Sea},
    {.from = L::WarehouseArea, .key = 'Q', .action = DocksQuit, .next = L::WarehouseArea},
    {.from = L::WarehouseArea, .key = 'A', .action = AttackAmongCratesRoute, .next = L::WarehouseArea},
    {.from = L::WarehouseArea, .key = 'L', .action = ListPlayersRoute, .next = L::WarehouseArea},
    {.from = L::WarehouseArea, .key = 'V', .action = ShowStatusRoute, .next = L::WarehouseArea},
    {.from = L::WarehouseArea, .key = 'R', .next = L::MainStreet},
};

constexpr PlaceTable kDocks{kScreens, kRoutes};

}  // namespace

// kDocks is private to this file but lives as long as the program, so the reference handed out
// stays valid.
const PlaceTable& DocksPlaces() { return kDocks; }
