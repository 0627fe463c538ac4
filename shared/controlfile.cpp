// Reading the control file and the command-line switches.
//
// The switches come first and fill DoorSettings; the control file's keyword
// lines then override them, line by line, through the one keyword table of
// controlfile.h.  Both readers are forgiving where hand-edited and DOS-made
// files are loose (case, blanks, comments, a Ctrl-Z at the end, numbers that are not
// numbers) and strict only where a wrong guess would start the door the
// wrong way: a missing or unknown BBSTYPE word, a STATUS other than ON or
// OFF, a node outside 1..255, a name suffix that could reach outside the
// game directory, a drop-file directory that does not exist.
#include "shared/controlfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <system_error>
#include <type_traits>

namespace tesk {

namespace {

constexpr size_t kControlLineLength = 255;
constexpr size_t kControlValueLength = 80;
constexpr size_t kControlNameLength = 79;

// Directories on this system are named with their case kept; a DOS door
// upper-cased the /P path because nothing there cared.
#ifdef _WIN32
constexpr bool kCasePaths = false;
constexpr char kPathSeparator = '\\';
#else
constexpr bool kCasePaths = true;
constexpr char kPathSeparator = '/';
#endif

struct WordName {
  DropType type;
  std::string_view word;
};

constexpr std::array<WordName, 15> kDropTypeWords{{
    {DropType::Local, "LOCAL"},     {DropType::DoorSys, "DOORSYS"},
    {DropType::WC30, "WC30"},       {DropType::RBBS, "RBBS"},
    {DropType::Quick, "QUICK"},     {DropType::PCB12, "PCB12"},
    {DropType::PCB14, "PCB14"},     {DropType::PCB15, "PCB15"},
    {DropType::Phoenix, "PHOENIX"}, {DropType::Spitfire, "SPITFIRE"},
    {DropType::WWIV, "WWIV"},       {DropType::TwoAM, "2AM"},
    {DropType::TriBBS, "TRIBBS"},   {DropType::CallInfo, "CALLINFO"},
    {DropType::Door32, "DOOR32"},
}};

bool ControlIsBlank(char c) { return c == ' ' || c == '\t'; }

char ControlUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ControlUpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ControlUpper(c);
  return out;
}

std::string_view ControlTrim(std::string_view text) {
  while (!text.empty() && ControlIsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && ControlIsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string ControlCut(std::string_view text, size_t length) {
  return std::string(text.substr(0, std::min(text.size(), length)));
}

// A whole word of decimal digits, saturating at `limit`; anything else is 0.
uint64_t ControlDecimal(std::string_view word, uint64_t limit) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return 0;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return 0;
    value = std::min<uint64_t>(limit, value * 10 + static_cast<uint64_t>(c - '0'));
  }
  return value;
}

// A whole word of hexadecimal digits ("03F8", "$2F8" and "0x2F8" too),
// saturating at `limit`; anything else is 0.
uint64_t ControlHex(std::string_view word, uint64_t limit) {
  if (!word.empty() && word.front() == '$') {
    word.remove_prefix(1);
  } else if (word.size() > 2 && word[0] == '0' && word[1] == 'X') {
    word.remove_prefix(2);
  }
  if (word.empty()) return 0;
  uint64_t value = 0;
  for (char c : word) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return 0;
    value = std::min<uint64_t>(limit, value * 16 + static_cast<uint64_t>(digit));
  }
  return value;
}

// One control-file line taken apart: the keyword and the second and third
// words upper-cased, the rest of the line with its case.
struct ControlLine {
  std::string keyword;
  std::string second;
  std::string third;
  std::string rest;
  std::string wholeRest;   // the rest of the line before the cut to 80
};

std::vector<std::string_view> ControlWords(std::string_view line, size_t most) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size() && words.size() < most) {
    while (i < line.size() && ControlIsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !ControlIsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<ControlLine> ControlSplit(std::string_view line) {
  if (line.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';')) return std::nullopt;
  std::vector<std::string_view> words = ControlWords(line, 3);
  if (words.empty()) return std::nullopt;
  ControlLine out;
  out.keyword = ControlUpperText(ControlCut(words[0], kControlValueLength));
  if (words.size() > 1) out.second = ControlUpperText(ControlCut(words[1], kControlValueLength));
  if (words.size() > 2) out.third = ControlUpperText(ControlCut(words[2], kControlValueLength));
  size_t afterKeyword = static_cast<size_t>(words[0].data() + words[0].size() - line.data());
  out.wholeRest = std::string(ControlTrim(line.substr(afterKeyword)));
  out.rest = ControlCut(out.wholeRest, kControlValueLength);
  return out;
}

const ReadResult kInvalidParameter{false, "Invalid parameter"};

// Puts one line's value into the setting its table row names.
ReadResult ControlApply(const ControlKeyword& row, const ControlLine& line, DoorSettings& settings) {
  switch (row.type) {
    case KeywordType::Text:
      settings.*std::get<std::string DoorSettings::*>(row.field) = line.rest;
      return {};
    case KeywordType::Path:
      settings.*std::get<std::string DoorSettings::*>(row.field) = line.wholeRest;
      return {};
    case KeywordType::DropType: {
      std::optional<DropType> type = DropTypeFromWord(line.second);
      if (line.second.empty() || !type) return kInvalidParameter;
      settings.*std::get<DropType DoorSettings::*>(row.field) = *type;
      return {};
    }
    case KeywordType::OnOff: {
      bool& flag = settings.*std::get<bool DoorSettings::*>(row.field);
      if (line.second == "ON" || line.second == "YES") flag = true;
      else if (line.second == "OFF" || line.second == "NO") flag = false;
      else return kInvalidParameter;
      return {};
    }
    case KeywordType::Number:
      std::visit(
          [&](auto member) {
            using Field = std::remove_reference_t<decltype(settings.*member)>;
            if constexpr (std::is_integral_v<Field> && !std::is_same_v<Field, bool>) {
              settings.*member = static_cast<Field>(
                  ControlDecimal(line.second, std::numeric_limits<Field>::max()));
            }
          },
          row.field);
      return {};
    case KeywordType::Port: {
      auto& ports = settings.*std::get<std::array<PortSetting, 4> DoorSettings::*>(row.field);
      PortSetting& port = ports.at(static_cast<size_t>(row.value));
      port.baseAddress = static_cast<uint16_t>(ControlHex(line.second, 0xFFFF));
      port.interrupt = static_cast<uint8_t>(ControlDecimal(line.third, 0xFF));
      return {};
    }
    case KeywordType::Set:
      std::visit(
          [&](auto member) {
            using Field = std::remove_reference_t<decltype(settings.*member)>;
            if constexpr (std::is_same_v<Field, bool>) {
              settings.*member = row.value != 0;
            } else if constexpr (std::is_same_v<Field, SerialDriver>) {
              settings.*member = static_cast<SerialDriver>(row.value);
            }
          },
          row.field);
      return {};
  }
  return {};
}

// "Invalid parameter", with the first line the door stops on as its detail.
ReadResult ControlRefusal(std::string_view text) {
  ReadResult refused = kInvalidParameter;
  for (const ControlProblem& problem : CheckControlFile(text)) {
    if (!problem.stopsDoor) continue;
    refused.detail = DescribeProblem(problem);
    break;
  }
  return refused;
}

bool SwitchAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string_view DropTypeWord(DropType type) {
  for (const WordName& entry : kDropTypeWords) {
    if (entry.type == type) return entry.word;
  }
  return "LOCAL";
}

std::optional<DropType> DropTypeFromWord(std::string_view word) {
  std::string upper = ControlUpperText(word);
  for (const WordName& entry : kDropTypeWords) {
    if (entry.word == upper) return entry.type;
  }
  return std::nullopt;
}

const ControlKeyword* FindControlKeyword(std::string_view keyword) {
  for (const ControlKeyword& row : kControlKeywords) {
    if (row.keyword == keyword) return &row;
  }
  return nullptr;
}

std::vector<std::string> SplitTextLines(std::string_view text, size_t maxLength) {
  if (size_t eof = text.find('\x1A'); eof != std::string_view::npos) text = text.substr(0, eof);
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(ControlCut(text.substr(i, end - i), maxLength));
    i = end;
    if (i < text.size() && text[i] == '\r') {
      ++i;
      if (i < text.size() && text[i] == '\n') ++i;
    } else if (i < text.size()) {
      ++i;  // a bare LF
    }
  }
  return lines;
}

std::string ControlFileName(const std::string& handed, const std::string& suffix) {
  std::string name = ControlCut(handed, kControlNameLength);
  size_t slash = name.find_last_of("/\\");
  size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < baseStart) dot = name.size();
  return name.substr(0, dot) + suffix + name.substr(dot);
}

ReadResult ParseSwitches(const std::vector<std::string>& args, DoorSettings& settings) {
  for (const std::string& arg : args) {
    if (arg.size() < 2 || arg[0] != '/') continue;
    char letter = ControlUpper(arg[1]);
    std::string raw = arg.substr(2);
    std::string value = ControlUpperText(raw);
    switch (letter) {
      case 'B':
        settings.lockBaud = static_cast<uint32_t>(ControlDecimal(value, 0xFFFFFFFFu));
        break;
      case 'C':
        settings.comPort = static_cast<uint8_t>(ControlDecimal(value, 0xFF));
        break;
      case 'L':
        settings.forceLocal = true;
        break;
      case 'T':
        // The front door: listen for telnet callers instead of serving one.
        settings.listen = true;
        break;
      case 'M':
        // The suffix goes into a file name, so only letters and digits: a
        // "/" or ".." here would open a control file outside the game's.
        if (value.empty() || value.size() > 2 || !std::all_of(value.begin(), value.end(), SwitchAlnum)) {
          return {false, "The switch /M takes one or two letters or digits, not \"" + raw + "\""};
        }
        settings.nameSuffix = value;
        break;
      case 'N': {
        bool digits = !value.empty() &&
                      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        uint64_t node = digits ? ControlDecimal(value, 1000) : 1000;
        if (node > 255) {
          return {false, "The switch /N takes a node number from 1 to 255, not \"" + raw + "\""};
        }
        settings.node = static_cast<uint8_t>(node == 0 ? 1 : node);
        break;
      }
      case 'P': {
        // An empty /P leaves the drop file in the working directory.
        std::string path = kCasePaths ? raw : value;
        if (path.empty()) {
          settings.dropDirectory.clear();
          break;
        }
        // A plain stat, not std::filesystem: the door is linked statically,
        // and the filesystem library brings the whole of the stream and
        // locale machinery into it with it.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
          std::string message = "The drop-file directory \"" + path + "\" given with /P does not exist";
          if (kCasePaths && path.find('\\') != std::string::npos) {
            message += " (this system separates directories with \"/\", not \"\\\")";
          }
          return {false, message};
        }
        if (path.back() != kPathSeparator) path += kPathSeparator;
        settings.dropDirectory = path;
        break;
      }
      default:
        // /E, /R, /V and /W are accepted and change nothing; other letters
        // are not ours and are ignored.
        break;
    }
  }
  return {};
}

ReadResult ReadControlFile(std::string_view text, DoorSettings& settings) {
  bool namesDropType = false;
  for (const std::string& raw : SplitTextLines(text, kControlLineLength)) {
    std::optional<ControlLine> line = ControlSplit(raw);
    if (!line) continue;
    const ControlKeyword* row = FindControlKeyword(line->keyword);
    if (!row) {
      settings.otherLines.emplace_back(line->keyword, line->rest);
      continue;
    }
    ReadResult result = ControlApply(*row, *line, settings);
    if (!result.ok) return ControlRefusal(text);
    if (row->type == KeywordType::DropType) namesDropType = true;
  }
  // Only a file that names its drop file says where the caller is.  An
  // empty, truncated or damaged file must not fall back to the local
  // log-on, which would let a caller on the board's line name himself.
  if (!namesDropType) return ControlRefusal(text);
  return {};
}

}  // namespace tesk
