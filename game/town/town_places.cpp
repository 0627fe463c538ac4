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

constexpr std::string_view kMainGateText[] = {
    "       You stand in the shade of the great wooden gate of the town, looking",
    "       out over the island.  Palms sway in the warm wind, bright birds call",
    "       from the treetops and the sea glitters far below.  A long path winds",
    "       away from the gate and leads down into the lush green jungle.",
};
constexpr MenuItem kMainGateMenu[] = {
    {"F", "ollow the path"},         {"H", "ead straight into the jungle"},
    {"B", "ury your treasure"},      {"D", "ig up your treasure"},
    {"L", "ist Explorers"},          {"`%V", "iew Yourself"},
    {"`@R", "eturn to town"},
};

constexpr std::string_view kMainStreetText[] = {
    "       You pass back through the main gate and into town.  Before you runs",
    "       a long street of rough-cut island wood, lined with shops, taverns and",
    "       the houses of those who have done well for themselves.  Rather plush",
    "       for a pirates' hideout, you think to yourself.",
};
constexpr MenuItem kMainStreetMenu[] = {
    {"T", "own hall"},
    {"G", "uilds and Stores"},
    {"M", "ended net tavern"},
    {"W", "arehouse and docks area"},
    {"S", "harkeys Place"},
    {"D", "read Ruvovo Zavured house"},
    {"P", "ost Office "},
    {"C", "hurch"},
    {"L", "ist Explorers"},
    {"`%V", "iew Yourself"},
    {"`@R", "eturn to the main gate"},
    {"`4Q", "uit exploring for the day"},
};

constexpr std::string_view kGuildsText[] = {
    "       The ring of a hammer on an anvil fills the air as the blacksmith",
    "       works a glowing blade.  Beside his forge Ridev Iverid Eduroro keeps a",
    "       sizeable store of weapons and armour, and further along the guild",
    "       masters train those who can pay for their lessons.",
};
constexpr MenuItem kGuildsMenu[] = {
    {"A", "rmor Store"},   {"W", "eapon Store"},     {"T", "raining Guild"},
    {"`%V", "iew yourself"}, {"`@R", "eturn to town"},
};

// The church is entered and left within the main street's own screen: C
// runs it, the street is drawn again and its next key is the one the map
// gets.
char TownMainStreetDraw(Visit& v, const LocationScreen& screen) {
  for (;;) {
    const char key = DrawLocation(v, screen);
    if (key != 'C') return key;
    Church(v);
  }
}

constexpr LocationScreen kScreens[] = {
    {L::MainGate, "MAIN GATE", "=|", 6, 10, kMainGateText,
     "       After regaining your breath, you decide to", 2, 2, kMainGateMenu},
    {L::MainStreet, "MAIN STREET", "=+", 6, 14, kMainStreetText,
     "       After admiring the town, you head towards", 2, 2, kMainStreetMenu, TownMainStreetDraw},
    {L::Guilds, "GUILDS", "=+", 6, 14, kGuildsText, "       You head towards", 2, 2, kGuildsMenu},
};

Place TownQuit(Visit& v, Place next) {
  if (!QuitQuestion(v)) return next;
  QuitScreen(v);
  return L::End;
}

// The sysop's testing key: only at the console, and silent.
Place TownHiddenExperience(Visit& v, Place next) {
  if (v.door.caller().local) AddPurse(v, Purse::Experience, 5000);
  return next;
}

constexpr Route kRoutes[] = {
    {L::MainGate, 'F', nullptr, L::DeadEndPath},
    {L::MainGate, 'H', nullptr, L::TheJungle},
    {L::MainGate, 'B', BuryGoldRoute, L::MainGate},
    {L::MainGate, 'D', DigUpGoldRoute, L::MainGate},
    {L::MainGate, 'L', ListPlayersRoute, L::MainGate},
    {L::MainGate, 'V', ShowStatusRoute, L::MainGate},
    {L::MainGate, 'R', nullptr, L::MainStreet},
    {L::MainGate, 'E', TownHiddenExperience, L::MainGate},

    {L::MainStreet, 'T', Enter<TownHall>, L::MainStreet},
    {L::MainStreet, 'G', nullptr, L::Guilds},
    {L::MainStreet, 'M', nullptr, L::MendedNet},
    {L::MainStreet, 'W', nullptr, L::WarehouseArea},
    {L::MainStreet, 'S', Enter<Sharkys>, L::MainStreet},
    {L::MainStreet, 'D', nullptr, L::ZavuredHouseFront},
    {L::MainStreet, 'P', Enter<PostOffice>, L::MainStreet},
    {L::MainStreet, 'C', Enter<Church>, L::MainStreet},   // the screen itself runs it
    {L::MainStreet, 'L', ListPlayersRoute, L::MainStreet},
    {L::MainStreet, 'V', ShowStatusRoute, L::MainStreet},
    {L::MainStreet, 'R', nullptr, L::MainGate},
    {L::MainStreet, 'Q', TownQuit, L::MainStreet},

    {L::Guilds, 'A', Enter<ArmourShop>, L::Guilds},
    {L::Guilds, 'W', Enter<WeaponShop>, L::Guilds},
    {L::Guilds, 'T', Enter<GuildTraining>, L::Guilds},
    {L::Guilds, 'V', ShowStatusRoute, L::Guilds},
    {L::Guilds, 'R', nullptr, L::MainStreet},
};

constexpr PlaceTable kTown{kScreens, kRoutes};

}  // namespace

const PlaceTable& TownPlaces() { return kTown; }
