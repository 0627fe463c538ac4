// The control file and the game's command-line switches.
//
// THETESK.CTL is a DOS text file of keyword lines; the game reads it by
// keyword in any order after applying the switches, and teskcfg writes it in
// a fixed ten-line layout.  The keywords are one table here, read by the door
// kit and written by teskcfg.  DoorSettings holds what the file and the
// switches fill, with the value each setting has when neither says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tesk {


// The BBSTYPE words, plus Door32 (our own extension word "DOOR32").
enum class DropType {
  Local, DoorSys, WC30, RBBS, Quick, PCB12, PCB14, PCB15,
  Phoenix, Spitfire, WWIV, TwoAM, TriBBS, CallInfo, Door32,
};

// The BBSTYPE word for a type ("DOORSYS", "2AM", ...) and back; the lookup
// ignores case and gives nothing for an unknown word.
std::string_view DropTypeWord(DropType type);
std::optional<DropType> DropTypeFromWord(std::string_view word);

enum class SerialDriver { Internal, Fossil, XFossil };

struct PortSetting {
  uint16_t baseAddress = 0;
  uint8_t interrupt = 0;
  bool operator==(const PortSetting&) const = default;
};

// What the control file and the switches fill.  Defaults are the values a
// door gets when neither says otherwise.
struct DoorSettings {
  std::string sysopFirst = "The";
  std::string sysopLast = "Sysop";
  std::string bbsName = "Gullwrack BBS";
  DropType dropType = DropType::Local;   // a control file must name it (BBSTYPE)
  bool statusShown = true;
  uint8_t statusFore = 7;
  uint8_t statusBack = 1;
  SerialDriver driver = SerialDriver::Internal;
  uint32_t lockBaud = 0;
  std::array<PortSetting, 4> ports{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
  uint8_t comPort = 0;
  uint16_t maxTime = 999;
  bool colourAllowed = true;
  bool dorinfoColour = false;   // COLOR1
  std::string pauseCode = "@PAUSE@";
  uint8_t node = 1;
  std::string dropDirectory;    // empty, or ends with the platform separator
  std::string nameSuffix;       // /M, up to 2 characters
  bool forceLocal = false;      // /L
  // Our own keywords for modern systems.
  std::string serialDevice;     // SERIALDEVICE /dev/ttyS0: the only way a serial port is opened
  bool utf8Line = false;        // UTF8LINE: the caller's line wants UTF-8, not CP437
  bool sysopMirror = false;     // MIRROR: the caller's screen on standard output while the
                                // line is a socket or serial port, keys from a terminal on
                                // standard input
  // The game's own: the word the bouncer of the Gutted Shark's cellar wants.
  std::string cellarPassword = "MAGPIE";   // CELLARPASS
  // The sysop's side.  DOORLOG: one line per visit event in DOOR.LOG;
  // DOORLOGSIZE: its kilobytes before it is rotated to DOOR.OLD.
  bool doorLog = true;
  uint16_t doorLogKilobytes = 256;
  // BULLETINS: the ranking written after every visit, in three files a
  // board's bulletin menu shows as they are.
  bool bulletins = true;
  std::string bulletinAnsi = "SCORES.ANS";    // BULLETINANSI: CP437 with ANSI colour
  std::string bulletinAscii = "SCORES.ASC";   // BULLETINASCII: plain 7-bit text
  std::string bulletinUtf8 = "SCORES.TXT";    // BULLETINUTF8: UTF-8 text
  // The front door (thetesk /T): where it listens, how many callers at once,
  // their time on a call and the inactivity limit, and the file of hashed
  // passwords (empty: a caller gives only a name).
  bool listen = false;                        // the /T switch
  std::string listenAddress = "127.0.0.1";    // LISTENADDRESS: a numeric IPv4 or IPv6 address
  uint16_t listenPort = 2323;                 // LISTENPORT
  uint8_t listenNodes = 4;                    // LISTENNODES
  uint16_t listenMinutes = 60;                // LISTENMINUTES
  uint16_t idleMinutes = 5;                   // IDLEMINUTES: every caller's inactivity limit
  std::string listenPasswords;                // LISTENPASSWORDS
  bool listenOpen = false;                    // LISTENOPEN: no passwords on a non-loopback address, knowingly
  uint16_t listenLogonSeconds = 60;           // LISTENLOGONSECONDS: connection to the end of the questions
  uint8_t listenPerAddress = 2;               // LISTENPERADDRESS: calls at once from one address (0: any)
  uint8_t listenPerMinute = 10;               // LISTENPERMINUTE: new calls a minute from one address (0: any)
  uint16_t listenFailDelay = 1;               // LISTENFAILDELAY: seconds, doubled with each wrong password
  uint8_t listenLockFailures = 10;            // LISTENLOCKFAILURES: wrong passwords before the lock-out (0: never)
  uint16_t listenLockMinutes = 15;            // LISTENLOCKMINUTES: how long, and how long failures count
  // RLogin for boards: the port (0: off), the address (empty: LISTENADDRESS)
  // and the boards' numeric addresses, blank-separated.
  uint16_t rloginPort = 0;                    // RLOGINPORT
  bool rloginAnyPort = false;                 // RLOGINPORT ANY: a free port the system picks (the front door reads it)
  std::string rloginAddress;                  // RLOGINADDRESS
  std::string rloginFrom = "127.0.0.1 ::1";   // RLOGINFROM
  // Set by the front door for an RLogin caller's visit, never by the file:
  // the socket carries 8-bit bytes without telnet.
  bool plainSocket = false;
  // The front door's SSH and browser doors, each off until its port is
  // set (a number; 0 lets the system pick one).  SSH listens on
  // LISTENADDRESS with the host key of SSHHOSTKEY; the web page on
  // WEBADDRESS, loopback unless told otherwise, for a reverse proxy that
  // adds HTTPS; WEBPROXY is that proxy's numeric address, whose
  // X-Forwarded-For then names the caller.
  std::string sshPort;                        // SSHPORT
  std::string sshHostKey = "SSHHOST.KEY";     // SSHHOSTKEY
  std::string webPort;                        // WEBPORT
  std::string webAddress = "127.0.0.1";       // WEBADDRESS
  std::string webProxy;                       // WEBPROXY
  // Lines the kit did not know, as (upper-cased keyword, rest of line), for the
  // game's own settings (PRIVILEGED and the like).
  // A keyword given twice is listed twice; the last one counts.
  std::vector<std::pair<std::string, std::string>> otherLines;
  // The control file's text as the door read it at its start, for the door
  // log's lines on the settings; empty when the settings came otherwise.
  std::string controlText;

  bool operator==(const DoorSettings&) const = default;
};

// ---------------------------------------------------------------- the keyword table

// How a keyword's value is read from its line.
enum class KeywordType {
  Text,      // the rest of the line, blanks around it removed, case kept, cut to 80
  Path,      // the same, but whole: a device path can be longer than 80
  DropType,  // the second word, a BBSTYPE word; any other word is refused
  OnOff,     // the second word, ON or OFF (YES and NO too); any other word is refused
  Number,    // the second word as a decimal number; missing or bad reads 0,
             // too large the most the setting holds
  Port,      // PORTn: the second word hexadecimal, the third decimal
  Set,       // no value: the keyword puts `value` into its field
};

// The setting a keyword fills, as a pointer into DoorSettings.
using SettingField = std::variant<std::string DoorSettings::*, bool DoorSettings::*,
                                  uint8_t DoorSettings::*, uint16_t DoorSettings::*,
                                  uint32_t DoorSettings::*, DropType DoorSettings::*,
                                  SerialDriver DoorSettings::*,
                                  std::array<PortSetting, 4> DoorSettings::*>;

// One control-file keyword.  `defaultValue` is what the setting holds when
// the file does not name it, spelt as the file would spell it ("999",
// "3F8 4"); for a keyword without a value it is "yes" when the door
// behaves as if the line were there (COLOR) and empty otherwise.  BBSTYPE
// has none: a file without it stops the door.  `value` is
// what a Set keyword stores (a bool or a SerialDriver as a number) and the
// port index 0..3 of a Port keyword.
struct ControlKeyword {
  std::string_view keyword;
  KeywordType type;
  SettingField field;
  std::string_view defaultValue;
  int value = 0;
};

// Every keyword the door reads, in the order teskcfg writes its lines, then
// the rest.  SERIALDEVICE, UTF8LINE and MIRROR are our own, for modern
// systems; CELLARPASS is the game's own setting (the cellar's password);
// the door log, the bulletins and the front door follow.
inline constexpr ControlKeyword kControlKeywords[] = {
    {"SYSOPFIRST", KeywordType::Text, &DoorSettings::sysopFirst, "The"},
    {"SYSOPLAST", KeywordType::Text, &DoorSettings::sysopLast, "Sysop"},
    {"BBSNAME", KeywordType::Text, &DoorSettings::bbsName, "Gullwrack BBS"},
    {"BBSTYPE", KeywordType::DropType, &DoorSettings::dropType, ""},
    {"COMPORT", KeywordType::Number, &DoorSettings::comPort, "0"},
    {"PORT1", KeywordType::Port, &DoorSettings::ports, "3F8 4", 0},
    {"PORT2", KeywordType::Port, &DoorSettings::ports, "2F8 3", 1},
    {"PORT3", KeywordType::Port, &DoorSettings::ports, "3E8 4", 2},
    {"PORT4", KeywordType::Port, &DoorSettings::ports, "2E8 3", 3},
    {"FOSSIL", KeywordType::Set, &DoorSettings::driver, "", static_cast<int>(SerialDriver::Fossil)},
    {"XFOSSIL", KeywordType::Set, &DoorSettings::driver, "", static_cast<int>(SerialDriver::XFossil)},
    {"LOCKBAUD", KeywordType::Number, &DoorSettings::lockBaud, "0"},
    {"MONO", KeywordType::Set, &DoorSettings::colourAllowed, "", 0},
    {"COLOR1", KeywordType::Set, &DoorSettings::dorinfoColour, "", 1},
    {"MAXTIME", KeywordType::Number, &DoorSettings::maxTime, "999"},
    {"COLOR", KeywordType::Set, &DoorSettings::colourAllowed, "yes", 1},
    {"STATUS", KeywordType::OnOff, &DoorSettings::statusShown, "ON"},
    {"STATFORE", KeywordType::Number, &DoorSettings::statusFore, "7"},
    {"STATBACK", KeywordType::Number, &DoorSettings::statusBack, "1"},
    {"PAUSECODE", KeywordType::Text, &DoorSettings::pauseCode, "@PAUSE@"},
    {"SERIALDEVICE", KeywordType::Path, &DoorSettings::serialDevice, ""},
    {"UTF8LINE", KeywordType::Set, &DoorSettings::utf8Line, "", 1},
    {"MIRROR", KeywordType::Set, &DoorSettings::sysopMirror, "", 1},
    {"CELLARPASS", KeywordType::Text, &DoorSettings::cellarPassword, "MAGPIE"},
    {"DOORLOG", KeywordType::OnOff, &DoorSettings::doorLog, "ON"},
    {"DOORLOGSIZE", KeywordType::Number, &DoorSettings::doorLogKilobytes, "256"},
    {"BULLETINS", KeywordType::OnOff, &DoorSettings::bulletins, "ON"},
    {"BULLETINANSI", KeywordType::Path, &DoorSettings::bulletinAnsi, "SCORES.ANS"},
    {"BULLETINASCII", KeywordType::Path, &DoorSettings::bulletinAscii, "SCORES.ASC"},
    {"BULLETINUTF8", KeywordType::Path, &DoorSettings::bulletinUtf8, "SCORES.TXT"},
    {"LISTENADDRESS", KeywordType::Text, &DoorSettings::listenAddress, "127.0.0.1"},
    {"LISTENPORT", KeywordType::Number, &DoorSettings::listenPort, "2323"},
    {"LISTENNODES", KeywordType::Number, &DoorSettings::listenNodes, "4"},
    {"LISTENMINUTES", KeywordType::Number, &DoorSettings::listenMinutes, "60"},
    {"IDLEMINUTES", KeywordType::Number, &DoorSettings::idleMinutes, "5"},
    {"LISTENPASSWORDS", KeywordType::Path, &DoorSettings::listenPasswords, ""},
    {"LISTENOPEN", KeywordType::OnOff, &DoorSettings::listenOpen, "NO"},
    {"LISTENLOGONSECONDS", KeywordType::Number, &DoorSettings::listenLogonSeconds, "60"},
    {"LISTENPERADDRESS", KeywordType::Number, &DoorSettings::listenPerAddress, "2"},
    {"LISTENPERMINUTE", KeywordType::Number, &DoorSettings::listenPerMinute, "10"},
    {"LISTENFAILDELAY", KeywordType::Number, &DoorSettings::listenFailDelay, "1"},
    {"LISTENLOCKFAILURES", KeywordType::Number, &DoorSettings::listenLockFailures, "10"},
    {"LISTENLOCKMINUTES", KeywordType::Number, &DoorSettings::listenLockMinutes, "15"},
    {"RLOGINPORT", KeywordType::Number, &DoorSettings::rloginPort, "0"},
    {"RLOGINADDRESS", KeywordType::Text, &DoorSettings::rloginAddress, ""},
    {"RLOGINFROM", KeywordType::Text, &DoorSettings::rloginFrom, "127.0.0.1 ::1"},
    {"SSHPORT", KeywordType::Text, &DoorSettings::sshPort, ""},
    {"SSHHOSTKEY", KeywordType::Path, &DoorSettings::sshHostKey, "SSHHOST.KEY"},
    {"WEBPORT", KeywordType::Text, &DoorSettings::webPort, ""},
    {"WEBADDRESS", KeywordType::Text, &DoorSettings::webAddress, "127.0.0.1"},
    {"WEBPROXY", KeywordType::Text, &DoorSettings::webProxy, ""},
};

// ---------------------------------------------------------------- controlfile.cpp

// The table row of an upper-case keyword, or null for a word not in it.
const ControlKeyword* FindControlKeyword(std::string_view keyword);

// Splits a DOS text file into its lines, the way the door reads every text
// file: CR LF, a bare LF or a bare CR ends a line, a Ctrl-Z ends the file,
// and each line is cut to `maxLength` bytes (the rest of a longer line is
// dropped).  A last line without its line end still counts.
std::vector<std::string> SplitTextLines(std::string_view text, size_t maxLength = 255);

// The outcome of reading the switches or the file: ok, or the text of the
// "ERROR: " message the door shows before it stops.
struct [[nodiscard]] ReadResult {
  bool ok = true;
  std::string error;   // "Invalid parameter", or a switch's own complaint
  // For "Invalid parameter": which line, keyword and value, and why
  // ("line 4: BBSTYPE FOO is not a drop-file type (LOCAL, DOORSYS, ...)").
  // Boards that read the first line see it unchanged; this one follows it.
  std::string detail = {};
};

// Applies the command-line switches (argv[1..]) to the settings.  /N must be
// a decimal 1..255 (0 becomes 1), /M letters and digits only, /P an existing
// directory (it gets the platform's separator at its end; an empty /P
// keeps the working directory); anything else refuses with a message.
ReadResult ParseSwitches(const std::vector<std::string>& args, DoorSettings& settings);

// The control-file name to open: the name handed over (cut to 79
// characters) with the /M suffix between base name and extension.
std::string ControlFileName(const std::string& handed, const std::string& suffix);

// Applies the control file's text (DOS or Unix line ends) to the settings,
// by keyword, in any order, a later line overriding an earlier one.  /L is
// applied by the caller afterwards.  A file with no BBSTYPE line (an empty
// or damaged one too), an unknown BBSTYPE word, a BBSTYPE with no word, or a
// STATUS other than ON/OFF gives "Invalid parameter": local mode needs an
// explicit "BBSTYPE LOCAL".
ReadResult ReadControlFile(std::string_view text, DoorSettings& settings);

// ---------------------------------------------------------------- controlcheck.cpp

// What a keyword means to the sysop and the values it takes, for teskcfg's
// settings screen and its check.  `low` and `high` bound a Number keyword
// (a keyword without a note of its own gets the range its setting holds).
struct KeywordNote {
  std::string_view keyword;
  std::string_view meaning;
  int64_t low = 0;
  int64_t high = 0;
};
// The note of a keyword of the table; a row without a written note gets an
// empty meaning and the range of its field.
[[nodiscard]] KeywordNote NoteForKeyword(const ControlKeyword& row);
// The values a keyword takes, in words: "0..65535", "ON or OFF", "a
// drop-file word: LOCAL, DOORSYS, ...", "text", "none (the keyword alone)".
[[nodiscard]] std::string KeywordRange(const ControlKeyword& row);

// Keywords the game itself reads from the lines the kit does not know.
inline constexpr std::array<std::string_view, 1> kGameKeywords{{"PRIVILEGED"}};

// One thing wrong with a line of a control file.
struct ControlProblem {
  int line = 0;            // 1-based line number in the file
  std::string keyword;     // as written, upper-cased
  std::string value;       // the rest of the line
  std::string message;     // "unknown keyword (LISTENPORT?)", "MAYBE is not ON or OFF"
  bool stopsDoor = false;  // the door refuses to start on it ("Invalid parameter")
};
// Every unknown or misspelt keyword and every value the door would refuse,
// not understand, or cut to fit, in the order of the file; a file without a
// BBSTYPE line gives one problem of line 0.
[[nodiscard]] std::vector<ControlProblem> CheckControlFile(std::string_view text);
// A problem as one line of text: "line 7: LISTENPROT 2323: unknown keyword".
[[nodiscard]] std::string DescribeProblem(const ControlProblem& problem);

}  // namespace tesk
