// The control file as the configuration editor writes and reads it.
//
// The editor writes THETESK.CTL in a fixed ten-line layout and reads it back
// by line position, taking every value from a fixed place; the game reads
// the same file by keyword.  A "not set" choice is written as a comment line,
// which the game skips, so the door's own default applies; so is a com
// port, driver or lock speed whose menu was never opened.  Lines after the
// ten are the sysop's own (STATUS, PORTn, PAUSECODE...) and are written back
// as they were.
//
// A file the sysop wrote by hand (one "BBSTYPE DOOR32" line, say) is not in
// that layout, and reading it by position would turn its settings into
// names and lose the rest.  Such a file is read by keyword instead, as the
// game reads it: the editor's settings fill the ten lines, a setting the
// file does not name gets the editor's choice that leaves the door's
// default, and every other line is kept behind the ten, so the rewritten
// file means to the game what the old one meant.
#include <string>

#include "config/teskcfg.h"
#include "shared/controlfile.h"

namespace teskcfg {
namespace {

constexpr int kEditorControlLines = 10;

// The line without its first `count` characters; a shorter line gives "".
std::string CtlAfter(const std::string& line, size_t count) {
  return line.size() > count ? line.substr(count) : std::string();
}

std::string CtlWithoutComment(const std::string& line) {
  return !line.empty() && line[0] == ';' ? line.substr(1) : line;
}

bool CtlContains(const std::string& value, std::string_view part) {
  return value.find(part) != std::string::npos;
}

// The editor's own file begins with its four keyword lines.
bool CtlInEditorLayout(const std::vector<std::string>& lines) {
  constexpr std::array<std::string_view, 4> keys{{"SYSOPFIRST ", "SYSOPLAST ", "BBSNAME ", "BBSTYPE "}};
  if (lines.size() < keys.size()) return false;
  for (size_t i = 0; i < keys.size(); ++i)
    if (lines[i].rfind(keys[i], 0) != 0) return false;
  return true;
}

std::string CtlUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

std::string CtlTrim(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

std::string CtlDefault(std::string_view keyword) {
  const tesk::ControlKeyword* row = tesk::FindControlKeyword(keyword);
  return row ? std::string(row->defaultValue) : std::string();
}

void CtlReadByKeyword(const std::vector<std::string>& lines, EditorValues& values) {
  values.sysopFirst = CtlDefault("SYSOPFIRST");
  values.sysopLast = CtlDefault("SYSOPLAST");
  values.bbsName = CtlDefault("BBSNAME");
  values.dropType = CtlDefault("BBSTYPE");
  values.comPort = "Read standard comport from dropfile";
  values.driver = "internal Com Routines";
  values.lockSpeed = "UNLOCKED PORT";
  values.maxTime = "NONE";
  values.dorinfoColour = false;
  values.extraControlLines.clear();

  for (const std::string& line : lines) {
    std::string body = CtlTrim(line);
    bool comment = body.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';');
    size_t blank = body.find(' ');
    std::string keyword = CtlUpper(body.substr(0, blank));
    std::string rest = blank == std::string::npos ? std::string() : CtlTrim(std::string_view(body).substr(blank));
    std::string word = CtlUpper(rest.substr(0, rest.find(' ')));
    if (comment) {
      values.extraControlLines.push_back(line);
    } else if (keyword == "SYSOPFIRST") {
      values.sysopFirst = rest;
    } else if (keyword == "SYSOPLAST") {
      values.sysopLast = rest;
    } else if (keyword == "BBSNAME") {
      values.bbsName = rest;
    } else if (keyword == "BBSTYPE") {
      values.dropType = word;
    } else if (keyword == "COMPORT") {
      values.comPort = "COMPORT " + word;
    } else if (keyword == "FOSSIL" || keyword == "XFOSSIL") {
      values.driver = keyword;
    } else if (keyword == "LOCKBAUD") {
      values.lockSpeed = word;
    } else if (keyword == "MAXTIME") {
      values.maxTime = word;
    } else if (keyword == "COLOR1") {
      values.dorinfoColour = true;
    } else {
      values.extraControlLines.push_back(line);
    }
  }
}

}  // namespace

void ReadEditorControl(std::string_view text, EditorValues& values) {
  std::vector<std::string> lines = tesk::SplitTextLines(text);
  if (!lines.empty() && !CtlInEditorLayout(lines)) {
    CtlReadByKeyword(lines, values);
    return;
  }
  auto line = [&](size_t number) { return number <= lines.size() ? lines[number - 1] : std::string(); };

  values.sysopFirst = CtlAfter(line(1), 11);
  values.sysopLast = CtlAfter(line(2), 10);
  values.bbsName = CtlAfter(line(3), 8);
  values.dropType = CtlAfter(line(4), 8);
  values.comPort = CtlWithoutComment(line(5));
  values.driver = CtlWithoutComment(line(6));
  std::string speed = line(7);
  values.lockSpeed = CtlAfter(speed, !speed.empty() && speed[0] == ';' ? 10 : 9);
  // Line 8 is always ";MONO" and carries nothing.
  std::string colour = line(9);
  values.dorinfoColour = !colour.empty() && colour[0] != ';';
  std::string time = line(10);
  values.maxTime = CtlAfter(time, !time.empty() && time[0] == ';' ? 9 : 8);

  values.extraControlLines.clear();
  for (size_t i = kEditorControlLines; i < lines.size(); ++i) values.extraControlLines.push_back(lines[i]);
}

std::string WriteEditorControl(const EditorValues& values) {
  std::string out;
  auto put = [&](std::string_view line) {
    out += line;
    out += "\r\n";
  };
  put("SYSOPFIRST " + values.sysopFirst);
  put("SYSOPLAST " + values.sysopLast);
  put("BBSNAME " + values.bbsName);
  put("BBSTYPE " + values.dropType.substr(0, 8));
  // A menu that was never opened leaves its value empty; its line is then
  // the menu's default choice, rather than an empty line or a LOCKBAUD
  // without a speed.
  auto unset = [](const std::string& value, std::string_view defaultMark) {
    return value.empty() || CtlContains(value, defaultMark);
  };
  put(unset(values.comPort, "Read") ? std::string(";Read standard comport from dropfile") : values.comPort);
  put(unset(values.driver, "Com") ? std::string(";internal Com Routines") : values.driver);
  put(unset(values.lockSpeed, "UNLOCKED") ? std::string(";LOCKPORT UNLOCKED PORT") : "LOCKBAUD " + values.lockSpeed);
  put(";MONO");
  put(values.dorinfoColour ? "COLOR1" : ";COLOR1");
  put(values.maxTime == "NONE" ? std::string(";MAXTIME NONE") : "MAXTIME " + values.maxTime);
  for (const std::string& line : values.extraControlLines) put(line);
  return out;
}

}  // namespace teskcfg
