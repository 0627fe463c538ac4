// The game reset: a fresh start for every player.
//
// After two confirmations the reset deletes the files the game's list
// (shared/gamefiles.h) marks for it: the roster's three files and both news
// files, in that order, and then the players' island locations files I1.TXT
// to I50.TXT, which would otherwise hand the locations a player bought to
// whoever takes that slot in the next game.  The game recreates a blank
// roster and a new day of news at its next start.  Mail, boards, the
// equipment tables, the Black Isle file, the control file and the launchers
// stay.  Nothing is shown about the deletion; a file that exists but cannot
// be deleted stops teskcfg, and what was deleted before it stays deleted.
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

void ResetGame(doorkit::Door& door, const std::string& dir) {
  WriteColoured(door, "`6Are you `4POSITIVE `6you want to `4COMPLETELY RESET `6the game? [Y/N] : ");
  if (ResetAnswer(door) != 'Y') return;
  door.WriteLine("");
  WriteColoured(door, "`4LAST CHANCE `6Are you sure you want to `4RESET `6the game? [Y/N] : ");
  if (ResetAnswer(door) != 'Y') return;
  for (const std::string& name : tesk::ResetFileNames()) {
    (void)DeleteGameFile(dir, name);
  }
}

}  // namespace teskcfg
