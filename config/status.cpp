// What teskcfg tells the sysop about the game as it runs: who is playing
// now and on which node, whether the control file says what the sysop
// meant, and the score bulletins rewritten after a change to the players.
//
// Who is playing comes from the players' awake locks (shared/awake.cpp),
// which a running visit holds and a killed one loses with its process, so
// the list never shows a visit that has gone.  The check reads the control
// file as the door does and names every line the door would ignore, refuse
// or read otherwise than written.  The bulletins are the door's own
// (shared/bulletins.h), written from the roster on disk whenever BULLETINS
// is on, so a board's bulletin menu never shows a player the sysop deleted
// or a game he reset.
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "config/teskcfg.h"
#include "shared/bulletins.h"
#include "shared/controlfile.h"

namespace teskcfg {
namespace {

std::string StatusTrim(std::string_view text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = text.find_last_not_of(' ');
  return std::string(text.substr(a, b - a + 1));
}

std::string StatusPlain(std::string_view handle) {
  std::string out;
  for (size_t i = 0; i < handle.size(); ++i) {
    if (handle[i] == '`') ++i;
    else out.push_back(handle[i]);
  }
  return StatusTrim(out);
}

}  // namespace

std::vector<PlayingNow> WhoIsPlaying(const std::string& dir, bool withHandles) {
  std::vector<PlayingNow> playing;
  const std::vector<AwakePlayer> awake = PlayersAwake(dir);
  if (awake.empty()) return playing;
  PlayerRoster roster = BlankRoster();
  if (withHandles) try {
    FileLock lock(dir.empty() || dir == "." ? std::string(kRosterLockFile) : dir + "/" + kRosterLockFile);
    roster = ReadRosterFilesForSave(dir);
  } catch (...) {
    // No roster yet: names only.
  }
  for (const AwakePlayer& player : awake) {
    PlayingNow now;
    now.name = StatusTrim(StatusTrim(player.firstName) + " " + StatusTrim(player.lastName));
    now.node = player.node;
    if (int slot = FindPlayerSlot(roster, player.firstName, player.lastName); slot != 0) {
      now.slot = slot;
      now.handle = StatusPlain(GetName(roster, slot, NameField::Handle));
    }
    playing.push_back(std::move(now));
  }
  return playing;
}

std::string PlayingNowText(const PlayingNow& now) {
  std::string text = now.name;
  if (!now.handle.empty()) text += " (" + now.handle + ")";
  if (now.node > 0) text += " on node " + std::to_string(now.node);
  else text += ", in a fight from another node";
  return text;
}

tesk::DoorSettings GameSettings(const std::string& dir) {
  tesk::DoorSettings settings;
  if (std::optional<std::string> text = ReadGameFile(dir, kControlFileName)) {
    (void)tesk::ReadControlFile(*text, settings);
  }
  return settings;
}

std::string RewriteBulletins(const std::string& dir) {
  const tesk::DoorSettings settings = GameSettings(dir);
  if (!settings.bulletins) return {};
  // Only bulletins the door has written are rewritten: a game that never
  // had a visit gets none from teskcfg.
  bool any = false;
  for (const std::string* name : {&settings.bulletinAnsi, &settings.bulletinAscii, &settings.bulletinUtf8}) {
    const std::string path = name->find('/') != std::string::npos ? *name : doorkit::ResolveFileName(dir, *name);
    if (::access(path.c_str(), F_OK) == 0) any = true;
  }
  if (!any) return {};
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const tesk::BulletinDay today{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
  std::string problems;
  try {
    for (const tesk::BulletinFailure& failure : tesk::WriteBulletins(settings, dir, today)) {
      if (!problems.empty()) problems += "; ";
      problems += "bulletin " + ShortPath(failure.path, 30) + " not written";
    }
  } catch (const doorkit::VisitEnded& e) {
    problems = "bulletins not written: " + e.where();
  }
  return problems;
}

int CheckControlCommand(const std::string& dir, const std::string& file, std::FILE* out) {
  std::string name = file.empty() ? std::string(kControlFileName) : file;
  std::optional<std::string> text;
  try {
    text = file.find('/') != std::string::npos ? ReadGameFile(".", file) : ReadGameFile(dir, name);
    // The door falls back to ddplus.ctl when there is no THETESK.CTL.
    if (!text && file.empty()) {
      text = ReadGameFile(dir, "ddplus.ctl");
      if (text) name = "ddplus.ctl";
    }
  } catch (const doorkit::VisitEnded& e) {
    std::fprintf(out, "teskcfg: %s\n", e.where().c_str());
    return 2;
  }
  if (!text) {
    std::fprintf(out, "teskcfg: there is no %s here (run teskcfg and key 1 to write one)\n", name.c_str());
    return 2;
  }
  const std::vector<tesk::ControlProblem> problems = tesk::CheckControlFile(*text);
  for (const tesk::ControlProblem& problem : problems)
    std::fprintf(out, "%s %s\n", name.c_str(), tesk::DescribeProblem(problem).c_str());
  if (problems.empty()) {
    std::fprintf(out, "%s: every line is one the door reads as written\n", name.c_str());
    return 0;
  }
  std::fprintf(out, "%s: %zu problem%s\n", name.c_str(), problems.size(), problems.size() == 1 ? "" : "s");
  return 1;
}

std::string ShortText(std::string_view text, size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width <= 3) return std::string(text.substr(0, width));
  // A message's start says what happened: its end goes.
  return std::string(text.substr(0, width - 3)) + "...";
}

std::string ShortPath(std::string_view path, size_t width) {
  if (path.size() <= width) return std::string(path);
  if (width <= 3) return std::string(path.substr(path.size() - width));
  // The end of a path says most: "...bbs/node1/doors".
  return "..." + std::string(path.substr(path.size() - (width - 3)));
}

}  // namespace teskcfg
