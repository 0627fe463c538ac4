// The played visit, from E on the title screen to the navigation loop, and
// the player list the title screen's L shows.
//
// The order is the log-on's: the intro, the daily roll-over and purge, the
// caller's lookup (or a new character), the log-on check, the visit's
// tables, the mailbox, then the caller is entered (from here on every end of
// the visit saves), today's news, and the wake-up where the character slept.
//
// The mailbox is shown, never deleted: letters that other nodes send while
// this caller plays must not vanish with it, so everything still in it is
// shown again at the next log-on (reading mail letter by letter, with
// replies, belongs to the mail).
#include "game/play.h"

#include <cerrno>

#include "doorkit/doorkit.h"

#include "game/combat/combat.h"
#include "game/console/console.h"
#include "game/messages/messages.h"
#include "game/visit.h"

namespace {

constexpr int kFlowPageLines = 18;

// Every line of the mailbox through the colour writer, a page at a time.
void FlowShowMailbox(Visit& v, const std::string& name) {
  std::string bytes;
  if (!doorkit::ReadFileNamed(".", name, bytes)) {
    if (errno == ENOENT || errno == EISDIR) return;   // no mail
    FileError(errno, FileOp::Read, "read " + name);
  }
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 255) line.resize(255);
    lines.push_back(std::move(line));
  }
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

}  // namespace

void PlayVisit(Visit& v) {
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
  FlowShowMailbox(v, MailboxName(GetStat(v, Stat::SlotNumber)));

  v.entered = true;
  ShowNews(v, std::string(kTodayNews));
  NavigationLoop(v, WakeUp(v, GetStat(v, Stat::Lodging)));
}

void ShowPlayerList(Visit& v) { ListPlayers(v, CountPlayers(v.roster)); }
