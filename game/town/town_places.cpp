// The town: the main gate, the main street and the guilds, with the routes
// from each and what their keys do.
//
// The shops and offices behind these keys are inner menus of their own
// files (shops.cpp, offices.cpp), entered through their rows; every key a
// screen shows has its row.
#include "game/sea/sea.h"
#include "game/town/town.h"

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"
#include "game/wild/wild.h"

namespace {

namespace L = Location;

// Each string is one screen line with its own indent of seven spaces, the same indent the lead-in
// text in kScreens starts with. A reworded line has to be broken by hand, since the breaks are
// those of the array.
constexpr std::string_view kMainGateText[] = {
    "       You stand in the shade of the great wooden gate of the town, looking",
    "       out over the island.  Palms sway in the warm wind, bright birds call",
    "       from the treetops and the sea glitters far below.  A long path winds",
    "       away from the gate and leads down into the lush green jungle.",
};
// A label leaves out its first letter because the key supplies it: "F" and "ollow the path" read
// as "Follow the path". A key may start with a colour code, as in "`%V"; its route below is still
// plain 'V'. The gate's E route has no row here, so the menu doesn't show it.
constexpr MenuItem kMainGateMenu[] = {
    {.key = "F", .label = "ollow the path"},
    {.key = "H", .label = "ead straight into the jungle"},
    {.key = "B", .label = "ury your treasure"},
    {.key = "D", .label = "ig up your treasure"},
    {.key = "L", .label = "ist Explorers"},
    {.key = "`%V", .label = "iew Yourself"},
    {.key = "`@R", .label = "eturn to town"},
};

// The same lines serve however the player gets here: from the gate with R, back from the guilds
// with R, or after the church, when the street is drawn again.
constexpr std::string_view kMainStreetText[] = {
    "       You pass back through the main gate and into town.  Before you runs",
    "       a long street of rough-cut island wood, lined with shops, taverns and",
    "       the houses of those who have done well for themselves.  Rather plush",
    "       for a pirates' hideout, you think to yourself.",
};
// Each letter here needs a kRoutes row with .from MainStreet. C differs from the others in that
// TownMainStreetDraw handles it before a key is returned.
constexpr MenuItem kMainStreetMenu[] = {
    {.key = "T", .label = "own hall"},
    {.key = "G", .label = "uilds and Stores"},
    {.key = "M", .label = "ended net tavern"},
    {.key = "W", .label = "arehouse and docks area"},
    {.key = "S", .label = "harkeys Place"},
    {.key = "D", .label = "read Ruvovo Zavured house"},
    {.key = "P", .label = "ost Office "},
    {.key = "C", .label = "hurch"},
    {.key = "L", .label = "ist Explorers"},
    {.key = "`%V", .label = "iew Yourself"},
    {.key = "`@R", .label = "eturn to the main gate"},
    {.key = "`4Q", .label = "uit exploring for the day"},
};

// Shown again after each visit to a shop or the training guild, because those routes lead back to
// Guilds.
constexpr std::string_view kGuildsText[] = {
    "       The ring of a hammer on an anvil fills the air as the blacksmith",
    "       works a glowing blade.  Beside his forge Ridev Iverid Eduroro keeps a",
    "       sizeable store of weapons and armour, and further along the guild",
    "       masters train those who can pay for their lessons.",
};
// Letters may repeat between screens: W is the weapon store here but the warehouse on the main
// street. The .from of each route keeps them apart.
constexpr MenuItem kGuildsMenu[] = {
    {.key = "A", .label = "rmor Store"},
    {.key = "W", .label = "eapon Store"},
    {.key = "T", .label = "raining Guild"},
    {.key = "`%V", .label = "iew yourself"},
    {.key = "`@R", .label = "eturn to town"},
};

// The church is entered and left within the main street's own screen: C
// runs it, the street is drawn again and its next key is the one the map
// gets.
char TownMainStreetDraw(Visit& v, const LocationScreen& screen) {
  // No count limits the church visits. The loop ends with a key other than C, or with an exception
  // when the visit itself ends.
  for (;;) {
    const char key = DrawLocation(v, screen);
    if (key != 'C') return key;
    // The key C is dropped after this call and the next pass reads a new one. Nothing is caught
    // here, so a VisitEnded thrown inside passes on up to RunGameWith.
    Church(v);
  }
}

// Each .where must match the .from of its routes. The designated fields have to stay in the order
// LocationScreen declares them, or the table won't compile. Only the main street sets .draw; the
// other two leave it at its default.
constexpr LocationScreen kScreens[] = {
    {.where = L::MainGate, .title = "MAIN GATE", .motif = "=|", .dividerColour = Colour::Brown,
     .textColour = Colour::LightGreen, .narrative = kMainGateText,
     .leadIn = "       After regaining your breath, you decide to", .leadInColour = Colour::Green,
     .labelColour = Colour::Green, .menu = kMainGateMenu},
    {.where = L::MainStreet, .title = "MAIN STREET", .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::Yellow, .narrative = kMainStreetText,
     .leadIn = "       After admiring the town, you head towards", .leadInColour = Colour::Green,
     .labelColour = Colour::Green, .menu = kMainStreetMenu, .draw = TownMainStreetDraw},
    {.where = L::Guilds, .title = "GUILDS", .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::Yellow, .narrative = kGuildsText, .leadIn = "       You head towards",
     .leadInColour = Colour::Green, .labelColour = Colour::Green, .menu = kGuildsMenu},
};

// An action gets its row's .next and returns the place to go to, so it can overrule the table. For
// Q, next is MainStreet: declining the question returns that, and agreeing returns End instead.
Place TownQuit(Visit& v, Place next) {
  if (!QuitQuestion(v)) return next;
  // The closing screen comes only after the player has agreed, and before End is returned.
  QuitScreen(v);
  return L::End;
}

// The sysop's testing key: only at the console, and silent.
Place TownHiddenExperience(Visit& v, Place next) {
  // Away from the console the key adds nothing and gives no message. At the console each press
  // adds another 5000 experience.
  if (v.door.caller().local) AddPurse(v, Purse::Experience, 5000);
  // Both cases return the row's own place, MainGate, so the gate is where the player stays.
  return next;
}

// A row without an action simply leads to .next. With an action, the action has the last word on
// the place. From the guilds, for example, R leads to MainStreet, R again to MainGate, and F then
// to DeadEndPath.
constexpr Route kRoutes[] = {
    {.from = L::MainGate, .key = 'F', .next = L::DeadEndPath},
    {.from = L::MainGate, .key = 'H', .next = L::TheJungle},
    {.from = L::MainGate, .key = 'B', .action = BuryGoldRoute, .next = L::MainGate},
    {.from = L::MainGate, .key = 'D', .action = DigUpGoldRoute, .next = L::MainGate},
    {.from = L::MainGate, .key = 'L', .action = ListPlayersRoute, .next = L::MainGate},
    {.from = L::MainGate, .key = 'V', .action = ShowStatusRoute, .next = L::MainGate},
    {.from = L::MainGate, .key = 'R', .next = L::MainStreet},
    {.from = L::MainGate, .key = 'E', .action = TownHiddenExperience, .next = L::MainGate},

    {.from = L::MainStreet, .key = 'T', .action = Enter<TownHall>, .next = L::MainStreet},
    {.from = L::MainStreet, .key = 'G', .next = L::Guilds},
    {.from = L::MainStreet, .key = 'M', .next = L::MendedNet},
    {.from = L::MainStreet, .key = 'W', .next = L::WarehouseArea},
    {.from = L::MainStreet, .key = 'S', .action = Enter<Sharkys>, .next = L::MainStreet},
    {.from = L::MainStreet, .key = 'D', .next = L::ZavuredHouseFront},
    {.from = L::MainStreet, .key = 'P', .action = Enter<PostOffice>, .next = L::MainStreet},
    // C is the screen's own (TownMainStreetDraw runs the church); the row names the key.
    {.from = L::MainStreet, .key = 'C', .action = Enter<Church>, .next = L::MainStreet},
    {.from = L::MainStreet, .key = 'L', .action = ListPlayersRoute, .next = L::MainStreet},
    {.from = L::MainStreet, .key = 'V', .action = ShowStatusRoute, .next = L::MainStreet},
    {.from = L::MainStreet, .key = 'R', .next = L::MainGate},
    {.from = L::MainStreet, .key = 'Q', .action = TownQuit, .next = L::MainStreet},

    {.from = L::Guilds, .key = 'A', .action = Enter<ArmourShop>, .next = L::Guilds},
    {.from = L::Guilds, .key = 'W', .action = Enter<WeaponShop>, .next = L::Guilds},
    {.from = L::Guilds, .key = 'T', .action = Enter<GuildTraining>, .next = L::Guilds},
    {.from = L::Guilds, .key = 'V', .action = ShowStatusRoute, .next = L::Guilds},
    {.from = L::Guilds, .key = 'R', .next = L::MainStreet},
};

constexpr PlaceTable kTown{kScreens, kRoutes};

}  // namespace

// The table is a constant with static storage, so the returned reference stays valid for the whole
// program and callers needn't copy it.
const PlaceTable& TownPlaces() { return kTown; }
