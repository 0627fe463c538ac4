// Every setting of the control file: the keyword table shown whole, each
// keyword with its value, and one chosen edited with its meaning, default
// and range in view.
//
// The screen reads the shared keyword table row by row, so a keyword added
// to the table appears here with nothing more to write.  A value is checked
// as the door would read it before it is kept, and the control file is
// rewritten at once (through a temporary file and a rename).  The editor's
// own ten lines keep their places: a keyword among them gets its new value
// there; any other keyword has one line of its own after them, and a value
// left empty takes the line out, so the door's default applies.
#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <variant>

#include "config/teskcfg.h"
#include "shared/controlfile.h"

namespace teskcfg {
namespace {

constexpr int kSettingsPerPage = 15;

std::string SettingsUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string SettingsTrim(std::string_view text) {
  size_t a = text.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  size_t b = text.find_last_not_of(" \t");
  return std::string(text.substr(a, b - a + 1));
}

// The keyword a line of the file sets, upper-cased; "" for a comment.
std::string SettingsLineKeyword(const std::string& line) {
  if (line.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';')) return {};
  std::string body = SettingsTrim(line);
  return SettingsUpper(body.substr(0, body.find_first_of(" \t")));
}

bool SettingsIsEditorKeyword(std::string_view keyword) {
  constexpr std::array<std::string_view, 10> kOwn{{"SYSOPFIRST", "SYSOPLAST", "BBSNAME", "BBSTYPE", "COMPORT",
                                                   "FOSSIL", "XFOSSIL", "LOCKBAUD", "COLOR1", "MAXTIME"}};
  return std::find(kOwn.begin(), kOwn.end(), keyword) != kOwn.end();
}

std::vector<const tesk::ControlKeyword*> SettingsRows() {
  std::vector<const tesk::ControlKeyword*> rows;
  for (const tesk::ControlKeyword& row : tesk::kControlKeywords)
    rows.push_back(&row);
  return rows;
}

// Whether `value` is one the keyword takes, as the check of the whole file
// would find it: "" or the reason.
std::string SettingsRefusal(const tesk::ControlKeyword& row, const std::string& value) {
  const std::string text = "BBSTYPE LOCAL\r\n" + std::string(row.keyword) + " " + value + "\r\n";
  for (const tesk::ControlProblem& problem : tesk::CheckControlFile(text))
    if (problem.line == 2) return problem.message;
  return {};
}

std::string SettingsFit(std::string text, size_t width) {
  if (text.size() > width) text = text.substr(0, width - 1) + "~";
  text.resize(width, ' ');
  return text;
}

// One keyword's screen: what it means, its default and range, its value;
// a new value is asked for and checked.  Gives the value to keep, or
// nothing when the sysop keeps the old one.
std::optional<std::string> SettingsAsk(doorkit::Door& door, const tesk::ControlKeyword& row,
                                       const std::string& current, std::string& message) {
  ScreenHeader(door, "SETTING " + std::string(row.keyword));
  const tesk::KeywordNote note = tesk::NoteForKeyword(row);
  // A value on one row, shortened at its start (a path); a text in as many
  // rows as it needs, broken between words.
  auto show = [&](std::string_view label, const std::string& value, bool wrap) {
    constexpr size_t kWidth = 80 - 18;
    WriteColoured(door, "`2       " + std::string(label));
    door.SetColour(10);
    if (!wrap) {
      door.WriteText(ShortPath(value, kWidth));
      door.WriteLine("");
      return;
    }
    std::string rest = value;
    while (!rest.empty()) {
      size_t cut = rest.size() <= kWidth ? rest.size() : rest.rfind(' ', kWidth);
      if (cut == std::string::npos || cut == 0) cut = std::min(rest.size(), kWidth);
      door.WriteText(rest.substr(0, cut));
      door.WriteLine("");
      rest = SettingsTrim(rest.substr(cut));
      if (!rest.empty()) door.WriteText(std::string(18, ' '));
    }
  };
  show("Meaning : ", note.meaning.empty() ? std::string("(no note)") : std::string(note.meaning), true);
  show("Values  : ", tesk::KeywordRange(row), true);
  show("Default : ", row.defaultValue.empty() ? std::string("(none)") : std::string(row.defaultValue), false);
  show("Now     : ", current.empty() ? std::string("(not set)") : current, false);
  door.WriteLine("");
  if (row.type == tesk::KeywordType::Set) {
    WriteColoured(door, "`2       Put the line in the file? (Y/N, Enter keeps it): `0");
    for (;;) {
      const char key = door.WaitKey();
      door.WriteLine("");
      if (key == 'y' || key == 'Y') return std::string("yes");
      if (key == 'n' || key == 'N') return std::string();
      if (key == '\r') return std::nullopt;
    }
  }
  WriteColoured(door, "`2       Enter keeps it, a single - takes the line out (the default).");
  door.WriteLine("");
  for (;;) {
    WriteColoured(door, "`2       New value: `0");
    const std::string typed = SettingsTrim(EditLine(door, 60, current));
    if (typed == current) return std::nullopt;
    if (typed == "-" || typed.empty()) return std::string();
    const std::string refused = SettingsRefusal(row, typed);
    if (refused.empty()) return typed;
    WriteColoured(door, "`4       " + ShortText(refused, 70));
    door.WriteLine("");
    message.clear();
  }
}

}  // namespace

std::string ControlKeywordValue(std::string_view text, const tesk::ControlKeyword& row) {
  tesk::DoorSettings settings;
  (void)tesk::ReadControlFile(text, settings);
  bool named = false;
  for (const std::string& line : tesk::SplitTextLines(text))
    if (SettingsLineKeyword(line) == row.keyword) named = true;
  if (!named && row.type != tesk::KeywordType::Set) return std::string(row.defaultValue);
  switch (row.type) {
    case tesk::KeywordType::Text:
    case tesk::KeywordType::Path:
      return settings.*std::get<std::string tesk::DoorSettings::*>(row.field);
    case tesk::KeywordType::DropType:
      return std::string(tesk::DropTypeWord(settings.*std::get<tesk::DropType tesk::DoorSettings::*>(row.field)));
    case tesk::KeywordType::OnOff:
      return settings.*std::get<bool tesk::DoorSettings::*>(row.field) ? "ON" : "OFF";
    case tesk::KeywordType::Number:
      return std::visit(
          [&](auto member) -> std::string {
            using Field = std::remove_reference_t<decltype(settings.*member)>;
            if constexpr (std::is_integral_v<Field> && !std::is_same_v<Field, bool>) {
              return std::to_string(static_cast<uint64_t>(settings.*member));
            } else {
              return {};
            }
          },
          row.field);
    case tesk::KeywordType::Port: {
      const tesk::PortSetting& port =
          (settings.*std::get<std::array<tesk::PortSetting, 4> tesk::DoorSettings::*>(row.field))
              .at(static_cast<size_t>(row.value));
      char out[24];
      std::snprintf(out, sizeof out, "%X %u", unsigned{port.baseAddress}, unsigned{port.interrupt});
      return out;
    }
    case tesk::KeywordType::Set: {
      const bool on = std::visit(
          [&](auto member) -> bool {
            using Field = std::remove_reference_t<decltype(settings.*member)>;
            if constexpr (std::is_same_v<Field, bool>) return settings.*member == (row.value != 0);
            else if constexpr (std::is_same_v<Field, tesk::SerialDriver>)
              return settings.*member == static_cast<tesk::SerialDriver>(row.value);
            else return false;
          },
          row.field);
      return on ? "yes" : "no";
    }
  }
  return {};
}

std::string SetControlKeyword(std::string_view text, std::string_view keyword, std::string_view value) {
  const std::string key(keyword);
  const std::string val(value);
  if (SettingsIsEditorKeyword(key)) {
    EditorValues values;
    ReadEditorControl(text, values);
    if (key == "SYSOPFIRST") values.sysopFirst = val;
    else if (key == "SYSOPLAST") values.sysopLast = val;
    else if (key == "BBSNAME") values.bbsName = val;
    else if (key == "BBSTYPE") values.dropType = SettingsUpper(val);
    else if (key == "COMPORT") values.comPort = val.empty() ? "Read standard comport from dropfile" : "COMPORT " + val;
    else if (key == "LOCKBAUD") values.lockSpeed = val.empty() ? "UNLOCKED PORT" : val;
    else if (key == "MAXTIME") values.maxTime = val.empty() ? "NONE" : val;
    else if (key == "COLOR1") values.dorinfoColour = !val.empty();
    else if (!val.empty()) values.driver = key;                               // FOSSIL, XFOSSIL
    else if (values.driver == key) values.driver = "internal Com Routines";   // that one off
    // The ten lines say it now: a kept line of the same keyword would
    // override them.
    std::vector<std::string> kept;
    for (const std::string& line : values.extraControlLines) {
      const std::string lineKey = SettingsLineKeyword(line);
      const bool driverLine = (key == "FOSSIL" || key == "XFOSSIL") && (lineKey == "FOSSIL" || lineKey == "XFOSSIL");
      if (lineKey != key && !driverLine) kept.push_back(line);
    }
    values.extraControlLines = kept;
    return WriteEditorControl(values);
  }
  std::string out;
  for (const std::string& line : tesk::SplitTextLines(text)) {
    if (SettingsLineKeyword(line) == key) continue;
    out += line + "\r\n";
  }
  const tesk::ControlKeyword* row = tesk::FindControlKeyword(key);
  if (row && row->type == tesk::KeywordType::Set) {
    if (!val.empty()) out += key + "\r\n";
  } else if (!val.empty()) {
    out += key + " " + val + "\r\n";
  }
  return out;
}

void SettingsScreen(doorkit::Door& door, const std::string& dir) {
  const std::vector<const tesk::ControlKeyword*> rows = SettingsRows();
  const int pages = (static_cast<int>(rows.size()) + kSettingsPerPage - 1) / kSettingsPerPage;
  int page = 0;
  std::string message;
  for (;;) {
    const std::string text = ReadGameFile(dir, kControlFileName).value_or(std::string());
    ScreenHeader(door, "EVERY SETTING (page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ")");
    WriteColoured(door, "`2         #  KEYWORD          VALUE                          DEFAULT");
    door.WriteLine("");
    const int first = page * kSettingsPerPage;
    const int last = std::min(static_cast<int>(rows.size()), first + kSettingsPerPage);
    for (int i = first; i < last; ++i) {
      const tesk::ControlKeyword& row = *rows[static_cast<size_t>(i)];
      char number[16];
      std::snprintf(number, sizeof number, "%2d", i + 1);
      door.SetColour(10);
      door.WriteText("        " + std::string(number) + "  " + SettingsFit(std::string(row.keyword), 16) + " " +
                     SettingsFit(ShortPath(ControlKeywordValue(text, row), 30), 30) + " " +
                     SettingsFit(std::string(row.defaultValue), 16));
      door.WriteLine("");
    }
    if (!message.empty()) WriteColoured(door, "`4        " + ShortText(message, 70));
    door.WriteLine("");
    message.clear();
    WriteColoured(door, "`2        Number to edit, N next page, P previous, Enter back: `0");
    const std::string typed = SettingsUpper(SettingsTrim(EditLine(door, 3)));
    if (typed.empty()) return;
    if (typed == "N") {
      page = (page + 1) % pages;
      continue;
    }
    if (typed == "P") {
      page = (page + pages - 1) % pages;
      continue;
    }
    int chosen = 0;
    for (char c : typed) chosen = c >= '0' && c <= '9' ? chosen * 10 + (c - '0') : -1000;
    if (chosen < 1 || chosen > static_cast<int>(rows.size())) {
      message = "There is no setting " + typed + "; they are 1 to " + std::to_string(rows.size()) + ".";
      continue;
    }
    const tesk::ControlKeyword& row = *rows[static_cast<size_t>(chosen - 1)];
    std::optional<std::string> value = SettingsAsk(door, row, ControlKeywordValue(text, row), message);
    if (!value) continue;
    // Read again: the file is the one on disk now, not the one shown.
    const std::string now = ReadGameFile(dir, kControlFileName).value_or(std::string());
    WriteGameFile(dir, kControlFileName, SetControlKeyword(now, row.keyword, *value));
    message = std::string(row.keyword) + (value->empty() ? " now takes its default." : " is saved.");
  }
}

}  // namespace teskcfg
