// The places of the island a caller walks between: the town's crossroads,
// the docks, the paths through the jungle, the cavern entrance, the native
// village and the Zavured house, with the four wake-up screens.
//
// Every location is const data (title, divider motif and colour, text
// colour, narrative, lead-in, menu rows) drawn by DrawLocation in the one
// layout of the game; what a key does is the navigation table's business
// (navigation.cpp), not the screen's.  The few screens that are more than
// that layout (the chief's guard, the church on the main street) are
// ShowLocation's special cases.
#include "game/play.h"

#include "game/console/console.h"
#include "game/visit.h"

namespace {

using Lines = std::initializer_list<std::string_view>;

// ------------------------------------------------------------ town

constexpr std::string_view kMainGateText[] = {
    "       You stand in the shade of the great wooden gate of the town, looking",
    "       out over the island.  Palms sway in the warm wind, bright birds call",
    "       from the treetops and the sea glitters far below.  A long path winds",
    "       away from the gate and leads down into the lush green jungle.",
};
// The first string of a row ends in the key to press and the second carries on the word, so "F"
// and "ollow the path" read as "Follow the path". A colour code may stand before the letter: in
// "`%V" the key is still V, because MenuKeyOf looks at the last character only. No two rows of one
// menu may share a letter, since DrawLocation hands back a single character and nothing else to
// tell the rows apart.
constexpr MenuItem kMainGateMenu[] = {
    {"F", "ollow the path"},         {"H", "ead straight into the jungle"},
    {"B", "ury your treasure"},      {"D", "ig up your treasure"},
    {"L", "ist Explorers"},          {"`%V", "iew Yourself"},
    {"`@R", "eturn to town"},
};

// The left margin of seven blanks is part of each string, since DrawLocation writes the lines as
// they stand here. The narrative may have more or fewer lines without a change elsewhere, because
// the whole array is walked.
constexpr std::string_view kMainStreetText[] = {
    "       You pass back through the main gate and into town.  Before you runs",
    "       a long street of rough-cut island wood, lined with shops, taverns and",
    "       the houses of those who have done well for themselves.  Rather plush",
    "       for a pirates' hideout, you think to yourself.",
};
// The letters T, G, M, W, S, D, P, C, L, V, R and Q are taken here, so a new row needs another
// one.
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
// A letter means something only together with its location: T is the training guild here but the
// town hall on the main street. Whoever acts on a key must know which screen it came from.
constexpr MenuItem kGuildsMenu[] = {
    {"A", "rmor Store"},   {"W", "eapon Store"},     {"T", "raining Guild"},
    {"`%V", "iew yourself"}, {"`@R", "eturn to town"},
};

// ------------------------------------------------------------ docks

constexpr std::string_view kWarehouseText[] = {
    "       This is the rougher part of town.  Crates and barrels are stacked",
    "       high along the wharf, ships creak at their moorings and sailors eye",
    "       you as you pass.  Between two warehouses stands a small run-down bar",
    "       whose weathered sign reads \"The Gutted Shark\".",
};
// G, S, C, H, T, Q, A, L, V and R are in use. The quit row's first string is "`4Q", so its key is
// Q and not the 4 of the colour code.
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

// ------------------------------------------------------------ paths

constexpr std::string_view kPathLeadIn = "       After looking around, you decide to";

constexpr std::string_view kDeadEndText[] = {
    "       The path winds past exotic plants with leaves as large as sails,",
    "       and strange animals watch you from the branches above.  After a",
    "       while the path simply dead-ends into the thick of the jungle.",
};
// The rows here and in kDeadEndLostMenu use the same keys, H, E, V and R; only the wording of H
// differs (caverns here, coast there). That is why these two paths need a menu each, while the two
// cave screens and the two outskirts screens share one.
constexpr MenuItem kDeadEndMenu[] = {
    {"H", "ead towards the caverns "},
    {"E", "nter the Jungle"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to the main gate"},
};

// Told when the caller arrives by losing the way. It is a Location of its own rather than a flag,
// so the table can pair the same title and colours with another narrative.
constexpr std::string_view kDeadEndLostText[] = {
    "       You wander lost through the undergrowth for what seems like hours,",
    "       until at last you stumble out onto a path you know: the familiar",
    "       jungle path that dead-ends not far from the main gate.",
};
constexpr MenuItem kDeadEndLostMenu[] = {
    {"H", "ead towards the coast"},
    {"E", "nter the Jungle"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to the main gate"},
};

constexpr std::string_view kCaveText[] = {
    "       The path ends on a narrow beach below huge cliffs.  Waves crash on",
    "       the rocks, gulls wheel overhead, and at the foot of the cliffs a dark",
    "       opening leads into the caverns that run deep beneath the island.",
};
constexpr std::string_view kCaveLostText[] = {
    "       You wander lost for a while, pushing through vines and ferns, until",
    "       you hear the sound of surf.  You come out at the shore near the",
    "       caverns, where a dark opening gapes at the foot of the cliffs.",
};
// Shared by CaveEntrance and CaveEntranceLost, so a row added or reworded here changes both
// screens.
constexpr MenuItem kCaveMenu[] = {
    {"F", "ollow the coastline to Ridev Iverid Eduroro ship"},
    {"E", "xplore the caverns"},
    {"B", "ury your treasure"},
    {"D", "ig up your treasure"},
    {"S", "it down on the beach and bandage your wounds"},
    {"`%V", "iew Yourself"},
    {"`@R", "eturn to the jungle path"},
};

constexpr std::string_view kOutskirtsText[] = {
    "       Through the trees you see the huts of a native village.  Warriors",
    "       sit sharpening their spears while the women work and the children",
    "       play in the dust.  It is a culture foreign to anything you know.",
};
constexpr std::string_view kOutskirtsLostText[] = {
    "       You must have walked in circles for hours.  Tired and scratched by",
    "       thorns, you push through one last thicket and find that you have",
    "       ended up at the outskirts of the native village.",
};
// Both outskirts screens point at this one array. A change meant for only one of them needs a
// second array, as the dead-end path has.
constexpr MenuItem kOutskirtsMenu[] = {
    {"E", "nter the village"},
    {"S", "neak into the village"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to the Jungle"},
};

// ------------------------------------------------------------ native village

constexpr std::string_view kVillageLeadIn = "       After looking around you decide to";

constexpr std::string_view kVillageText[] = {
    "       The natives let you into their village.  Drums beat somewhere out of",
    "       sight, skulls hang over the doorways of the huts, and the smoke of",
    "       the cooking fires carries smells you would rather not ask about.",
    "       Their customs are savage, but for now they leave you in peace.",
};
constexpr MenuItem kVillageMenu[] = {
    {"A", "sk to see Chief Whoopom"},
    {"S", "ee the Witch Doctor"},
    {"T", "rain with Hoomba"},
    {"H", "ead towards the native fire circle"},
    {"`%V", "iew Yourself"},
    {"`@R", "eturn to the Jungle"},
};

// Drawn under the village's own title, divider and colours, so the caller sees the fire circle as
// a part of the village although it is a separate Location with its own menu.
constexpr std::string_view kFireCircleText[] = {
    "       Around a great fire the older natives sit in deep conversation,",
    "       passing a carved pipe from hand to hand, while the young ones sit",
    "       behind them and listen to every word.",
};
constexpr MenuItem kFireCircleMenu[] = {
    {"L", "isten to the conversation"},
    {"A", "dd to the conversation"},
    {"`@R", "eturn to the village"},
};

constexpr std::string_view kChiefsHutText[] = {
    "       The chief's hut is the largest in the village.  Its walls are hung",
    "       with carvings and furs, weapons of every kind lean in the corners,",
    "       and strange statues of the island's gods watch from the shadows.",
};
// The R row must keep its letter: ShowLocation returns 'R' when the guard turns a caller away, so
// that the refusal looks like this row being chosen.
constexpr MenuItem kChiefsHutMenu[] = {
    {"S", "peak with Chief Woopom"},
    {"T", "rade items with Chief Woopom"},
    {"P", "lay Chief Woopoms favorite game"},
    {"J", "oin Chief Woopom in a smoke"},
    {"`%V", "iew yourself"},
    {"`@R", "eturn to the Village"},
};

// ------------------------------------------------------------ the Zavured house

constexpr std::string_view kHouseTitle = "RIDEV IVERID EDURORO HOUSE";

constexpr std::string_view kHouseFrontText[] = {
    "       At the very end of the main street stands a plush bungalow with a",
    "       deep porch, shuttered windows and a garden kept by many hands.  This",
    "       is the home of Ridev Iverid Eduroro, master of the island.",
};
constexpr MenuItem kHouseFrontMenu[] = {
    {"K", "nock on the front door"},
    {"O", "pen the door and walk in"},
    {"G", "o around back to look around"},
    {"`@R", "eturn to town"},
};

constexpr std::string_view kHouseBackText[] = {
    "       Behind the house a narrow path leads off into the jungle, and a worn",
    "       path runs down towards the coast.  The back door looks weak; its",
    "       hinges are rusted and the wood is half rotten.",
};
constexpr MenuItem kHouseBackMenu[] = {
    {"B", "reak into Ridev Iverid Eduroro House"},
    {"F", "ollow Path into the dense Jungle"},
    {"W", "alk down path towards the coast"},
    {"`@R", "eturn to the front of the House"},
};

constexpr std::string_view kShipText[] = {
    "       From the top of the cliff you look down into a hidden cove.  There",
    "       at anchor lies Ridev Iverid Eduroro' enormous ship, her guns run out",
    "       and her crew swarming over the rigging.",
};
constexpr MenuItem kShipMenu[] = {
    {"F", "ollow path down coastline"},
    {"T", "ake Ridev Iverid Eduroro ship out for a spin"},
    {"`@R", "eturn to Ridev Iverid Eduroro House"},
};

// ------------------------------------------------------------ the table

// In the order of Location, looked up by ScreenOf.  The crossroads draw
// their own screens in this layout (game/combat/crossroads.cpp) and the
// fight screens are the wild's; neither has an entry here.
const LocationScreen kLocations[] = {
    {Location::MainGate, "MAIN GATE", "=|", 6, 10, kMainGateText,
     "       After regaining your breath, you decide to", 2, 2, kMainGateMenu},
    {Location::MainStreet, "MAIN STREET", "=+", 6, 14, kMainStreetText,
     "       After admiring the town, you head towards", 2, 2, kMainStreetMenu},
    {Location::Guilds, "GUILDS", "=+", 6, 14, kGuildsText, "       You head towards", 2, 2, kGuildsMenu},
    {Location::WarehouseArea, "WAREHOUSE AND DOCKS AREA", "=+", 6, 11, kWarehouseText,
     "       After looking around you decide head towards", 11, 9, kWarehouseMenu},
    {Location::DeadEndPath, "DEAD END PATH", "=|", 6, 10, kDeadEndText, kPathLeadIn, 2, 2, kDeadEndMenu},
    {Location::DeadEndPathLost, "DEAD END PATH", "=|", 6, 10, kDeadEndLostText, kPathLeadIn, 2, 2,
     kDeadEndLostMenu},
    {Location::CaveEntrance, "CAVERN ENTRANCE", "#|", 15, 11, kCaveText, kPathLeadIn, 11, 3, kCaveMenu},
    {Location::CaveEntranceLost, "CAVERN ENTRANCE", "#|", 15, 11, kCaveLostText, kPathLeadIn, 11, 3,
     kCaveMenu},
    {Location::VillageOutskirts, "OUTSKIRTS OF NATIVE VILLAGE", "=|", 6, 10, kOutskirtsText, kPathLeadIn,
     2, 2, kOutskirtsMenu},
    {Location::VillageOutskirtsLost, "OUTSKIRTS OF NATIVE VILLAGE", "=|", 6, 10, kOutskirtsLostText,
     kPathLeadIn, 2, 2, kOutskirtsMenu},
    {Location::NativeVillage, "NATIVE VILLAGE", "||", 6, 10, kVillageText, kVillageLeadIn, 10, 2,
     kVillageMenu},
    {Location::FireCircle, "NATIVE VILLAGE", "||", 6, 10, kFireCircleText, kVillageLeadIn, 10, 2,
     kFireCircleMenu},
    {Location::ChiefsHut, "CHIEF WOOPOM", "=+", 6, 10, kChiefsHutText, kVillageLeadIn, 10, 2,
     kChiefsHutMenu},
    {Location::ZavuredHouseFront, kHouseTitle, "=+", 6, 14, kHouseFrontText,
     "       You stand at the front door and decide to: ", 2, 2, kHouseFrontMenu},
    {Location::ZavuredHouseBack, kHouseTitle, "=+", 6, 14, kHouseBackText,
     "       No one is around.  You decide to", 2, 2, kHouseBackMenu},
    {Location::ZavuredShip, "SHIP", "=+", 6, 11, kShipText, "       You decide to", 11, 3, kShipMenu},
};

// ------------------------------------------------------------ wake-up screens

struct WakeScreen {
  // All the views here point at string literals, which live as long as the program, so a
  // WakeScreen owns nothing and may be passed by reference freely.
  std::string_view title;
  // Room for exactly four lines. A fifth would not compile, and a missing one would be an empty
  // view that LocationsWake still writes as a line.
  std::string_view lines[4];
};

// Each line opens with its own colour code ("`7" here), because LocationsWake sets no text colour
// before writing. A new line without one would depend on whatever colour was left by the drawing
// before it.
constexpr WakeScreen kWakeDocks = {
    "WAREHOUSE AND DOCKS",
    {"`7       The morning sunlight creeps over the wharf and into your eyes.",
     "`7       You sit up slowly among the boxes and crates.  Every muscle in your",
     "`7       body aches from a night on the hard wood of the docks.",
     "`7       Somewhere a gull laughs at you."}};
constexpr WakeScreen kWakeMendedNet = {
    "MENDED NET",
    {"`#       Sunlight streams through the window of your room and the smell of",
     "`#       a hot breakfast drifts up the stairs.  Below, the minstrels are",
     "`#       already playing a cheerful tune.  You stretch, and feel refreshed",
     "`#       and ready for whatever the island has in store today."}};
constexpr WakeScreen kWakeGuttedShark = {
    "GUTTED SHARK",
    {"`3       BANG BANG BANG!  The one-armed bartender pounds on your door and",
     "`3       shouts that your rent time is through and you had better be out.",
     "`3       Your head throbs from last night's rum as you pull on your boots",
     "`3       and stumble down the creaking stairs."}};
constexpr WakeScreen kWakeIsland = {
    "ISLAND",
    {"`%       You wake to the sound of waves rolling onto the shore.  The first",
     "`%       rays of the sun warm the sand and the birds sing in the palms.",
     "`%       You smile as you look out over it all: how wonderful it is to",
     "`%       have your very own paradise."}};

// The common body of the four wake-up screens. It has no menu and returns no key: the text is
// shown, the caller is held at the pause, and control goes back to whoever called the Wake
// function.
void LocationsWake(Visit& v, const WakeScreen& screen) {
  Header(v, screen.title);
  Divider(v, "||");
  for (std::string_view line : screen.lines) WriteColouredLine(v, line);
  Pause(v);
}

// Both village refusals: the "NATIVE VILLAGE" header, the village divider and
// the lines in colour 10, then a key.
void LocationsVillageRefusal(Visit& v, Lines lines) {
  Header(v, "NATIVE VILLAGE");
  Divider(v, "||");
  // Set once, after the divider, because the refusal lines carry no colour codes of their own.
  // Colour 10 and the "||" divider match the village's entries in kLocations, so a refusal looks
  // like the place it happens in.
  v.door.SetColour(10);
  for (std::string_view line : lines) WriteColouredLine(v, line);
  Pause(v);
}

}  // namespace

// A view of the table itself, not a copy; it stays valid for the whole run and its entries cannot
// be changed through it.
std::span<const LocationScreen> LocationScreens() { return kLocations; }

// Searches from the front, so the first entry for a location wins and a second one would never be
// drawn. The result points into the table and must not be freed. A location without an entry, such
// as a crossroads, gives null, which the caller has to test before use.
const LocationScreen* ScreenOf(Location where) {
  for (const LocationScreen& screen : kLocations)
    if (screen.where == where) return &screen;
  return nullptr;
}

// Takes the last character because a colour code may come first: "`%V" gives 'V' and "`4Q" gives
// 'Q', where the first character would be the backtick in both. An empty string gives 0, as
// calling back() on it would be undefined.
char MenuKeyOf(std::string_view key) { return key.empty() ? 0 : UpperKey(key.back()); }

// Draws the screen from top to bottom and then waits for a key. For the main gate that is the "=|"
// divider in colour 6, the narrative in 10, then the lead-in and the menu labels in 2, with a
// blank line on either side of the lead-in.
char DrawLocation(Visit& v, const LocationScreen& screen) {
  Header(v, screen.title);
  Divider(v, screen.motif, screen.dividerColour);
  // One call colours the whole narrative, since none of the texts in the table holds a colour
  // code; a code put into one line would have to be undone before the next.
  v.door.SetColour(screen.textColour);
  for (std::string_view line : screen.narrative) WriteColouredLine(v, line);
  WriteColouredLine(v, "");
  v.door.SetColour(screen.leadInColour);
  WriteColouredLine(v, screen.leadIn);
  WriteColouredLine(v, "");
  MenuRows(v, screen.menu, screen.labelColour);
  // The key is passed on without being compared with screen.menu, so the code that receives it
  // must cope with letters that no row offers.
  return Prompt(v);
}

// Returns the key that leaves the location, or 0 with nothing drawn when the table has no entry
// for it. The null test has to stay ahead of the guard's scene, which takes its title and colours
// from the same entry.
char ShowLocation(Visit& v, Location where) {
  const LocationScreen* screen = ScreenOf(where);
  if (!screen) return 0;
  // Level 4 is still turned away and level 5 is let in. The test runs on every call, before the
  // hut's menu is drawn, so a refused caller never sees its rows.
  if (where == Location::ChiefsHut && GetStat(v, Stat::Level) <= 4) {
    // The chief sees only explorers who have made a name for themselves.
    Header(v, screen->title);
    Divider(v, screen->motif, screen->dividerColour);
    v.door.SetColour(screen->textColour);
    WriteColouredLine(v, "       As you step towards the chief's hut a huge native guard grabs you by");
    WriteColouredLine(v, "       the arm.  \"Chief Woopom only see great explorers.  You go now!\"");
    WriteColouredLine(v, "       He shoves you back the way you came.");
    Pause(v);
    // The letter of the hut's "Return to the Village" row: the refusal needs no result of its own,
    // and the code that handles keys can treat it as the caller walking out.
    return 'R';
  }
  // Each turn draws the full screen and prompts again. Everywhere but on the main street the first
  // key ends the loop.
  for (;;) {
    char key = DrawLocation(v, *screen);
    // The church is entered and left within the main street's own screen.
    // The church itself arrives with its own part of the game; until then
    // C simply draws the street again.
    if (where == Location::MainStreet && key == 'C') continue;
    return key;
  }
}

// These four wrappers are the only way in from other files, as WakeScreen and its texts are
// private to this one. A further sleeping place needs a text above and a wrapper here.
void WakeDocks(Visit& v) { LocationsWake(v, kWakeDocks); }
void WakeMendedNet(Visit& v) { LocationsWake(v, kWakeMendedNet); }
void WakeGuttedShark(Visit& v) { LocationsWake(v, kWakeGuttedShark); }
void WakeIsland(Visit& v) { LocationsWake(v, kWakeIsland); }

// Shows the refusal and no more: it tests no level and moves nobody. The caller of this function
// decides when it applies and where the visit goes on.
void VillageTooWeak(Visit& v) {
  LocationsVillageRefusal(
      v, {"       \"Ungowa\".... Only skilled warriors allowed in Villiage.  You no",
          "       come in until are better warrior.  \"Ungowa\"... You leave now!"});
}

void VillageCaught(Visit& v) {
  // The braced list is a temporary that lives until this call returns. That is long enough, as
  // every line is written before the pause; LocationsVillageRefusal must not keep the list for
  // later.
  LocationsVillageRefusal(
      v, {"       Several natives notice you sneaking around the edge of their village.",
          "       \"You no come near village.  You no sneak around.\"",
          "       With their spears at your back they escort you deep into the jungle."});
}

// The text says the explorer is pulled aside, but v's place is left as it was, and no key is
// returned. The empty last string puts a blank line between the text and the pause.
void FireCircleRefusal(Visit& v) {
  LocationsVillageRefusal(
      v, {"       Just as you start to open your mouth a young native warrior",
          "       flashes you a dirty look.  He pulls you aside... \"Notya\" ",
          "       \"Notya\"... He explains that only very skilled warriors are",
          "       allowed to converse with the elders in the fire circle.", ""});
}
