// The shape of the map, shared by every subject that adds places to it.
//
// A place is named by its subject, in the subject's own header inside
// namespace Location (`Location::MainStreet`); a subject exports one
// PlaceTable of its location screens and its routes, and the navigation
// (game/navigation.cpp) keeps the one list of those tables.  Adding a place
// is therefore rows in its own file and one line in that list; see
// docs/DEVELOPING.md.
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

struct LocationScreen {
  Place where;
  std::string_view title;
  std::string_view motif;
  int dividerColour;
  int textColour;
  std::span<const std::string_view> narrative;
  std::string_view leadIn;
  int leadInColour;
  int labelColour;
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
  RouteAction action;    // none: straight to `next`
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

