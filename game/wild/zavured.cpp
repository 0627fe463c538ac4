// The Zavured house at the end of the main street: its front door, the
// garden behind it with the path to the chief and the way down to the cove
// where the master's ship lies at anchor.
//
// Mrs. Zavured answers a knock: she heals an injured caller back to the
// maximum (never above, and only when below it) and turns everyone else
// away, and a caller who simply walks in is shown the door at the end of her
// musket.  Whoever breaks down the back door is shot dead for the day
// (SlainToday, IsDead, Lodging -1, a "Killed" entry in the news), and the
// map ends the visit through the slain screen.
#include "game/combat/combat.h"

#include "game/console/console.h"
#include "game/visit/play.h"
#include "game/town/town.h"
#include "game/visit/visit.h"
#include "game/wild/wild.h"

namespace {

namespace L = Location;

// Shared by the front and back entries in kScreens and by ZavuredScreen, so a new wording here
// changes the heading of both house places and of the scenes played inside them.
constexpr std::string_view kHouseTitle = "RIDEV IVERID EDURORO HOUSE";

constexpr std::string_view kHouseFrontText[] = {
    "       At the very end of the main street stands a plush bungalow with a",
    "       deep porch, shuttered windows and a garden kept by many hands.  This",
    "       is the home of Ridev Iverid Eduroro, master of the island.",
};
// Key and label read as one word on the screen, "K" and "nock" making "Knock", so a changed key
// needs its label cut to match. These rows carry no handler: what K, O, G and R do is set in
// kRoutes, and a row added here needs a route from ZavuredHouseFront with the same key.
constexpr MenuItem kHouseFrontMenu[] = {
    {.key = "K", .label = "nock on the front door"},
    {.key = "O", .label = "pen the door and walk in"},
    {.key = "G", .label = "o around back to look around"},
    {.key = "`@R", .label = "eturn to town"},
};

constexpr std::string_view kHouseBackText[] = {
    "       Behind the house a narrow path leads off into the jungle, and a worn",
    "       path runs down towards the coast.  The back door looks weak; its",
    "       hinges are rusted and the wood is half rotten.",
};
// The last key is written with two characters before the R, yet its route is keyed on plain 'R'. B
// leads to a second menu, kBackDoorMenu, where the player can still turn back before the door is
// broken.
constexpr MenuItem kHouseBackMenu[] = {
    {.key = "B", .label = "reak into Ridev Iverid Eduroro House"},
    {.key = "F", .label = "ollow Path into the dense Jungle"},
    {.key = "W", .label = "alk down path towards the coast"},
    {.key = "`@R", .label = "eturn to the front of the House"},
};

constexpr std::string_view kShipText[] = {
    "       From the top of the cliff you look down into a hidden cove.  There",
    "       at anchor lies Ridev Iverid Eduroro' enormous ship, her guns run out",
    "       and her crew swarming over the rigging.",
};
constexpr MenuItem kShipMenu[] = {
    {.key = "F", .label = "ollow path down coastline"},
    {.key = "T", .label = "ake Ridev Iverid Eduroro ship out for a spin"},
    {.key = "`@R", .label = "eturn to Ridev Iverid Eduroro House"},
};

// One entry for each of the three places this table describes. The narrative and menu fields refer
// to the arrays above, so those must be declared first and must outlive the table, which their
// namespace scope ensures.
constexpr LocationScreen kScreens[] = {
    {.where = L::ZavuredHouseFront, .title = kHouseTitle, .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::Yellow, .narrative = kHouseFrontText,
     .leadIn = "       You stand at the front door and decide to: ", .leadInColour = Colour::Green,
     .labelColour = Colour::Green, .menu = kHouseFrontMenu},
    {.where = L::ZavuredHouseBack, .title = kHouseTitle, .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::Yellow, .narrative = kHouseBackText,
     .leadIn = "       No one is around.  You decide to", .leadInColour = Colour::Green,
     .labelColour = Colour::Green, .menu = kHouseBackMenu},
    {.where = L::ZavuredShip, .title = "SHIP", .motif = "=+", .dividerColour = Colour::Brown,
     .textColour = Colour::LightCyan, .narrative = kShipText, .leadIn = "       You decide to",
     .leadInColour = Colour::LightCyan, .labelColour = Colour::Cyan, .menu = kShipMenu},
};

// Common top of the knock, walk-in and back door scenes, using the same title and motif as the
// house entries in kScreens. It ends by setting colour 14, so the story lines that follow start
// from that colour; a scene wanting another sets it afterwards, as ZavuredBackDoorDraw does.
void ZavuredScreen(Visit& v) {
  Header(v, kHouseTitle);
  Divider(v, "=+", 6);
  v.door.SetColour(14);
}

// ---------------------------------------------------------------- the knock

void ZavuredHelp(Visit& v) {
  ZavuredScreen(v);
  // The comparison is >= rather than == so that a caller above the maximum is not lowered to it by
  // the healing below. With a maximum of 30, a caller at 30 or 35 is turned away unchanged, and
  // one at 12 goes on to be set to 30.
  if (GetStat(v, Stat::HitPoints) >= GetStat(v, Stat::MaxHitPoints)) {
    WriteColouredLine(v, "       Why, you look fit as a fiddle.  Theres not a thing in the");
    WriteColouredLine(v, "       world wrong with you.");
    Pause(v);
    return;
  }
  WriteColouredLine(v, "       Oh, you poor dear, you dont look well at all.  Hold on");
  WriteColouredLine(v, "       while I get my supplies.");
  Pause(v);
  // The maximum is read afresh and stored outright, with no sum that could overshoot it. The
  // healing costs nothing here: hit points are the one stat this function writes.
  SetStat(v, Stat::HitPoints, GetStat(v, Stat::MaxHitPoints));
  WriteColouredLine(v, "       Ok, now this will not hurt a bit.");
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       Several minutes later you feel like your old self again.");
  WriteColouredLine(v, "       You thank Mrs. Zavured and head back to town.");
  Pause(v);
}

void ZavuredAskIn(Visit& v) {
  ZavuredScreen(v);
  WriteColouredLine(v, "       Ridev Iverid Eduroro is off at work, I dont know");
  WriteColouredLine(v, "       you that well... ");
  Pause(v);
}

void ZavuredKnockDraw(Visit& v) {
  ZavuredScreen(v);
  WriteColouredLine(v, "       After a brief wait, Ridev Iverid Eduroro wife comes to the door.");
  WriteColouredLine(v, "       She is extremely beautiful. \"Can I help you?\" she asks.");
  WriteColouredLine(v, "");
}

// Each row has leaves set, so one answer ends the conversation, whether or not a handler ran.
// Leave needs no handler because closing the menu is its whole effect.
constexpr MenuItem kKnockRows[] = {
    {.key = "H", .label = "elp me Mrs. Zavured! I am injured", .handler = ZavuredHelp, .leaves = true},
    {.key = "A", .label = "sk to come in", .handler = ZavuredAskIn, .leaves = true},
    {.key = "L", .label = "eave", .leaves = true},
};
constexpr Menu kKnockMenu{.draw = ZavuredKnockDraw, .rows = kKnockRows};

// The result of RunMenu is dropped on purpose: whichever row was chosen, the K route names the
// front of the house as the next place.
void ZavuredKnock(Visit& v) { (void)RunMenu(v, kKnockMenu); }

// Text only: the musket is a threat, and the caller loses no hit points and changes no stat here.
// The O route then puts him back at the front door.
void ZavuredWalkIn(Visit& v) {
  ZavuredScreen(v);
  WriteColouredLine(v, "       Mrs. Zavured greats you about 3 steps inside the Door... She has");
  WriteColouredLine(v, "       a double-barrelled musket aimed at your middle.  She would shoot,");
  WriteColouredLine(v, "       but you might fall backwards and she would have to drag you inside.");
  WriteColouredLine(v, "       NOW GET OUT!!! before I change my mind!!!");
  Pause(v);
}

// ---------------------------------------------------------------- the back door

// The break-in is settled before the screen waits, so that hanging up on
// the shots does not undo them.
void ZavuredBreakIn(Visit& v) {
  SlayPlayer(v, kZavuredWifeName);
  ZavuredScreen(v);
  WriteColouredLine(v, "       You take a few steps back and bust the door down with your shoulder!");
  WriteColouredLine(v, "       Somewhere inside a woman's voice screams");
  WriteColouredLine(v, "       \"Oh No, an intruder.....BOOM.....BOOM....\"");
  WriteColouredLine(v, "       The pellets tear the life from your body, and then all is darkness.");
  Pause(v);
}

// Runs each time the menu is shown again, so it should do no more than draw. The change to colour
// 2 sets the question apart from the description above it.
void ZavuredBackDoorDraw(Visit& v) {
  ZavuredScreen(v);
  WriteColouredLine(v, "       You approach the door and turn the knob.... Dang! it is locked!");
  WriteColouredLine(v, "       You push against it and the old door gives a little on its rusted");
  WriteColouredLine(v, "       hinges.  You could easily bust it down.");
  WriteColouredLine(v, "");
  v.door.SetColour(2);
  WriteColouredLine(v, "       After contemplating the situation you decide to");
  WriteColouredLine(v, "");
}

// Wraps the usual Prompt to put two blank lines after the answer, and hands the key back unchanged
// so that RunMenu can match it against the rows.
char ZavuredBackDoorPrompt(Visit& v) {
  const char key = Prompt(v);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "");
  return key;
}

// Breaking in is the one fatal choice; going back has no handler and merely closes the menu.
constexpr MenuItem kBackDoorRows[] = {
    {.key = "B", .label = "reak down the door", .handler = ZavuredBreakIn, .leaves = true},
    {.key = "G", .label = "o back the way you came", .leaves = true},
};
constexpr Menu kBackDoorMenu{.draw = ZavuredBackDoorDraw, .rows = kBackDoorRows,
                             .prompt = ZavuredBackDoorPrompt};

// As with the knock, the chosen row is not passed on. The route's next place is the front of the
// house, which is where a player who chose G ends up.
void ZavuredBackDoor(Visit& v) { (void)RunMenu(v, kBackDoorMenu); }

// An action may overrule its route. When JunglePath returns true the player reaches the route's
// next place, ChiefsHut; when it returns false he is back behind the house, whatever the route
// says.
Place ZavuredJunglePath(Visit& v, Place next) {
  return JunglePath(v) ? next : L::ZavuredHouseBack;
}

// Returns the place it was given, which the T route sets to the ship itself, so the joke leaves
// the player at the cove with his choices open.
Place ZavuredShipForASpin(Visit& v, Place next) {
  v.door.ClearScreen();
  WriteColouredLine(v, "       \"Yeah Right!\"  You realize that this is probably a bad idea.");
  WriteColouredLine(v, "       If that were the case, then why would Ridev Iverid Eduroro need");
  WriteColouredLine(v, "       all these men running around which he calls his Crew?");
  Pause(v);
  return next;
}

// A route is found by place and key together, so a letter may serve twice: F behind the house runs
// the jungle path, while F at the ship goes straight to CaveEntrance. Without an action the player
// simply moves to next. Enter adapts a plain scene function to the action field, whose own form,
// as in ZavuredJunglePath, takes and returns a Place.
constexpr Route kRoutes[] = {
    {.from = L::ZavuredHouseFront, .key = 'K', .action = Enter<ZavuredKnock>, .next = L::ZavuredHouseFront},
    {.from = L::ZavuredHouseFront, .key = 'O', .action = Enter<ZavuredWalkIn>, .next = L::ZavuredHouseFront},
    {.from = L::ZavuredHouseFront, .key = 'G', .next = L::ZavuredHouseBack},
    {.from = L::ZavuredHouseFront, .key = 'R', .next = L::MainStreet},
    // The back door's screen comes back until B or G; after B the visit
    // ends through the slain screen.
    {.from = L::ZavuredHouseBack, .key = 'B', .action = Enter<ZavuredBackDoor>, .next = L::ZavuredHouseFront},
    {.from = L::ZavuredHouseBack, .key = 'F', .action = ZavuredJunglePath, .next = L::ChiefsHut},
    {.from = L::ZavuredHouseBack, .key = 'W', .next = L::ZavuredShip},
    {.from = L::ZavuredHouseBack, .key = 'R', .next = L::ZavuredHouseFront},
    {.from = L::ZavuredShip, .key = 'F', .next = L::CaveEntrance},
    {.from = L::ZavuredShip, .key = 'T', .action = ZavuredShipForASpin, .next = L::ZavuredShip},
    {.from = L::ZavuredShip, .key = 'R', .next = L::ZavuredHouseBack},
};

// Ties screens and routes together. MainStreet, ChiefsHut and CaveEntrance appear as destinations
// but have no screen in this table; they are the ways out of it.
constexpr PlaceTable kZavured{kScreens, kRoutes};

}  // namespace

// The one name here visible outside the unnamed namespace. The reference is to a constant with
// static storage, so it stays valid for the whole run and holds nothing belonging to a single
// visit.
const PlaceTable& ZavuredPlaces() { return kZavured; }
