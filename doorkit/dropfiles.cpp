// The drop-file readers.
//
// A board writes one file that says who the caller is and how the line is
// reached; each BBSTYPE word names one of eleven layouts (PCBOARD.SYS has an
// old and a new one, DOOR32.SYS is our own addition).  Every reader is a pure
// function from the file's bytes to a CallerInfo, so the kit can test them
// without a board and fuzz them without a disk.
//
// The readers are lenient in the ways boards are sloppy: bare LF line ends,
// a Ctrl-Z at the end, blanks around values, numbers with leading blanks,
// optional tails left out.  A line that is missing keeps the CallerInfo
// default (999 minutes, ANSI on, local), a line that is present but holds no
// number reads 0.  Every text is cut to its field's size, so a 10,000-byte
// line cannot grow a name, and a control byte in a name becomes ".".  A
// file that does not name the caller gives nothing, and the kit refuses to
// start the game then: no character is ever created under a blank name.
// (A file with only a last name is given back as it is; the kit decides
// what to make of it.)  The binary PCBOARD.SYS layouts need their whole
// 128-byte block; a shorter file is refused rather than read past its end.
//
// What the kit overrides afterwards (the /L and COMPORT settings, the MAXTIME
// cap on the time left) is not applied here.
//
// Exit codes for a missing drop file, as the exit log shows them:
//   DORINFOn.DEF   4   ("Cannot Find Dorinfo1.def")
//   DOOR.SYS       9   ("Cannot Find Door.Sys")
//   PCBOARD.SYS   10
//   INFO.BBS      11
//   SFDOORS.DAT   12
//   CHAIN.TXT     13
//   JUMPER.DAT    14
//   TRIBBS.SYS    15
//   CALLINFO.BBS  16
//   DOOR32.SYS    17
#include "doorkit/dropfiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "doorkit/doorkit.h"

namespace doorkit {

using tesk::DropType;

namespace {

constexpr size_t kDropNameLength = 30;
constexpr size_t kDropTextLength = 80;
constexpr size_t kDropLineLength = 255;
constexpr size_t kPcbBlockSize = 128;
constexpr int kDefaultScreenLength = 24;

bool DropIsBlank(char c) { return c == ' ' || c == '\t' || c == '\0'; }

char DropUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view DropTrim(std::string_view text) {
  while (!text.empty() && DropIsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && DropIsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string DropCut(std::string_view text, size_t length) {
  return std::string(text.substr(0, std::min(text.size(), length)));
}

bool DropStartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (DropUpper(text[i]) != prefix[i]) return false;
  }
  return true;
}

// Leading blanks, a sign and the leading digits; anything else reads 0.
// Saturates rather than overflowing.
long long DropNumber(std::string_view text) {
  text = DropTrim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long value = 0;
  constexpr long long kMost = std::numeric_limits<int>::max();
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min(kMost, value * 10 + (c - '0'));
  }
  return negative ? -value : value;
}

int DropInt(std::string_view text) { return static_cast<int>(DropNumber(text)); }

// TRUE/FALSE, Y/N, 1/0 and -1/0, by the first non-blank character.
bool DropFlag(std::string_view text) {
  text = DropTrim(text);
  if (text.empty()) return false;
  char c = DropUpper(text.front());
  return c == 'T' || c == 'Y' || c == '1' || (c == '-' && text.size() > 1 && text[1] == '1');
}

// "COM2", "COM2:", "com2": the number after COM, 0 when there is none.
int DropComNumber(std::string_view text) {
  text = DropTrim(text);
  if (!DropStartsWith(text, "COM")) return DropInt(text);
  return DropInt(text.substr(3));
}

int DropMinutes(long long minutes) {
  return static_cast<int>(std::clamp<long long>(minutes, 0, std::numeric_limits<int>::max()));
}

// The node a file names, or the /N node when it names none that is usable.
int DropNode(long long fromFile, const tesk::DoorSettings& settings) {
  if (fromFile > 0 && fromFile <= 65535) return static_cast<int>(fromFile);
  return settings.node == 0 ? 1 : settings.node;
}

int DropScreenLength(long long rows) {
  return (rows >= 10 && rows <= 200) ? static_cast<int>(rows) : kDefaultScreenLength;
}

// A text drop file as numbered lines, 1 being the first.  A line beyond the
// end reads as empty; `Has` tells the two apart where a missing line should
// keep a default.
struct DropLines {
  std::vector<std::string> lines;

  explicit DropLines(std::string_view bytes) : lines(tesk::SplitTextLines(bytes, kDropLineLength)) {}
  bool Has(size_t number) const { return number >= 1 && number <= lines.size(); }
  std::string_view Raw(size_t number) const {
    return Has(number) ? std::string_view(lines[number - 1]) : std::string_view();
  }
  std::string_view At(size_t number) const { return DropTrim(Raw(number)); }
  std::string Text(size_t number) const { return DropCut(At(number), kDropTextLength); }
  std::string Name(size_t number) const { return DropCut(At(number), kDropNameLength); }
};

// A control byte (0 to 31, or 127) in a name becomes ".", the way the
// screen shows one: a board that lets a caller register "Anne<ESC>[2J" must
// not hand the game a name that clears screens from the player list, the
// news and the mail, nor one that differs from what the caller was shown.
void DropCleanName(std::string& name) {
  for (char& c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '.';
  }
}

// The caller as a file names them, or nothing when it gives no name at all.
std::optional<CallerInfo> DropNamed(CallerInfo caller) {
  if (caller.firstName.empty() && caller.lastName.empty()) return std::nullopt;
  DropCleanName(caller.firstName);
  DropCleanName(caller.lastName);
  return caller;
}

// Sets the names from one full-name text.
void DropFullName(CallerInfo& caller, std::string_view full) {
  SplitFullName(full, caller.firstName, caller.lastName);
}

std::optional<CallerInfo> ReadDoorSys(std::string_view bytes, const tesk::DoorSettings& settings) {
  DropLines file(bytes);
  CallerInfo caller;
  std::string_view port = file.At(1);
  caller.comPort = DropComNumber(port);
  caller.local = caller.comPort == 0;
  // Some boards name their own line after COM0: a socket, a handle or stdio.
  if (caller.comPort == 0 && port.size() > 5) {
    std::string_view how = port.substr(5);
    if (DropStartsWith(how, "SOCKET") || DropStartsWith(how, "HANDLE")) {
      caller.local = false;
      caller.commType = 2;
      caller.socketHandle = DropNumber(how.substr(6));
    } else if (DropStartsWith(how, "STDIO")) {
      caller.local = false;
    }
  }
  caller.node = DropNode(DropNumber(file.At(4)), settings);
  DropFullName(caller, file.At(10));
  if (file.Has(15)) caller.security = DropInt(file.At(15));
  if (file.Has(19)) caller.minutesLeft = DropMinutes(DropNumber(file.At(19)));
  if (file.Has(20)) {
    std::string_view graphics = file.At(20);
    caller.ansi = DropStartsWith(graphics, "G") || DropStartsWith(graphics, "RIP");
  }
  caller.screenLength = DropScreenLength(DropNumber(file.At(21)));
  caller.sysopName = file.Text(35);
  caller.alias = file.Name(36);
  return DropNamed(caller);
}

std::optional<CallerInfo> ReadDorinfo(std::string_view bytes, const tesk::DoorSettings& settings,
                                      bool colourFlag) {
  DropLines file(bytes);
  CallerInfo caller;
  caller.bbsName = file.Text(1);
  std::string sysop(file.At(2));
  if (!file.At(3).empty()) sysop += " " + std::string(file.At(3));
  caller.sysopName = DropCut(DropTrim(sysop), kDropTextLength);
  caller.comPort = DropComNumber(file.At(4));
  std::string_view rate = file.At(5);
  bool rateLocal = DropStartsWith(rate, "LOCA") || (!rate.empty() && DropNumber(rate) == 0);
  caller.local = caller.comPort == 0 || rateLocal;
  caller.firstName = file.Name(7);
  caller.lastName = file.Name(8);
  if (file.Has(10)) {
    // Line 10 counted up by one, and by one more with COLOR1, gives 1 plain,
    // 2 graphics characters without colour and 3 or more colour: RBBS's 2
    // means colour, and so does QuickBBS's 1 (COLOR1 is on for QUICK).
    long long graphics = std::max(0LL, DropNumber(file.At(10)));
    caller.ansi = graphics + 1 + (colourFlag ? 1 : 0) >= 3;
  }
  if (file.Has(11)) caller.security = DropInt(file.At(11));
  if (file.Has(12)) caller.minutesLeft = DropMinutes(DropNumber(file.At(12)));
  caller.node = DropNode(0, settings);
  return DropNamed(caller);
}

// Little-endian fields of the binary layouts.
uint8_t PcbByte(std::string_view bytes, size_t offset) { return static_cast<uint8_t>(bytes[offset]); }

int16_t PcbInt16(std::string_view bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(PcbByte(bytes, offset) | (PcbByte(bytes, offset + 1) << 8)));
}

std::string_view PcbText(std::string_view bytes, size_t offset, size_t length) {
  return DropTrim(bytes.substr(offset, length));
}

// A Microsoft BASIC single: exponent in byte 3 (0 means zero), sign in bit 7
// of byte 2, then 23 mantissa bits with an implied leading one.
double PcbMbfSingle(std::string_view bytes, size_t offset) {
  int exponent = PcbByte(bytes, offset + 3);
  if (exponent == 0) return 0.0;
  uint32_t mantissa = (static_cast<uint32_t>(PcbByte(bytes, offset + 2) & 0x7F) << 16) |
                      (static_cast<uint32_t>(PcbByte(bytes, offset + 1)) << 8) | PcbByte(bytes, offset);
  double value = std::ldexp(1.0 + mantissa / 8388608.0, exponent - 129);
  return (PcbByte(bytes, offset + 2) & 0x80) ? -value : value;
}

std::optional<CallerInfo> ReadPcboardNew(std::string_view bytes, const tesk::DoorSettings& settings) {
  if (bytes.size() < kPcbBlockSize) return std::nullopt;
  CallerInfo caller;
  DropFullName(caller, PcbText(bytes, 84, 25));
  if (caller.firstName.empty()) caller.firstName = DropCut(PcbText(bytes, 25, 15), kDropNameLength);
  caller.minutesLeft = DropMinutes(PcbInt16(bytes, 109));
  int node = PcbByte(bytes, 111);
  if (node == 255) node = static_cast<uint16_t>(PcbInt16(bytes, bytes.size() - 2));
  caller.node = DropNode(node, settings);
  char port = static_cast<char>(PcbByte(bytes, 125));
  caller.comPort = (port >= '1' && port <= '9') ? port - '0' : 0;
  std::string_view dteRate = PcbText(bytes, 13, 5);
  bool dteZero = !dteRate.empty() && DropNumber(dteRate) == 0 && dteRate.front() == '0';
  caller.local = DropStartsWith(PcbText(bytes, 18, 5), "LOCA") || port == '0' || dteZero;
  // The "use ANSI" byte of the longer layouts, a binary 1 or a digit; a file
  // that leaves it blank or has no such byte falls back to the graphics flag.
  bool graphics = DropUpper(static_cast<char>(PcbByte(bytes, 11))) == 'Y';
  caller.ansi = graphics;
  if (bytes.size() > kPcbBlockSize) {
    uint8_t useAnsi = PcbByte(bytes, 128);
    if (useAnsi == 1 || useAnsi == '1') caller.ansi = true;
    else if (useAnsi == 0 || useAnsi == '0') caller.ansi = false;
  }
  return DropNamed(caller);
}

std::optional<CallerInfo> ReadPcboardOld(std::string_view bytes, const tesk::DoorSettings& settings) {
  if (bytes.size() < kPcbBlockSize) return std::nullopt;
  CallerInfo caller;
  caller.local = DropStartsWith(PcbText(bytes, 10, 4), "LOCA");
  DropFullName(caller, PcbText(bytes, 14, 25));
  if (caller.firstName.empty()) caller.firstName = DropCut(PcbText(bytes, 41, 15), kDropNameLength);
  caller.ansi = DropFlag(PcbText(bytes, 56, 2));
  // Time left = allowed - (opened - logon), in seconds; a call that began
  // before midnight and opened the door after it has its opening a day on.
  double logon = PcbMbfSingle(bytes, 72);
  double allowed = PcbMbfSingle(bytes, 76);
  double opened = PcbMbfSingle(bytes, 80);
  if (opened < logon) opened += 86400.0;
  double minutes = std::round((allowed - (opened - logon)) / 60.0);
  caller.minutesLeft = std::isfinite(minutes) ? static_cast<int>(std::clamp(minutes, 0.0, 255.0)) : 0;
  caller.node = DropNode(0, settings);
  return DropNamed(caller);
}

std::optional<CallerInfo> ReadInfoBbs(std::string_view bytes, const tesk::DoorSettings& settings) {
  DropLines file(bytes);
  CallerInfo caller;
  DropFullName(caller, file.At(1));
  caller.comPort = DropComNumber(file.At(3));
  if (file.Has(4)) caller.security = DropInt(file.At(4));
  // Only line 5 says local: a port of 0 may just be a board without one.
  caller.local = file.Has(5) ? DropFlag(file.At(5)) : caller.comPort == 0;
  if (file.Has(7)) caller.minutesLeft = DropMinutes(DropNumber(file.At(7)));
  if (file.Has(8)) caller.ansi = DropFlag(file.At(8));
  caller.node = DropNode(0, settings);
  return DropNamed(caller);
}

std::optional<CallerInfo> ReadSfDoors(std::string_view bytes, const tesk::DoorSettings& settings) {
  DropLines file(bytes);
  CallerInfo caller;
  DropFullName(caller, file.At(2));
  if (caller.firstName.empty()) caller.firstName = file.Name(4);
  caller.comPort = DropComNumber(file.At(6));
  caller.local = DropNumber(file.At(5)) == 0 || caller.comPort == 0;
  if (file.Has(7)) caller.minutesLeft = DropMinutes(DropNumber(file.At(7)));
  if (file.Has(10)) caller.ansi = DropFlag(file.At(10));
  if (file.Has(11)) caller.security = DropInt(file.At(11));
  caller.node = DropNode(DropNumber(file.At(24)), settings);
  return DropNamed(caller);
}

std::optional<CallerInfo> ReadChainTxt(std::string_view bytes, const tesk::DoorSettings& settings) {
  DropLines file(bytes);
  CallerInfo caller;
  // Line 2 is the name the board knows the caller by; line 3, the real
  // name, stands in when a board leaves line 2 empty.
  caller.alias = file.Name(2);
  DropFullName(caller, file.At(2).empty() ? file.At(3) : file.At(2));
  caller.screenLength = DropScreenLength(DropNumber(file.At(10)));
  if (file.Has(11)) caller.security = DropInt(file.At(11));
  if (file.Has(14)) caller.ansi = DropFlag(file.At(14));
  // Whole seconds before any decimal point ("    2700.00").
  if (file.Has(16)) caller.minutesLeft = DropMinutes(DropNumber(file.At(16)) / 60);
  caller.local = !file.Has(15) || !DropFlag(file.At(15)) || DropStartsWith(file.At(20), "KB");
  caller.comPort = DropComNumber(file.At(21));
  caller.bbsName = file.Text(22);
  caller.sysopName = file.Text(23);
  caller.node = DropNode(0, settings);
  return DropNamed(caller);
}

std::optional<CallerInfo> ReadJumperDat(std::string_view bytes, const tesk::DoorSettings& settings) {
  DropLines file(bytes);
  CallerInfo caller;
  caller.bbsName = file.Text(1);
  caller.sysopName = file.Text(2);
  caller.alias = file.Name(3);
  caller.firstName = file.Name(5);
  caller.lastName = file.Name(6);
  if (file.Has(8)) caller.minutesLeft = DropMinutes(DropNumber(file.At(8)));
  caller.comPort = DropComNumber(file.At(9));
  caller.local = caller.comPort == 0 || DropNumber(file.At(10)) == 0;
  if (file.Has(16)) caller.ansi = DropFlag(file.At(16));
  caller.node = DropNode(0, settings);
  return DropNamed(caller);
}

std::optional<CallerInfo> ReadTribbsSys(std::string_view bytes, const tesk::DoorSettings& settings) {
  DropLines file(bytes);
  CallerInfo caller;
  DropFullName(caller, file.At(2));
  if (file.Has(4)) caller.security = DropInt(file.At(4));
  if (file.Has(6)) caller.ansi = DropFlag(file.At(6));
  if (file.Has(7)) caller.minutesLeft = DropMinutes(DropNumber(file.At(7)));
  caller.node = DropNode(DropNumber(file.At(11)), settings);
  caller.comPort = DropComNumber(file.At(12));
  caller.local = caller.comPort == 0 || DropNumber(file.At(13)) == 0;
  caller.bbsName = file.Text(17);
  caller.sysopName = file.Text(18);
  caller.alias = file.Name(19);
  return DropNamed(caller);
}

std::optional<CallerInfo> ReadCallInfo(std::string_view bytes, const tesk::DoorSettings& settings) {
  DropLines file(bytes);
  CallerInfo caller;
  DropFullName(caller, file.At(1));
  if (file.Has(4)) caller.security = DropInt(file.At(4));
  if (file.Has(5)) caller.minutesLeft = DropMinutes(DropNumber(file.At(5)));
  if (file.Has(6)) caller.ansi = !DropStartsWith(file.At(6), "M");
  caller.screenLength = DropScreenLength(DropNumber(file.At(23)));
  caller.comPort = DropComNumber(file.At(29));
  bool rateLocal = file.At(2) == "5";
  caller.local = file.Has(28) ? (DropStartsWith(file.At(28), "LOCAL") || rateLocal) : (rateLocal || caller.comPort == 0);
  caller.node = DropNode(DropNumber(file.At(35)), settings);
  return DropNamed(caller);
}

std::optional<CallerInfo> ReadDoor32(std::string_view bytes, const tesk::DoorSettings& settings) {
  DropLines file(bytes);
  CallerInfo caller;
  caller.commType = DropInt(file.At(1));
  caller.local = caller.commType == 0;
  if (caller.commType == 2) caller.socketHandle = DropNumber(file.At(2));
  caller.alias = file.Name(7);
  DropFullName(caller, file.At(6).empty() ? file.At(7) : file.At(6));
  if (file.Has(8)) caller.security = DropInt(file.At(8));
  if (file.Has(9)) caller.minutesLeft = DropMinutes(DropNumber(file.At(9)));
  if (file.Has(10)) caller.ansi = DropNumber(file.At(10)) >= 1;
  caller.node = DropNode(DropNumber(file.At(11)), settings);
  return DropNamed(caller);
}

std::string DorinfoName(char mark) { return std::string("DORINFO") + mark + ".DEF"; }

}  // namespace

void SplitFullName(std::string_view full, std::string& first, std::string& last) {
  full = DropTrim(full);
  size_t blank = 0;
  while (blank < full.size() && !DropIsBlank(full[blank])) ++blank;
  first = DropCut(full.substr(0, blank), kDropNameLength);
  last = DropCut(DropTrim(full.substr(blank)), kDropNameLength);
}

std::vector<std::string> DropFileCandidates(DropType type, int node) {
  switch (type) {
    case DropType::Local: return {};
    case DropType::DoorSys:
    case DropType::WC30: return {"DOOR.SYS"};
    case DropType::RBBS:
    case DropType::Quick: {
      // Boards disagree on the name above node 9, so try the forms in turn:
      // one letter from A for node 10, the decimal number, the letter form
      // that starts at 0 for node 10, and the single-node DORINFO1.DEF.
      if (node < 1) node = 1;
      std::vector<std::string> names;
      auto add = [&names](std::string name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
      };
      if (node <= 9) add(DorinfoName(static_cast<char>('0' + node)));
      else if (node <= 35) add(DorinfoName(static_cast<char>('A' + (node - 10))));
      add("DORINFO" + std::to_string(node) + ".DEF");
      if (node == 10) add(DorinfoName('0'));
      else if (node >= 11 && node <= 36) add(DorinfoName(static_cast<char>('A' + (node - 11))));
      add("DORINFO1.DEF");
      return names;
    }
    case DropType::PCB12:
    case DropType::PCB14:
    case DropType::PCB15: return {"PCBOARD.SYS"};
    case DropType::Phoenix: return {"INFO.BBS"};
    case DropType::Spitfire: return {"SFDOORS.DAT"};
    case DropType::WWIV: return {"CHAIN.TXT"};
    case DropType::TwoAM: return {"JUMPER.DAT"};
    case DropType::TriBBS: return {"TRIBBS.SYS"};
    case DropType::CallInfo: return {"CALLINFO.BBS"};
    case DropType::Door32: return {"DOOR32.SYS"};
  }
  return {};
}

int MissingDropFileExitCode(DropType type) {
  switch (type) {
    case DropType::Local: return 0;
    case DropType::RBBS:
    case DropType::Quick: return 4;
    case DropType::DoorSys:
    case DropType::WC30: return 9;
    case DropType::PCB12:
    case DropType::PCB14:
    case DropType::PCB15: return 10;
    case DropType::Phoenix: return 11;
    case DropType::Spitfire: return 12;
    case DropType::WWIV: return 13;
    case DropType::TwoAM: return 14;
    case DropType::TriBBS: return 15;
    case DropType::CallInfo: return 16;
    case DropType::Door32: return 17;
  }
  return 10;
}

std::optional<CallerInfo> ParseDropFile(DropType type, std::string_view bytes,
                                        const tesk::DoorSettings& settings) {
  switch (type) {
    case DropType::Local: return std::nullopt;
    case DropType::DoorSys:
    case DropType::WC30: return ReadDoorSys(bytes, settings);
    case DropType::RBBS: return ReadDorinfo(bytes, settings, settings.dorinfoColour);
    case DropType::Quick: return ReadDorinfo(bytes, settings, true);
    case DropType::PCB12: return ReadPcboardOld(bytes, settings);
    case DropType::PCB14:
    case DropType::PCB15: return ReadPcboardNew(bytes, settings);
    case DropType::Phoenix: return ReadInfoBbs(bytes, settings);
    case DropType::Spitfire: return ReadSfDoors(bytes, settings);
    case DropType::WWIV: return ReadChainTxt(bytes, settings);
    case DropType::TwoAM: return ReadJumperDat(bytes, settings);
    case DropType::TriBBS: return ReadTribbsSys(bytes, settings);
    case DropType::CallInfo: return ReadCallInfo(bytes, settings);
    case DropType::Door32: return ReadDoor32(bytes, settings);
  }
  return std::nullopt;
}

}  // namespace doorkit
