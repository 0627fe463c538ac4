// The one runner of the inner menus.
//
// A shop, an office, a tavern's counter or a dealer is a Menu: a function
// that draws what stands above the rows, the rows themselves (key, label,
// what the key does, whether it leaves) and the prompt.  The runner owns the
// round: draw, rows, prompt, the chosen row's handler, and again.  Keys the
// rows do not name show the menu again, as at every location.
//
// A handler may end more than its menu: when the player has died or the
// visit has ended (a room taken, a lost fight), the runner returns at once
// and the navigation takes it from there.
#include "game/console/console.h"

#include "game/visit/visit.h"

char MenuKeyOf(std::string_view key) { return key.empty() ? 0 : UpperKey(key.back()); }

const MenuItem* FindMenuRow(std::span<const MenuItem> rows, char key) {
  for (const MenuItem& row : rows)
    if (MenuKeyOf(row.key) == key) return &row;
  return nullptr;
}

char ShowMenu(Visit& v, const Menu& menu) {
  if (menu.draw) menu.draw(v);
  if (menu.writeRow) {
    for (const MenuItem& row : menu.rows) menu.writeRow(v, row);
  } else {
    MenuRows(v, menu.rows, menu.labelColour);
  }
  return menu.prompt ? menu.prompt(v) : Prompt(v);
}

char RunMenu(Visit& v, const Menu& menu) {
  if (menu.enter && !menu.enter(v)) return 0;
  for (;;) {
    const char key = ShowMenu(v, menu);
    const MenuItem* row = FindMenuRow(menu.rows, key);
    if (!row) continue;
    if (row->handler) row->handler(v);
    if (v.ended || GetStat(v, Stat::IsDead) == 1) return 0;
    if (row->leaves) return key;
    if (menu.stays && !menu.stays(v)) return 0;
  }
}
