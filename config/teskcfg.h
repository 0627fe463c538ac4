// teskcfg: the sysop's configuration program.
//
// teskcfg edits the control file THETESK.CTL, writes the launchers through
// which the board starts the game (the DOS batch file Tesk.bat and the POSIX
// shell script tesk.sh), and wipes the players and the news for a fresh
// game.  It runs on the sysop's own terminal through the door kit's local
// console and links nothing of the game.
//
// The file formats are pure functions over text, so that they can be
// checked without a terminal; the screens take a Door and a game directory.
//
// Sections of this header, by file:
//   ctlfile.cpp    the control file as the editor writes and reads it
//   launcher.cpp   Tesk.bat and tesk.sh: the game's command line
//   files.cpp      reading, rewriting and deleting files of the game directory
//   editor.cpp     the main menu, the edit screen and its menus, the save
//   reset.cpp      the game reset
//   players.cpp    the player editor
//   status.cpp     who is playing, the control-file check, the bulletins
//   settings.cpp   every keyword of the control file, shown and edited
//   equipment.cpp  the equipment tables' editor
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/doorkit.h"
#include "shared/controlfile.h"
#include "shared/roster.h"

namespace teskcfg {

// The file names, as the game and the board know them.  Existing files are
// found without regard to case; new ones are created under these names.
inline constexpr const char* kControlFileName = "THETESK.CTL";
inline constexpr const char* kBatchFileName = "Tesk.bat";
inline constexpr const char* kShellFileName = "tesk.sh";
inline constexpr const char* kMenuScreenName = "TESKCFG.TSK";

// The editor's working values, all text as the sysop sees them.
struct EditorValues {
  // From the control file, by line position.
  std::string sysopFirst;
  std::string sysopLast;
  std::string bbsName;
  std::string dropType;
  std::string comPort;
  std::string driver;
  std::string lockSpeed;
  std::string maxTime;
  bool dorinfoColour = false;
  // Lines after the editor's ten (STATUS, PORTn, PAUSECODE, the game's own
  // keywords...), kept as the sysop wrote them.
  std::vector<std::string> extraControlLines;

  // From the launcher line of the batch file.
  std::string dropPath;
  std::string node;
  std::array<std::string, 3> keptSwitches;
  // The batch file's other lines (a CD into the game directory, say), before
  // and after the launcher line; the editor's own REM lines are not kept.
  std::vector<std::string> batchBefore;
  std::vector<std::string> batchAfter;
};

// ---------------------------------------------------------------- ctlfile.cpp

// Fills the control-file values from the file's text, strictly by line
// position; missing lines read as empty text.
void ReadEditorControl(std::string_view text, EditorValues& values);
// The control file as the editor writes it: the ten lines, then the kept
// lines, each ended by CR LF.
[[nodiscard]] std::string WriteEditorControl(const EditorValues& values);

// ---------------------------------------------------------------- launcher.cpp

// The line the batch file runs the game by, and how a line is recognised.
inline constexpr std::string_view kLauncherProgram = "THETESK.EXE";

// Fills node, path and kept switches from the last line holding
// "THETESK.EXE" (or, when none does, the last naming it in small letters),
// and keeps the batch file's other lines but those that would start the
// game a second time.
void ReadBatchFile(std::string_view text, EditorValues& values);
// Tesk.bat as saved: the four REM lines, the kept lines and the launcher
// line in their places, CR LF line ends.
[[nodiscard]] std::string WriteBatchFile(const EditorValues& values);
// The batch file made when there is none yet: node 1, path C:\BBS.
[[nodiscard]] std::string FirstBatchFile();

// The node text that goes on the command line: a stored node 1..255 or a
// batch parameter %0..%9 is kept; otherwise the stored text when it begins
// with 2..9, else "1".
[[nodiscard]] std::string SavedNode(std::string_view node);
// The node both launchers write: SavedNode, except that a drop-file path
// holding a batch parameter %1..%9 (C:\BBS\NODE%1, /srv/bbs/node%1) makes a
// fixed node follow that parameter, as the path does.
[[nodiscard]] std::string LauncherNode(const EditorValues& values);
// The node after the one-character entry of the edit screen: 2..9 gives
// that digit and anything else "1"; an empty entry keeps a node that saving
// keeps, and otherwise lets the previous node's first character decide.
[[nodiscard]] std::string NodeFromEntry(std::string_view typed, std::string_view previous);

// The characters that may not stand in a drop-file path or a kept switch:
// on the batch file's command line a blank splits a switch in two and the
// others redirect or chain commands.
inline constexpr std::string_view kUnsafeLauncherCharacters = " &|<>^\"";
[[nodiscard]] bool SafeOnCommandLine(std::string_view text);

// tesk.sh: the same command line for the POSIX board, run from the
// script's own directory with the program `program` (shell text for the
// THETESK variable).
[[nodiscard]] std::string WriteShellLauncher(const EditorValues& values, const std::string& program);
// The THETESK variable's text of an existing tesk.sh, so that a sysop's own
// program path survives a save; nothing when the script has no such line.
[[nodiscard]] std::optional<std::string> ReadShellProgram(std::string_view text);
// A word for the POSIX shell: as it is when it holds only characters the
// shell leaves alone, else in single quotes.
[[nodiscard]] std::string ShellQuote(std::string_view word);

// ---------------------------------------------------------------- files.cpp

// A file of the game directory that cannot be read, written or deleted
// stops teskcfg: these throw doorkit::VisitEnded::RuntimeError with the DOS
// error number (2 not found, 5 access denied, 101 write error) and a
// message naming the file.

// The whole file, found without regard to case; nothing when there is none.
[[nodiscard]] std::optional<std::string> ReadGameFile(const std::string& dir, const std::string& name);
// Rewrites a file whole through a temporary file in the same directory and
// a rename, so that a crash leaves the old or the new file.  An existing
// file (in whatever case) is replaced under its own name and keeps its
// permissions; `executable` adds the run bits.
void WriteGameFile(const std::string& dir, const std::string& name, std::string_view bytes,
                   bool executable = false);
// Deletes every file of the directory whose name matches `name` without
// regard to case; true when there was one.
bool DeleteGameFile(const std::string& dir, const std::string& name);

// ---------------------------------------------------------------- editor.cpp

// Writes a text with backtick colour codes; a selector outside the code
// table gives colour 10.
void WriteColoured(doorkit::Door& door, std::string_view text);

// The top of teskcfg's own screens: a cleared screen, "Gullwrack: " and the
// title, and the divider.
void ScreenHeader(doorkit::Door& door, std::string_view title);

// A line entry with editing keys: Backspace and Ctrl-H delete before the
// cursor, Ctrl-D at it; Ctrl-A and Ctrl-E go to the start and the end,
// Ctrl-B and Ctrl-F one character back and on; Ctrl-U empties the entry
// before the cursor, Ctrl-K after it, Ctrl-W the word before it.  Other
// control keys are ignored, never stored.  `initial` stands in the entry
// when it opens.  Enter ends it; the line end is written after it.
[[nodiscard]] std::string EditLine(doorkit::Door& door, size_t maxLength, std::string_view initial = {});

// The main menu loop; returns when the sysop quits (the process then ends
// with exit code 0).  `dir` is the game directory ("." in the program).
void MainMenu(doorkit::Door& door, const std::string& dir);
// Reads both files, runs the edit screen, saves.
void Configure(doorkit::Door& door, const std::string& dir);
// The program tesk.sh starts when it names none of its own: a thetesk in
// the game directory, else one beside teskcfg, else ./thetesk.
[[nodiscard]] std::string DefaultShellProgram(const std::string& dir);

// ---------------------------------------------------------------- reset.cpp

// The two confirmations and the deletion of tesk::ResetFileNames(),
// refused while anybody plays.  True when the game was reset.
bool ResetGame(doorkit::Door& door, const std::string& dir);

// ---------------------------------------------------------------- players.cpp

// A ship of the ship table as the shipyard sells it.
struct ShipEntry {
  std::string name;   // without its padding
  int hull = 0;
  int hold = 0;
};

// A field of a player the editor changes, with its range where it is a
// number (hit points: 0 to the player's maximum).
struct PlayerField {
  enum class Kind { Handle, Name, Text, Purse, Level, HitPoints, Stat, Ship };
  char key;
  std::string_view label;
  Kind kind;
  NameField name{};
  Stat stat{};
  Purse purse{};
  int64_t low = 0;
  int64_t high = 0;
  std::string_view hint;   // what the numbers mean, shown at the entry
};
// Handle, first and last name, gold, experience, level (the title follows
// it), hit points, the dead and slain-today flags, lodging, ship, island.
[[nodiscard]] const std::vector<PlayerField>& PlayerFields();
// A field's value as the editor shows it.
[[nodiscard]] std::string PlayerFieldValue(const PlayerRoster& r, int slot, const PlayerField& field);
// What a change to a player is judged by besides the roster: the Black
// Isle's ruler (normalised; a handle may not take it), whether the player
// is one the control file's PRIVILEGED lines name (who may take a reserved
// name), and the ship table a ship is set from.
struct PlayerEditRules {
  std::string ruler;
  bool privileged = false;
  std::optional<std::vector<ShipEntry>> ships;
};
// The rules of the game directory for the player `slot` of `roster`.
[[nodiscard]] PlayerEditRules PlayerRulesFor(const std::string& dir, const PlayerRoster& roster, int slot);
// Puts the typed value into the player in `slot` of `now`: empty, or why it
// was refused (a number's range, a handle the handle screen would refuse
// against the players of `disk`, a name too long, a ship the table does not
// have).  A ship is set whole from the table: name, hull, hold and hold
// capacity (the hold less the cargo aboard free).  Nothing changes when refused.
[[nodiscard]] std::string ApplyPlayerField(PlayerRoster& now, int slot, const PlayerField& field,
                                           std::string_view typed, const PlayerRoster& disk,
                                           const PlayerEditRules& rules = {});
// Commits one field of the player `slot` of `loaded` (the roster the editor
// showed) under the roster lock, against the roster on disk, through the
// door's merging save.  `loaded` becomes the roster as saved and `slot` the
// player's slot in it (0 when the player has gone).  Gives "" or why
// nothing was written.
[[nodiscard]] std::string CommitPlayerEdit(const std::string& dir, PlayerRoster& loaded, int& slot,
                                           const PlayerField& field, std::string_view typed);
// Removes the player under the roster lock as the purge does: the later
// players and their mailboxes and island files move down a slot.  Refused
// while the player is playing.
[[nodiscard]] std::string DeleteRosterPlayer(const std::string& dir, PlayerRoster& loaded, int slot);
// The list, one player's screen, the edits and the deletion.
void PlayerEditor(doorkit::Door& door, const std::string& dir);

// ---------------------------------------------------------------- status.cpp

// A player whose visit holds his awake lock now.
struct PlayingNow {
  std::string name;     // the board's first and last name
  std::string handle;   // plain, when the roster has the player
  int slot = 0;         // in the roster on disk, 0 when not found
  int node = 0;         // 0: held by a fight from another node
};
// `withHandles` reads the roster (under its lock) for the handles; a
// caller that holds the roster lock already passes false.
[[nodiscard]] std::vector<PlayingNow> WhoIsPlaying(const std::string& dir, bool withHandles = true);
// "Jane Public (Handle) on node 2".
[[nodiscard]] std::string PlayingNowText(const PlayingNow& now);
// The door's settings as THETESK.CTL gives them (the defaults without one).
[[nodiscard]] tesk::DoorSettings GameSettings(const std::string& dir);
// Writes the score bulletins from the roster on disk when BULLETINS is on;
// gives "" or what could not be written.
[[nodiscard]] std::string RewriteBulletins(const std::string& dir);
// teskcfg --check: every problem of the control file on `out`, one a line;
// 0 when there is none, 1 when there are, 2 when there is no file to read.
[[nodiscard]] int CheckControlCommand(const std::string& dir, const std::string& file, std::FILE* out);
// A path kept within `width` columns: its end, after "...".
[[nodiscard]] std::string ShortPath(std::string_view path, size_t width);
// A message or a name kept within `width` columns: its start, then "...".
[[nodiscard]] std::string ShortText(std::string_view text, size_t width);

// ---------------------------------------------------------------- settings.cpp

// Every keyword of the control file's table with its value, meaning,
// default and range, paged; a keyword chosen is edited and checked, and the
// file is rewritten at once.
void SettingsScreen(doorkit::Door& door, const std::string& dir);
// The control file's text with `keyword` set to `value` (empty: the line
// goes, so the default applies): the editor's ten lines get the value in
// their place, any other keyword one line of its own after them.
[[nodiscard]] std::string SetControlKeyword(std::string_view text, std::string_view keyword, std::string_view value);
// The value of a keyword as the door would take it from `text`, as the
// file would spell it ("ON", "999", "3F8 4", "yes" for a keyword alone).
[[nodiscard]] std::string ControlKeywordValue(std::string_view text, const tesk::ControlKeyword& row);

// ---------------------------------------------------------------- equipment.cpp

void EquipmentEditor(doorkit::Door& door, const std::string& dir);
// Puts a typed value into the column file `file` (its bytes) for `entry` (as
// the game numbers it: from 1, forts from 0) and the field named `field`
// ("Price", "Hull"...): "" or why it was refused (the field's range).
[[nodiscard]] std::string SetEquipmentValue(std::string& bytes, std::string_view file, int entry,
                                            std::string_view field, std::string_view typed);
// The ship table of the game directory, entries 1..10; nothing when its
// files are not all there yet.
[[nodiscard]] std::optional<std::vector<ShipEntry>> ReadShipTable(const std::string& dir);

}  // namespace teskcfg
