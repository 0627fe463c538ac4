// The map: its shape, shared by every subject that adds places to it, the
// drawing of its screens and the navigation that walks it.
//
// A place is named by its subject, in the subject's own header inside
// namespace Location (`Location::MainStreet`); a subject exports one
// PlaceTable of its location screens and its routes, and the navigation
// (game/map/navigation.cpp) keeps the one list of those tables.  Adding a
// place is therefore its Location name in its subject's header, its rows in
// its own file, one line in the navigation's list, its file in its folder's
// CMakeLists.txt, and the rows of the places that lead there; see
// docs/DEVELOPING.md.
//
// Sections of this header, by file:
//   (this header)    Place, LocationScreen, Route, PlaceTable, Enter
//   locations.cpp    DrawLocation, ShowLocation, the wake-ups
//   navigation.cpp   the list of every subject's places and routes,
//                    NavigationLoop, the ending screens
#pragma once

#include <span>
#include <string_view>

#include "game/console/console.h"

struct Visit;

// A place of the map.  Each subject names its own places, in its own header
// inside namespace Location (`Location::MainStreet`), so that a new place
// touches no central list; two places are the same when their ids are.
struct Place {
  std::string_view id;
  friend constexpr bool operator==(const Place&, const Place&) = default;
  friend constexpr auto operator<=>(const Place&, const Place&) = default;
};

namespace Location {
// Not a place: the visit has ended.
inline constexpr Place End{"End"};
}  // namespace Location

struct LocationScreen;
// A screen drawn otherwise than in the standard layout (the crossroads, the
// fight screens): draws, reads one key and returns it upper-cased.
using ScreenDraw = char (*)(Visit& v, const LocationScreen& screen);

// A screen in the standard layout, written with its fields named and its
// colours by name (Colour::Brown, game/console/console.h).
struct LocationScreen {
  Place where;
  std::string_view title;                        // the header's place name
  std::string_view motif;                        // the divider's two characters
  int dividerColour;
  int textColour;                                // the narrative's
  std::span<const std::string_view> narrative;
  std::string_view leadIn;                       // the line above the menu
  int leadInColour;
  int labelColour;                               // the menu rows' labels
  std::span<const MenuItem> menu;   // every key the screen shows, hook or not
  ScreenDraw draw = nullptr;        // none: DrawLocation
  // Asked before the screen is drawn: 0 lets the player in; any other key is
  // taken as the player's answer without drawing (the chief's guard turns a
  // caller away with "R" after his own words).
  ScreenDraw guard = nullptr;
};

// What a route does on the way to its row's next place: returns that place,
// another one, or Location::End when the visit is over.
using RouteAction = Place (*)(Visit& v, Place next);

struct Route {
  Place from;
  char key;              // '*': any key the location has no row for
  RouteAction action = nullptr;   // none: straight to `next`
  Place next;
};

// A subject's share of the map: its location screens and its routes.  Each
// subject exports one (TownPlaces, DocksPlaces, ...); the navigation keeps
// the one list of them.
struct PlaceTable {
  std::span<const LocationScreen> screens;
  std::span<const Route> routes;
};

// Every subject's table, in the navigation's one list.
[[nodiscard]] std::span<const PlaceTable* const> PlaceTables();

// Route actions every subject uses.
Place ShowStatusRoute(Visit& v, Place next);    // V: the status screen
Place ListPlayersRoute(Visit& v, Place next);   // L: the explorers
// After anything that can kill or end the visit: the slain screen and the
// end of the visit for a player who died, the end for a visit that ended
// inside (a room taken), else `next`.
[[nodiscard]] Place UnlessSlain(Visit& v, Place next);
// The route into a whole inner place (a shop, an office, a tavern): runs it
// until the player leaves, then goes on to the row's next place.
template <void (*Run)(Visit&)>
Place Enter(Visit& v, Place next) {
  Run(v);
  return UnlessSlain(v, next);
}

// ---------------------------------------------------------------- locations.cpp

// Draws a screen in the standard layout and returns its upper-cased key.
[[nodiscard]] char DrawLocation(Visit& v, const LocationScreen& screen);
// A location's screen: its guard, then its draw hook or the standard layout.
[[nodiscard]] char ShowLocation(Visit& v, Place where);

void WakeDocks(Visit& v);
void WakeMendedNet(Visit& v);
void WakeGuttedShark(Visit& v);
void WakeIsland(Visit& v);

// ---------------------------------------------------------------- navigation.cpp

[[nodiscard]] const LocationScreen* ScreenOf(Place where);
// The row for a key at a location, the location's '*' row, or none.
[[nodiscard]] const Route* FindRoute(Place from, char key);

// One step of the map: the screen's key, then its row's action and next
// location (no row: the same location again).  `lostRoll` is the
// crossroads' way roll that came with the key.
[[nodiscard]] Place NavigationStep(Visit& v, Place here, char key, int lostRoll = 0);
// Runs the map from `start` until the visit ends.
void NavigationLoop(Visit& v, Place start);
// The location the wake-up leads to for a Lodging, after its wake-up screen.
[[nodiscard]] Place WakeUp(Visit& v, int lodging);

// Y or N to "Are you sure you want to quit for now?".
[[nodiscard]] bool QuitQuestion(Visit& v);
void ReturnToBoard(Visit& v);
void SlainScreen(Visit& v);
void QuitScreen(Visit& v);
void SleepAmongCrates(Visit& v);
void SleepOnIsland(Visit& v);
void PeekIslandLocations(Visit& v);
