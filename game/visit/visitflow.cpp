// The played visit, from E on the title screen to the navigation loop, and
// the player list the title screen's L shows.
//
// The order is the log-on's: the caller's awake lock (a caller already
// playing on another node is refused here), the intro, the daily roll-over
// and purge, the caller's lookup (or a new character), the log-on check, the
// visit's tables, the mailbox, then the caller is entered (from here on
// every end of the visit saves), today's news, and the wake-up where the
// character slept.
//
// The mailbox is read until it is empty, letters that arrive while the
// caller reads (a reply sent from another node, say) after the others; the
// reader finds it by the caller's names for every letter, never by the slot
// he had at log-on, which another node's purge may have moved.
#include "game/visit/play.h"

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit/visit.h"
#include "shared/process.h"

namespace {

// One caller, one node: the visit takes the player's awake lock before the
// intro, the roll-over and the log-on.  When a visit of the same caller is
// playing on another node, this one is refused and returns to the board
// having written nothing: the other visit goes on as it was.
bool FlowClaimCaller(Visit& v) {
  const int node = v.door.caller().node != 0 ? v.door.caller().node : v.door.settings().node;
  v.awake = AwakeLock::Take(".", v.firstName, v.lastName, node);
  if (v.awake) return true;
  v.turnedAway = true;
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColouredLine(v, "       Gullwrack: ");
  Divider(v, "=+");
  v.door.SetColour(11);
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       You are already exploring the island on another node.");
  WriteColouredLine(v, "       One visit at a time: finish that one, then come back.");
  WriteColouredLine(v, "");
  Pause(v);
  WriteColouredLine(v, "       RETURNING YOU TO THE BBS.....");
  return false;
}

}  // namespace

void PlayVisit(Visit& v) {
  if (!FlowClaimCaller(v)) return;
  v.door.ShowScreenFile("intro.tsk");
  Pause(v);
  NewsRollOver(v);
  PurgeInactive(v);

  FindCaller(v, v.firstName, v.lastName);
  if (v.leave) return;
  CallerNewDay(v, v.slot);
  if (v.killedToday) {
    ReturnToBoard(v);
    return;
  }

  // One read of the game directory tells which boards are there and
  // whether anybody has mail.  It is made before the tables are read, so
  // that its descriptor's number runs on into theirs.
  const GameDirectoryNames names = ReadGameDirectoryNames();
  LoadEquipmentTables(v);
  LoadCreatureTables(v, GetStat(v, Stat::Level));
  LoadBoards(v, names);
  (void)ReadMailbox(v, v.slot, &names);

  v.entered = true;
  ShowNews(v, std::string(kTodayNews));
  // The log-on's end: the files it only read (the control and drop files,
  // the time zone, its screens, the news, the directory, the tables) are
  // closed together, mostly in one call (shared/process.h).
  tesk::CloseHeldReadFiles();
  NavigationLoop(v, WakeUp(v, GetStat(v, Stat::Lodging)));
}

void ShowPlayerList(Visit& v) { ListPlayers(v, CountPlayers(v.roster)); }
