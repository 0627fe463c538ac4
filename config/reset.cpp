// The game reset: a fresh start for every player.
//
// After two confirmations the reset deletes the files the game's list
// (shared/gamefiles.h) marks for it: the roster's three files and both news
// files, in that order, and then the players' island locations files I1.TXT
// to I50.TXT, which would otherwise hand the locations a player bought to
// whoever takes that slot in the next game.  The game recreates a blank
// roster and a new day of news at its next start.  Mail, boards, the
// equipment tables, the Black Isle file, the control file and the launchers
// stay.  While anybody is playing the reset is refused: that visit's save
// would find its roster gone.  Nothing is shown about the deletion; a file that exists but cannot
// be deleted stops teskcfg, and what was deleted before it stays deleted.
#include <optional>
#include <string>

#include "config/teskcfg.h"
#include "shared/gamefiles.h"

namespace teskcfg {
namespace {

char ResetAnswer(doorkit::Door& door) {
  char key = door.WaitKey();
  return key >= 'a' && key <= 'z' ? static_cast<char>(key - 32) : key;
}

}  // namespace

bool ResetGame(doorkit::Door& door, const std::string& dir) {
  WriteColoured(door, "`6Are you `4POSITIVE `6you want to `4COMPLETELY RESET `6the game? [Y/N] : ");
  if (ResetAnswer(door) != 'Y') return false;
  door.WriteLine("");
  WriteColoured(door, "`4LAST CHANCE `6Are you sure you want to `4RESET `6the game? [Y/N] : ");
  if (ResetAnswer(door) != 'Y') return false;
  {
    // Under the roster lock: a visit that starts now waits for it to load
    // the players, and then finds the new game; one already playing holds
    // its awake lock, and the reset waits for it to leave.
    // (A game with no roster yet has no lock file either, and gets none.)
    std::optional<FileLock> lock;
    if (ReadGameFile(dir, kNamesFile) || ReadGameFile(dir, kRosterLockFile))
      lock.emplace(dir.empty() || dir == "." ? std::string(kRosterLockFile) : dir + "/" + kRosterLockFile);
    const std::vector<PlayingNow> playing = WhoIsPlaying(dir, false);
    if (playing.empty()) {
      for (const std::string& name : tesk::ResetFileNames()) (void)DeleteGameFile(dir, name);
      return true;
    }
    door.WriteLine("");
    WriteColoured(door, "`4Not reset while anybody plays: " + ShortText(PlayingNowText(playing.front()), 36) +
                            (playing.size() > 1 ? " and " + std::to_string(playing.size() - 1) + " more" : "") + ".");
  }
  door.WriteLine("");
  WriteColoured(door, "`6The game can be reset once nobody plays.  Press a key: ");
  (void)door.WaitKey();
  return false;
}

}  // namespace teskcfg
