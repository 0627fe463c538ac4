// The main menu, the edit screen with its menus, and the save.
//
// The main menu is the screen file TESKCFG.TSK with the keys 1 (configure),
// 2 (the player editor), 3 (reset) and 4 or Q (quit).  Configure reads THETESK.CTL and Tesk.bat
// (creating a first Tesk.bat when there is none), shows the ten values on
// the edit screen, and on Q writes the control file, Tesk.bat and tesk.sh.
// The menus are tables of key, line and value, drawn by one function.
//
// Before anything is saved, a drop-file path or kept switch that would
// change what the board's command line does (a blank, a redirection, a
// second command) is asked for again.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config/teskcfg.h"
#include "shared/colourcodes.h"

namespace teskcfg {
namespace {

// The colour every teskcfg writer falls back to for an unknown selector.
constexpr int kUnknownSelectorColour = 10;
constexpr int kValueColumn = 34;
constexpr int kMessageRow = 17;
// The section sign of the PC character set, which the header frames its
// title with.
constexpr char kSectionSign = '\x15';

struct MenuEntry {
  char key;
  std::string_view line;
  std::string_view value;
};

// The drop-file types.  D is our own DOOR32.SYS, which modern boards write
// for telnet callers; QUICK also switches the DORINFO colour flag on; 0
// leaves the type as it was.
constexpr std::array<MenuEntry, 14> kDropTypeMenu{{
    {'1', "`7(`01`7)`2 DOORSYS      (DOOR.SYS)", "DOORSYS"},
    {'2', "`7(`02`7)`2 RBBS         (DORINFOx.DEF *Ansi when a 2 is passed)", "RBBS"},
    {'3', "`7(`03`7)`2 QUICK        (DORINFOx.DEF **Ansi when 1 is passed)", "QUICK"},
    {'4', "`7(`04`7)`2 PCB12        (Pcboard 12.x)", "PCB12"},
    {'5', "`7(`05`7)`2 PCB14        (Pcboard 14.x)", "PCB14"},
    {'6', "`7(`06`7)`2 PCB15        (Pcboard 15.x)", "PCB15"},
    {'7', "`7(`07`7)`2 PHOENIX      (INFO.BBS)", "PHOENIX"},
    {'8', "`7(`08`7)`2 SPITFIRE     (SFDOORS.DAT)", "SPITFIRE"},
    {'9', "`7(`09`7)`2 WWIV         (CHAIN.TXT)", "WWIV"},
    {'A', "`7(`0A`7)`2 2AM          (JUMPER.DAT)", "2AM"},
    {'B', "`7(`0B`7)`2 TRIBBS       (TRIBBS.SYS)", "TRIBBS"},
    {'C', "`7(`0C`7)`2 CALLINFO     (CALLINFO.BBS)", "CALLINFO"},
    {'D', "`7(`0D`7)`2 DOOR32       (DOOR32.SYS)", "DOOR32"},
    {'0', "`7(`00`7)`2 NO CHANGE    (leave it as it was)", ""},
}};

// Com port: key 2 opens the port menu, key 3 the free entry (no value here).
constexpr std::array<MenuEntry, 3> kComPortMenu{{
    {'1', "`7(`01`7)`2 Read Standard Comport from Dropfile (`4DEFAULT`2)", "Read Standard Comport from dropfile"},
    {'2', "`7(`02`7)`2 Set Comport", ""},
    {'3', "`7(`03`7)`2 NonStandard Comport (set port,hex address,irq)", ""},
}};

constexpr std::array<MenuEntry, 4> kSetComPortMenu{{
    {'1', "`7(`01`7)`2 COMPORT 1", "COMPORT 1"},
    {'2', "`7(`02`7)`2 COMPORT 2", "COMPORT 2"},
    {'3', "`7(`03`7)`2 COMPORT 3", "COMPORT 3"},
    {'4', "`7(`04`7)`2 COMPORT 4", "COMPORT 4"},
}};

constexpr std::array<MenuEntry, 3> kDriverMenu{{
    {'1', "`7(`01`7)`2 Internal Com Routines (`4Recomended`2)", "Internal Com Routines"},
    {'2', "`7(`02`7)`2 FOSSIL (standard fossil bios 300-38400)", "FOSSIL"},
    {'3', "`7(`03`7)`2 XFOSSIL (extended fossil biol 57600+)", "XFOSSIL"},
}};

constexpr std::array<MenuEntry, 8> kLockSpeedMenu{{
    {'1', "`7(`01`7)`2 UNLOCKED PORT", "UNLOCKED PORT"},
    {'2', "`7(`02`7)`2 2400", "2400"},
    {'3', "`7(`03`7)`2 4800", "4800"},
    {'4', "`7(`04`7)`2 9600", "9600"},
    {'5', "`7(`05`7)`2 19200", "19200"},
    {'6', "`7(`06`7)`2 38400", "38400"},
    {'7', "`7(`07`7)`2 57600", "57600"},
    {'8', "`7(`08`7)`2 115200", "115200"},
}};

constexpr std::array<MenuEntry, 7> kTimeLimitMenu{{
    {'1', "`7(`01`7)`2 NONE = UNLIMITED TIME", "NONE"},
    {'2', "`7(`02`7)`2 10", "10"},
    {'3', "`7(`03`7)`2 20", "20"},
    {'4', "`7(`04`7)`2 30", "30"},
    {'5', "`7(`05`7)`2 40", "40"},
    {'6', "`7(`06`7)`2 50", "50"},
    {'7', "`7(`07`7)`2 60", "60"},
}};

// The edit screen's rows 5 to 14, in order, with the value each shows.
struct EditRow {
  char key;
  std::string_view label;
  std::string EditorValues::*value;
};

constexpr std::array<EditRow, 10> kEditRows{{
    {'1', "`7(`01`7) `2SYSOP FIRST NAME :  `0", &EditorValues::sysopFirst},
    {'2', "`7(`02`7) `2SYSOP LAST NAME  :  `0", &EditorValues::sysopLast},
    {'3', "`7(`03`7) `2BBS NAME         :  `0", &EditorValues::bbsName},
    {'4', "`7(`04`7) `2BBS DROPFILE TYPE:  `0", &EditorValues::dropType},
    {'5', "`7(`05`7) `2COMPORT          :  `0", &EditorValues::comPort},
    {'6', "`7(`06`7) `2FOSSIL           :  `0", &EditorValues::driver},
    {'7', "`7(`07`7) `2LOCK BAUD        :  `0", &EditorValues::lockSpeed},
    {'8', "`7(`08`7) `2MAX TIME IN DOOR :  `0", &EditorValues::maxTime},
    {'9', "`7(`09`7) `2PATH TO DROPFILE :  `0", &EditorValues::dropPath},
    {'0', "`7(`00`7) `2NODE NUMBER      :  `0", &EditorValues::node},
}};
constexpr int kFirstEditRow = 5;

char EditorUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

int EditorRowOf(char key) {
  for (size_t i = 0; i < kEditRows.size(); ++i)
    if (kEditRows[i].key == key) return kFirstEditRow + static_cast<int>(i);
  return kFirstEditRow;
}

// Clears the screen, draws the menu's lines one below the other and waits
// for one of its keys; letters count in either case.  Gives the key.
template <size_t N>
char EditorMenu(doorkit::Door& door, const std::array<MenuEntry, N>& entries, int column, int firstRow) {
  door.ClearScreen();
  for (size_t i = 0; i < N; ++i) {
    door.MoveCursor(column, firstRow + static_cast<int>(i));
    WriteColoured(door, entries[i].line);
  }
  for (;;) {
    char key = EditorUpper(door.WaitKey());
    for (const MenuEntry& entry : entries)
      if (entry.key == key) return key;
  }
}

template <size_t N>
std::string_view EditorValueOf(const std::array<MenuEntry, N>& entries, char key) {
  for (const MenuEntry& entry : entries)
    if (entry.key == key) return entry.value;
  return {};
}

// A line entry at the value's place, after that part of the row is cleared.
std::string EditorEntry(doorkit::Door& door, int row, int maxLength) {
  door.MoveCursor(kValueColumn, row);
  door.WriteRaw("\x1b[K");
  door.MoveCursor(kValueColumn, row);
  door.SetColour(10);
  return EditLine(door, static_cast<size_t>(maxLength));
}

// A message below the edit rows; every message fits the row from column 10.
void EditorMessage(doorkit::Door& door, std::string_view text) {
  door.MoveCursor(10, kMessageRow);
  door.WriteRaw("\x1b[K");
  WriteColoured(door, text);
}

// The drop-file path's entry: 50 characters do not fit behind the label, so
// it has a row and a prompt of its own below the edit rows.
std::string EditorPathEntry(doorkit::Door& door) {
  door.MoveCursor(3, kMessageRow + 1);
  door.WriteRaw("\x1b[K");
  WriteColoured(door, "`2Drop-file path: `0");
  door.SetColour(10);
  return EditLine(door, 50);
}

constexpr std::string_view kUnsafePathMessage = "`4No blank or & | < > ^ \" in a path - please type it again.";

void EditorDraw(doorkit::Door& door, const EditorValues& values) {
  door.ClearScreen();
  door.MoveCursor(7, 3);
  WriteColoured(door, std::string("`2=+=+=+=+=+ `0") + kSectionSign + "`2 The Tesk Configuration Program `0" +
                          kSectionSign + " `2=+=+=+=+=+");
  for (size_t i = 0; i < kEditRows.size(); ++i) {
    door.MoveCursor(10, kFirstEditRow + static_cast<int>(i));
    WriteColoured(door, kEditRows[i].label);
    door.SetColour(10);
    // The node as the launchers will hold it (it follows a %1 in the path).
    // A long value (a path) is shown by its end, within the 80 columns.
    door.WriteText(ShortPath(kEditRows[i].key == '0' ? LauncherNode(values) : values.*kEditRows[i].value,
                             80 - kValueColumn));
  }
  door.MoveCursor(10, 15);
  WriteColoured(door, "`7(`4Q`7)`2uit and save");
}

// The drop-file path, asked again for as long as it holds a character that
// would change the board's command line.
void EditorEnterPath(doorkit::Door& door, EditorValues& values) {
  for (;;) {
    std::string path = EditorPathEntry(door);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    if (SafeOnCommandLine(path)) {
      values.dropPath = path;
      return;
    }
    EditorMessage(door, kUnsafePathMessage);
  }
}

void EditorComPort(doorkit::Door& door, EditorValues& values) {
  char key = EditorMenu(door, kComPortMenu, 10, 4);
  if (key == '1') {
    values.comPort = std::string(EditorValueOf(kComPortMenu, key));
  } else if (key == '2') {
    values.comPort = std::string(EditorValueOf(kSetComPortMenu, EditorMenu(door, kSetComPortMenu, 10, 4)));
  } else {
    door.ClearScreen();
    WriteColoured(door, "`2Enter the PORT#, HEX ADDRESS, IRQ# in the following form: PORT1 03F8 4");
    // That line is the screen's widest: 72 columns.
    door.WriteLine("");
    WriteColoured(door, "`2Enter Nonstandard info: `0");
    values.comPort = EditLine(door, 13);
  }
}

// Kept switches come from the sysop's own batch line; one that the board's
// command line would misread is asked for again (Enter alone drops it), and
// the rest close up.  Gives false when the path must be asked for first.
bool EditorReadyToSave(doorkit::Door& door, EditorValues& values) {
  if (!SafeOnCommandLine(values.dropPath)) {
    EditorMessage(door, kUnsafePathMessage);
    EditorEnterPath(door, values);
    return false;
  }
  std::vector<std::string> kept;
  for (std::string sw : values.keptSwitches) {
    while (!SafeOnCommandLine(sw)) {
      EditorMessage(door, "`4The switch `0");
      door.WriteText(ShortPath(sw, 20));
      WriteColoured(door, "`4 holds a blank or & | < > ^ \"");
      door.MoveCursor(10, kMessageRow + 1);
      door.WriteRaw("\x1b[K");
      WriteColoured(door, "`2Type it again below, or press Enter to drop it:");
      door.MoveCursor(10, kMessageRow + 2);
      door.WriteRaw("\x1b[K");
      door.SetColour(10);
      sw = EditLine(door, 50);
    }
    if (!sw.empty()) kept.push_back(sw);
  }
  values.keptSwitches = {};
  for (size_t i = 0; i < kept.size() && i < values.keptSwitches.size(); ++i) values.keptSwitches[i] = kept[i];
  return true;
}

void EditorLoop(doorkit::Door& door, EditorValues& values) {
  for (;;) {
    EditorDraw(door, values);
    char key = door.WaitKey();
    switch (key) {
      case '1':
        values.sysopFirst = EditorEntry(door, EditorRowOf(key), 20);
        break;
      case '2':
        values.sysopLast = EditorEntry(door, EditorRowOf(key), 20);
        break;
      case '3':
        values.bbsName = EditorEntry(door, EditorRowOf(key), 20);
        break;
      case '4': {
        char type = EditorMenu(door, kDropTypeMenu, 20, 4);
        if (type == '0') break;
        values.dropType = std::string(EditorValueOf(kDropTypeMenu, type));
        // Nothing switches the flag off again: a sysop who once chose
        // QUICK keeps COLOR1 until the file is edited by hand.
        if (values.dropType == "QUICK") values.dorinfoColour = true;
        break;
      }
      case '5':
        EditorComPort(door, values);
        break;
      case '6':
        values.driver = std::string(EditorValueOf(kDriverMenu, EditorMenu(door, kDriverMenu, 10, 4)));
        break;
      case '7':
        values.lockSpeed = std::string(EditorValueOf(kLockSpeedMenu, EditorMenu(door, kLockSpeedMenu, 10, 4)));
        break;
      case '8':
        values.maxTime = std::string(EditorValueOf(kTimeLimitMenu, EditorMenu(door, kTimeLimitMenu, 10, 4)));
        break;
      case '9':
        EditorEnterPath(door, values);
        break;
      case '0':
        values.node = NodeFromEntry(EditorEntry(door, EditorRowOf(key), 1), values.node);
        break;
      case 'Q':
      case 'q':
        if (EditorReadyToSave(door, values)) return;
        break;
      default:
        break;
    }
  }
}


// Who is playing now, below the menu's picture: one row, the names of as
// many as fit and how many more.
void MainMenuPlaying(doorkit::Door& door, const std::string& dir) {
  std::vector<PlayingNow> playing;
  try {
    playing = WhoIsPlaying(dir);
  } catch (const doorkit::VisitEnded&) {
    return;   // the directory cannot be read: the menu says nothing of it
  }
  std::string line = playing.empty() ? std::string("Playing now: nobody") : "Playing now: ";
  for (size_t i = 0; i < playing.size(); ++i) {
    const std::string next = (i > 0 ? "; " : "") + PlayingNowText(playing[i]);
    const std::string more = " and " + std::to_string(playing.size() - i) + " more (key 6)";
    const size_t room = i + 1 < playing.size() ? 78 - more.size() : 78;
    if (line.size() + next.size() > room) {
      line += more;
      break;
    }
    line += next;
  }
  door.SetColour(playing.empty() ? 2 : 14);
  door.WriteText(line);
  door.WriteLine("");
}

// Key 6: everybody playing, twenty to a page.
void MainMenuWhoIsOn(doorkit::Door& door, const std::string& dir) {
  const std::vector<PlayingNow> playing = WhoIsPlaying(dir);
  size_t shown = 0;
  do {
    ScreenHeader(door, "PLAYING NOW");
    if (playing.empty()) {
      WriteColoured(door, "`2       Nobody is playing now.");
      door.WriteLine("");
    }
    for (size_t row = 0; row < 20 && shown < playing.size(); ++row, ++shown) {
      door.SetColour(10);
      door.WriteText("       " + ShortText(PlayingNowText(playing[shown]), 72));
      door.WriteLine("");
    }
    door.WriteLine("");
    WriteColoured(door, shown < playing.size() ? "`2       Press a key for more: " : "`2       Press a key: ");
    (void)door.WaitKey();
  } while (shown < playing.size());
}

}  // namespace

std::string EditLine(doorkit::Door& door, size_t maxLength, std::string_view initial) {
  std::string text(initial.substr(0, std::min(initial.size(), maxLength)));
  size_t cursor = text.size();   // where the next key goes, and where the terminal's cursor stands
  door.WriteText(text);
  size_t shown = text.size();    // columns of the entry on the screen
  // The terminal's cursor stands at `from`: the entry is written again from
  // there, what is left of a longer one blanked, and the cursor put back.
  auto redraw = [&](size_t from) {
    std::string out = text.substr(from);
    if (shown > text.size()) out.append(shown - text.size(), ' ');
    door.WriteText(out);
    const size_t end = from + out.size();
    shown = text.size();
    if (end > cursor) door.WriteRaw("\x1b[" + std::to_string(end - cursor) + "D");
  };
  auto moveTo = [&](size_t to) {
    if (to < cursor) door.WriteRaw("\x1b[" + std::to_string(cursor - to) + "D");
    if (to > cursor) door.WriteRaw("\x1b[" + std::to_string(to - cursor) + "C");
    cursor = to;
  };
  for (;;) {
    const char c = door.WaitKey();
    if (c == '\r') break;
    switch (c) {
      case 8:
      case 127:   // Backspace
        if (cursor == 0) break;
        moveTo(cursor - 1);
        text.erase(cursor, 1);
        redraw(cursor);
        break;
      case 4:   // Ctrl-D
        if (cursor < text.size()) {
          text.erase(cursor, 1);
          redraw(cursor);
        }
        break;
      case 1: moveTo(0); break;                                      // Ctrl-A
      case 5: moveTo(text.size()); break;                            // Ctrl-E
      case 2: moveTo(cursor > 0 ? cursor - 1 : 0); break;            // Ctrl-B
      case 6: moveTo(std::min(cursor + 1, text.size())); break;      // Ctrl-F
      case 21: {   // Ctrl-U
        const size_t end = cursor;
        moveTo(0);
        text.erase(0, end);
        redraw(0);
        break;
      }
      case 11:   // Ctrl-K
        text.erase(cursor);
        redraw(cursor);
        break;
      case 23: {   // Ctrl-W
        size_t start = cursor;
        while (start > 0 && text[start - 1] == ' ') --start;
        while (start > 0 && text[start - 1] != ' ') --start;
        const size_t end = cursor;
        moveTo(start);
        text.erase(start, end - start);
        redraw(start);
        break;
      }
      default: {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 32 && c != '\t') || text.size() >= maxLength) break;   // nothing stored
        const size_t at = cursor;
        text.insert(at, 1, c == '\t' ? ' ' : c);
        cursor = at + 1;
        // The terminal stands at `at`: write from there, end at the cursor.
        std::string out = text.substr(at);
        if (shown > text.size()) out.append(shown - text.size(), ' ');
        door.WriteText(out);
        shown = text.size();
        if (at + out.size() > cursor) door.WriteRaw("\x1b[" + std::to_string(at + out.size() - cursor) + "D");
        break;
      }
    }
  }
  door.WriteRaw("\r\n");
  return text;
}

void ScreenHeader(doorkit::Door& door, std::string_view title) {
  door.ClearScreen();
  door.WriteLine("");
  WriteColoured(door, "`9       Gullwrack: `0" + std::string(title));
  door.WriteLine("");
  WriteColoured(door, "`6       =+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=");
  door.WriteLine("");
}

void WriteColoured(doorkit::Door& door, std::string_view text) {
  std::string run;
  auto flush = [&] {
    if (!run.empty()) door.WriteText(run);
    run.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == tesk::kColourCodeMark && i + 1 < text.size()) {
      flush();
      door.SetColour(tesk::ColourForSelector(text[++i], kUnknownSelectorColour));
    } else if (c == kSectionSign) {
      // The PC character set draws this control byte as a glyph.
      flush();
      door.WriteRaw(std::string_view(&c, 1));
    } else {
      run.push_back(c);
    }
  }
  flush();
}

std::string DefaultShellProgram(const std::string& dir) {
  std::error_code error;
  std::filesystem::path here = std::filesystem::path(dir.empty() ? "." : dir) / "thetesk";
  if (::access(here.c_str(), X_OK) == 0) return "./thetesk";
  // A build or an install keeps the two programs side by side.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path beside = self.parent_path() / "thetesk";
    if (::access(beside.c_str(), X_OK) == 0) return ShellQuote(beside.string());
  }
  return "./thetesk";
}

void Configure(doorkit::Door& door, const std::string& dir) {
  EditorValues values;
  if (std::optional<std::string> control = ReadGameFile(dir, kControlFileName)) {
    ReadEditorControl(*control, values);
  }
  if (std::optional<std::string> batch = ReadGameFile(dir, kBatchFileName)) {
    ReadBatchFile(*batch, values);
  } else {
    WriteGameFile(dir, kBatchFileName, FirstBatchFile());
    values.node = "1";
    values.dropPath = "C:\\BBS";
  }
  // Menus 5 to 7 that were never opened start at their default choice,
  // which is what the control file gets for them.
  if (values.comPort.empty()) values.comPort = std::string(EditorValueOf(kComPortMenu, '1'));
  if (values.driver.empty()) values.driver = std::string(EditorValueOf(kDriverMenu, '1'));
  if (values.lockSpeed.empty()) values.lockSpeed = std::string(EditorValueOf(kLockSpeedMenu, '1'));
  std::string program = DefaultShellProgram(dir);
  if (std::optional<std::string> shell = ReadGameFile(dir, kShellFileName)) {
    if (std::optional<std::string> own = ReadShellProgram(*shell)) program = *own;
  }

  EditorLoop(door, values);

  WriteGameFile(dir, kControlFileName, WriteEditorControl(values));
  WriteGameFile(dir, kBatchFileName, WriteBatchFile(values));
  WriteGameFile(dir, kShellFileName, WriteShellLauncher(values, program), true);
  door.SetColour(7);
  door.ClearScreen();
}

void MainMenu(doorkit::Door& door, const std::string& dir) {
  std::string screen = dir.empty() || dir == "." ? std::string(kMenuScreenName)
                                                 : (std::filesystem::path(dir) / kMenuScreenName).string();
  std::string message;
  for (;;) {
    door.ClearScreen();
    door.ShowScreenFile(screen);
    MainMenuPlaying(door, dir);
    if (!message.empty()) {
      WriteColoured(door, "`4" + ShortText(message, 78));
      door.WriteLine("");
      message.clear();
    }
    char key = 0;
    while (key == 0 || std::string_view("1234567Qq").find(key) == std::string_view::npos) key = door.WaitKey();
    if (key == '1') {
      Configure(door, dir);
    } else if (key == '2') {
      PlayerEditor(door, dir);
    } else if (key == '3') {
      if (ResetGame(door, dir)) message = RewriteBulletins(dir);
    } else if (key == '5') {
      SettingsScreen(door, dir);
    } else if (key == '6') {
      MainMenuWhoIsOn(door, dir);
    } else if (key == '7') {
      EquipmentEditor(door, dir);
    } else {
      return;
    }
  }
}

}  // namespace teskcfg
