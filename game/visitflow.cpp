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
// The mailbox is shown, never deleted: letters that other nodes send while
// this caller plays must not vanish with it, so everything still in it is
// shown again at the next log-on (reading mail letter by letter, with
// replies, belongs to the mail).
#include "game/play.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit.h"

namespace {

constexpr int kFlowPageLines = 18;

// Every line of the mailbox through the colour writer, a page at a time.
void FlowShowMailbox(Visit& v, const std::string& name) {
  if (!FileExists(v, name)) return;
  std::ifstream in(GamePath(name), std::ios::binary);
  if (!in) FileError(errno, FileOp::Read, "open " + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 255) line.resize(255);
    lines.push_back(std::move(line));
  }
  if (in.bad()) FileError(errno, FileOp::Read, "read " + name);
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  if (lines.empty()) return;
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColoured(v, "       Gullwrack: ");
  Divider(v, "=+");
  v.door.SetColour(10);
  int shown = 0;
  for (const std::string& line : lines) {
    WriteColoured(v, "       ");
    WriteColouredLine(v, line);
    if (++shown == kFlowPageLines) {
      Pause(v);
      shown = 0;
    }
  }
  Pause(v);
}

// One caller, one node: the visit takes the player's awake lock before the
// intro, the roll-over and the log-on.  When a visit of the same caller is
// playing on another node, this one is refused and returns to the board
// having written nothing: the other visit goes on as it was.
bool FlowClaimCaller(Visit& v) {
  v.awake = AwakeLock::Take(".", v.firstName, v.lastName);
  if (v.awake) return true;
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

  LoadEquipmentTables(v);
  LoadCreatureTables(v, GetStat(v, Stat::Level));
  LoadBoards(v);
  FlowShowMailbox(v, MailboxName(GetStat(v, Stat::SlotNumber)));

  v.entered = true;
  ShowNews(v, std::string(kTodayNews));
  NavigationLoop(v, WakeUp(v, GetStat(v, Stat::Lodging)));
}

void ShowPlayerList(Visit& v) { ListPlayers(v, CountPlayers(v.roster)); }
