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
};

// What the control file and the switches fill.  Defaults are the values a
// door gets when neither says otherwise.
struct DoorSettings {
  std::string sysopFirst = "The";
  std::string sysopLast = "Sysop";
  std::string bbsName = "Gullwrack BBS";
  DropType dropType = DropType::Local;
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
  // Lines the kit did not know, as (upper-cased keyword, rest of line), for the
  // game's own settings (PRIVILEGED and the like).
  std::vector<std::pair<std::string, std::string>> otherLines;
};

// ---------------------------------------------------------------- controlfile.cpp

// The outcome of reading the switches or the file: ok, or the text of the
// "ERROR: " message the door shows before it stops.
struct [[nodiscard]] ReadResult {
  bool ok = true;
  std::string error;   // "Invalid parameter", or a switch's own complaint
};

// Applies the command-line switches (argv[1..]) to the settings.  /N must be
// a decimal 1..255 (0 becomes 1), /M letters and digits only, /P an existing
// directory (it gets the platform's separator at its end); anything else
// refuses with a message.
ReadResult ParseSwitches(const std::vector<std::string>& args, DoorSettings& settings);

// The control-file name to open: the name handed over (cut to 79
// characters) with the /M suffix between base name and extension.
std::string ControlFileName(const std::string& handed, const std::string& suffix);

// Applies the control file's text (DOS or Unix line ends) to the settings,
// by keyword, in any order, a later line overriding an earlier one.  /L is
// applied by the caller afterwards.  An unknown BBSTYPE word, a BBSTYPE with
// no word, or a STATUS other than ON/OFF gives "Invalid parameter".
ReadResult ReadControlFile(std::string_view text, DoorSettings& settings);

}  // namespace tesk
