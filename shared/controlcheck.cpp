// What each control-file keyword means, and the check of a whole file.
//
// The notes give every keyword of the table its meaning and the values it
// takes, for teskcfg's settings screen; a keyword added to the table without
// a note still shows, with the range its setting can hold.  The check reads
// a file line by line as the door does and names every line the door would
// ignore (an unknown or misspelt keyword), refuse (a BBSTYPE or an ON/OFF
// word it does not know) or read otherwise than written (a number that is
// not one, or outside its range, a text cut to fit): the door itself is
// forgiving, so a mistake would otherwise pass without a word.
#include <algorithm>
#include <limits>
#include <type_traits>

#include "shared/controlfile.h"

namespace tesk {
namespace {

// Must stay equal to kControlValueLength in controlfile.cpp, where ControlSplit cuts a text value;
// the messages spell the 80 out again, so a change touches all three.
constexpr size_t kCheckValueLength = 80;

// Each row gives the keyword, its meaning and, where the setting takes less than its type can
// hold, the lowest and highest value. NoteForKeyword matches the keyword exactly, so it is written
// in capitals as in the keyword table.
constexpr KeywordNote kKeywordNotes[] = {
    {"SYSOPFIRST", "the sysop's first name: the default first name of the local log-on"},
    {"SYSOPLAST", "the sysop's last name: the default last name of the local log-on"},
    {"BBSNAME", "the board's name (read and kept; the game shows none)"},
    {"BBSTYPE", "which drop file the board writes; required"},
    {"COMPORT", "the com port, 0 = from the drop file (no effect on this system)", 0, 4},
    {"PORT1", "base address and interrupt of port 1 (no effect on this system)"},
    {"PORT2", "base address and interrupt of port 2 (no effect on this system)"},
    {"PORT3", "base address and interrupt of port 3 (no effect on this system)"},
    {"PORT4", "base address and interrupt of port 4 (no effect on this system)"},
    {"FOSSIL", "the FOSSIL serial driver (no effect on this system)"},
    {"XFOSSIL", "the FOSSIL driver with extended speeds (no effect on this system)"},
    {"LOCKBAUD", "the speed a SERIALDEVICE port is set to, bits per second; 0 = not locked", 0, 4294967295},
    {"MONO", "no colour: plain text without ANSI colour"},
    {"COLOR1", "RBBS drop files: a graphics value of 1 means ANSI"},
    {"MAXTIME", "the most minutes a caller gets on one call; 0 = no limit of its own", 0, 65535},
    {"COLOR", "ANSI colour allowed when the drop file says so"},
    {"STATUS", "the status line of the sysop's mirror"},
    {"STATFORE", "the status line's text colour", 0, 15},
    {"STATBACK", "the status line's background colour", 0, 7},
    {"PAUSECODE", "the pause code (read and kept; nothing reads it)"},
    {"SERIALDEVICE", "the serial port the caller is on (/dev/ttyS0): the only way a port is opened"},
    {"UTF8LINE", "send UTF-8 to the caller instead of CP437"},
    {"MIRROR", "show the caller's screen on standard output (socket or serial line)"},
    {"CELLARPASS", "the password of the Gutted Shark's cellar door (first 10 characters count)"},
    {"DOORLOG", "one line per visit event in DOOR.LOG"},
    {"DOORLOGSIZE", "kilobytes of DOOR.LOG before it becomes DOOR.OLD; 0 = no cap", 0, 65535},
    {"BULLETINS", "the score bulletins written after every played visit"},
    {"BULLETINANSI", "the CP437 ANSI bulletin (a bare name: a file of the game directory)"},
    {"BULLETINASCII", "the plain ASCII bulletin"},
    {"BULLETINUTF8", "the UTF-8 bulletin"},
    {"LISTENADDRESS", "the numeric IPv4 or IPv6 address the front door (/T) listens on"},
    {"LISTENPORT", "the front door's TCP port; 0 = chosen by the system", 0, 65535},
    {"LISTENNODES", "how many front-door callers at once", 1, 255},
    {"LISTENMINUTES", "a front-door caller's minutes on one call", 1, 65535},
    {"IDLEMINUTES", "every caller's inactivity limit in minutes; 0 keeps 5", 0, 65535},
    {"LISTENPASSWORDS", "the file of front-door passwords (empty: a name only)"},
    {"LISTENOPEN", "YES lets the front door listen beyond loopback without passwords, knowingly"},
    {"LISTENLOGONSECONDS", "seconds from a call to the end of its name and password questions", 1, 65535},
    {"LISTENPERADDRESS", "front-door calls at once from one address; 0 = any", 0, 255},
    {"LISTENPERMINUTE", "new front-door calls a minute from one address; 0 = any", 0, 255},
    {"LISTENFAILDELAY", "seconds before the answer after a wrong password, doubled each time (to 30)", 0, 65535},
    {"LISTENLOCKFAILURES", "wrong passwords from one address before it is locked out; 0 = never", 0, 255},
    {"LISTENLOCKMINUTES", "minutes an address stays locked out, and failures count", 1, 65535},
    {"RLOGINPORT", "the TCP port boards call by RLogin; 0 = off, ANY = chosen by the system", 0, 65535},
    {"RLOGINADDRESS", "the address RLogin listens on (empty: LISTENADDRESS)"},
    {"RLOGINFROM", "the numeric addresses of the boards trusted to call by RLogin"},
    {"SSHPORT", "the front door's SSH port on LISTENADDRESS; 0 = chosen by the system; empty: no SSH"},
    {"SSHHOSTKEY", "the SSH host key's file, made at the first start (a bare name: a file of the game directory)"},
    {"WEBPORT", "the front door's web page and WebSocket port; 0 = chosen by the system; empty: no page"},
    {"WEBADDRESS", "the numeric address the web page is served on (plain HTTP, for a reverse proxy)"},
    {"WEBPROXY", "the reverse proxy's numeric address, whose X-Forwarded-For names a web caller"},
};

// Changes only a..z, whatever the locale, so CP437 and UTF-8 bytes in a value pass through
// untouched. It has to fold as ControlUpper does, or the check and the door would know different
// keywords.
char CheckUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string CheckUpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = CheckUpper(c);
  return out;
}

bool CheckBlank(char c) { return c == ' ' || c == '\t'; }

std::string CheckTrim(std::string_view text) {
  while (!text.empty() && CheckBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && CheckBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The range a number field can hold.
int64_t CheckFieldHigh(const SettingField& field) {
  // The setting is known only as a member pointer inside a variant, so its type is taken from the
  // pointer without a DoorSettings object: a uint8_t field gives 255, a uint16_t field 65535.
  return std::visit(
      [](auto member) -> int64_t {
        using Field = std::remove_reference_t<decltype(std::declval<DoorSettings&>().*member)>;
        // bool counts as an integral type too and would give a range of 0..1, so it is left out by
        // name.
        if constexpr (std::is_integral_v<Field> && !std::is_same_v<Field, bool>) {
          return static_cast<int64_t>(std::numeric_limits<Field>::max());
        } else {
          // Texts, flags and the other settings have no numeric range; 0 stands for that.
          return 0;
        }
      },
      field);
}

// The edit distance with adjacent swaps, so that LISTENPROT is one step
// from LISTENPORT.
size_t CheckDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i characters of `a` and the first j of `b`; the
  // extra row and column stand for the empty beginning.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  // Against an empty text, each character costs one deletion or one insertion.
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      // The cheapest of dropping a character of `a`, adding one of `b`, or going on from both,
      // which costs nothing when the two characters match.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two neighbours that are crossed over count as one step from the state before the pair. In
      // LISTENPROT the "RO" meets the "OR" of LISTENPORT at i = j = 9, so d[9][9] becomes d[7][7]
      // + 1 = 1, where two replacements would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The known keyword an unknown one is most likely a misspelling of.
std::string_view CheckNearest(std::string_view word) {
  std::string_view best;
  // One more than the largest distance accepted, so a word three or more steps from every keyword
  // gets no suggestion and the result stays empty.
  size_t bestDistance = 3;
  auto consider = [&](std::string_view known) {
    size_t distance = CheckDistance(word, known);
    // A keyword needs three letters for each step, or short ones would match almost anything: COLR
    // is one step from COLOR (3 <= 5) and is accepted, while two steps from MONO (6 > 4) are not.
    // At equal distance the keyword considered first stays.
    if (distance < bestDistance && distance * 3 <= known.size()) {
      bestDistance = distance;
      best = known;
    }
  };
  for (const ControlKeyword& row : kControlKeywords) consider(row.keyword);
  for (std::string_view known : kGameKeywords) consider(known);
  return best;
}

// Takes the same form as ControlDecimal, an optional "+" and then digits only, but reports a bad
// word where the door reads 0. `value` may hold a part of the number after a failure ("12X" leaves
// 12), so callers test the result first.
bool CheckDecimal(std::string_view word, int64_t& value) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  // Eighteen digits always fit an int64_t, so the multiplication below cannot overflow. The test
  // for an empty word also catches a lone "+".
  if (word.empty() || word.size() > 18) return false;
  value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Accepts "2F8", "$2F8" and "0X2F8", all 760. The word must already be upper-cased, as neither a
// small "x" nor small digits are recognised.
bool CheckHex(std::string_view word, int64_t& value) {
  if (!word.empty() && word.front() == '$') word.remove_prefix(1);
  else if (word.size() > 2 && word[0] == '0' && word[1] == 'X') word.remove_prefix(2);
  // Eight hexadecimal digits reach at most 4294967295, so `value` cannot overflow; the caller
  // still tests the narrower range of a port address.
  if (word.empty() || word.size() > 8) return false;
  value = 0;
  for (char c : word) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * 16 + digit;
  }
  return true;
}

std::string CheckDropTypeWords() {
  std::string words;
  // Counts through the enum, so its values must run from 0 without a gap and Door32 must be the
  // last; a value without a word of its own would be listed as LOCAL by DropTypeWord.
  for (int t = 0; t <= static_cast<int>(DropType::Door32); ++t) {
    if (!words.empty()) words += ", ";
    words += DropTypeWord(static_cast<DropType>(t));
  }
  return words;
}

// What is wrong with one keyword line of the table, or "" when nothing.
std::string CheckValue(const ControlKeyword& row, const std::vector<std::string>& words, const std::string& rest,
                       bool& stops) {
  // A missing word becomes an empty one, which lets the cases below tell "nothing written" from
  // "written wrongly".
  const std::string second = words.size() > 1 ? CheckUpperText(words[1]) : std::string();
  const std::string third = words.size() > 2 ? CheckUpperText(words[2]) : std::string();
  switch (row.type) {
    case KeywordType::Text:
      if (rest.size() > kCheckValueLength) return "longer than 80 characters: the door cuts it";
      return {};
    // A path is taken from the uncut line, so its length is no problem here, and a keyword of type
    // Set takes effect without its value being read.
    case KeywordType::Path:
    case KeywordType::Set:
      return {};
    case KeywordType::DropType:
      if (DropTypeFromWord(second) && !second.empty()) return {};
      // Marks a line on which ControlApply refuses the file. `stops` is only ever set here, never
      // cleared, so it has to come in false.
      stops = true;
      if (second.empty()) return "no drop-file type: the door stops (" + CheckDropTypeWords() + ")";
      return second + " is not a drop-file type: the door stops (" + CheckDropTypeWords() + ")";
    case KeywordType::OnOff:
      if (second == "ON" || second == "OFF") return {};
      stops = true;
      if (second.empty()) return "no value: ON or OFF is needed, the door stops";
      return second + " is not ON or OFF: the door stops";
    case KeywordType::Number: {
      const KeywordNote note = NoteForKeyword(row);
      const std::string range = std::to_string(note.low) + ".." + std::to_string(note.high);
      int64_t value = 0;
      if (second.empty()) return "no number: the door reads 0 (" + range + ")";
      // A minus sign is not accepted, so "-5" is reported as not a number rather than as outside
      // the range.
      if (!CheckDecimal(second, value)) return second + " is not a number: the door reads 0 (" + range + ")";
      // The door goes on after such a line. The message does not say what it reads, because
      // ControlDecimal caps at the largest value the field holds and knows nothing of the note's
      // range: COMPORT 9 is reported here and still stored as 9.
      if (value < note.low || value > note.high) return second + " is outside " + range;
      return {};
    }
    case KeywordType::Port: {
      int64_t address = 0, interrupt = 0;
      // CheckHex lets eight digits through, so the 16-bit limit is tested apart: 12345 is valid
      // hexadecimal but is 74565, above 65535. The interrupt is looked at only once the address is
      // right, so a line gives one message at a time.
      if (!CheckHex(second, address) || address > 0xFFFF)
        return "the address " + (second.empty() ? std::string("is missing") : second + " is not hexadecimal 0..FFFF") +
               " (PORT2 2F8 3)";
      if (!CheckDecimal(third, interrupt) || interrupt > 255)
        return "the interrupt " + (third.empty() ? std::string("is missing") : third + " is not a number 0..255") +
               " (PORT2 2F8 3)";
      return {};
    }
  }
  return {};
}

}  // namespace

KeywordNote NoteForKeyword(const ControlKeyword& row) {
  // Starts from what the field can hold, with no meaning, so a keyword without a note still gets a
  // usable range.
  KeywordNote note{row.keyword, {}, 0, CheckFieldHigh(row.field)};
  for (const KeywordNote& written : kKeywordNotes) {
    if (written.keyword != row.keyword) continue;
    note.meaning = written.meaning;
    // A highest value of 0 means the note gives no range, and the field's own stays; a lowest
    // value written without a highest one would therefore have no effect.
    if (written.high != 0) {
      note.low = written.low;
      note.high = written.high;
    }
  }
  return note;
}

std::string KeywordRange(const ControlKeyword& row) {
  switch (row.type) {
    case KeywordType::Text: return "text, up to 80 characters";
    case KeywordType::Path: return "a file name or path";
    case KeywordType::DropType: return CheckDropTypeWords();
    case KeywordType::OnOff: return "ON or OFF";
    case KeywordType::Number: {
      // The same note CheckValue tests against, so the range shown and the range enforced cannot
      // differ.
      const KeywordNote note = NoteForKeyword(row);
      return std::to_string(note.low) + ".." + std::to_string(note.high);
    }
    case KeywordType::Port: return "hex address and interrupt (2F8 3)";
    case KeywordType::Set: return "none: the keyword alone";
  }
  return {};
}

// Problems come in the order of the lines, with a missing BBSTYPE last. ControlRefusal relies on
// this order: it shows the first problem that stops the door as the reason for the refusal.
std::vector<ControlProblem> CheckControlFile(std::string_view text) {
  std::vector<ControlProblem> problems;
  bool namesDropType = false;
  // Empty lines are kept in the list, so n + 1 is the line number an editor shows; text after a
  // Ctrl-Z is not looked at, as the door does not read it either.
  const std::vector<std::string> lines = SplitTextLines(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    // The same test as in ControlSplit: a semicolon in the first or second column makes a comment,
    // while one further along belongs to the value.
    if (line.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';')) continue;
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size() && words.size() < 3) {
      while (i < line.size() && CheckBlank(line[i])) ++i;
      size_t start = i;
      while (i < line.size() && !CheckBlank(line[i])) ++i;
      // Blanks at the end of a line leave i equal to start, and no empty word is added.
      if (i > start) words.push_back(line.substr(start, i - start));
    }
    if (words.empty()) continue;
    ControlProblem problem;
    problem.line = static_cast<int>(n + 1);
    problem.keyword = CheckUpperText(words[0]);
    // The first match is the keyword itself, since only blanks can stand before it and a word
    // never begins with one.
    const size_t afterKeyword = line.find(words[0]) + words[0].size();
    problem.value = CheckTrim(std::string_view(line).substr(afterKeyword));
    const ControlKeyword* row = FindControlKeyword(problem.keyword);
    if (!row) {
      // Keywords of the game's own are not in the door's table but are no mistake; ReadControlFile
      // hands such lines on in otherLines.
      if (std::find(kGameKeywords.begin(), kGameKeywords.end(), problem.keyword) != kGameKeywords.end()) continue;
      std::string_view nearest = CheckNearest(problem.keyword);
      problem.message = nearest.empty() ? "unknown keyword: the door ignores the line"
                                        : "unknown keyword (" + std::string(nearest) + "?): the door ignores the line";
      problems.push_back(std::move(problem));
      continue;
    }
    // Set even when the type is a wrong word: that line gets its own message below, and a second
    // one saying that BBSTYPE is missing would mislead.
    if (row->type == KeywordType::DropType) namesDropType = true;
    problem.message = CheckValue(*row, words, problem.value, problem.stopsDoor);
    if (!problem.message.empty()) problems.push_back(std::move(problem));
  }
  if (!namesDropType) {
    ControlProblem missing;
    missing.keyword = "BBSTYPE";
    missing.message = "no BBSTYPE line: the door stops (BBSTYPE LOCAL for a game at the sysop's keyboard)";
    missing.stopsDoor = true;
    problems.push_back(std::move(missing));
  }
  return problems;
}

std::string DescribeProblem(const ControlProblem& problem) {
  std::string what = problem.keyword;
  if (!problem.value.empty()) what += " " + problem.value;
  // Lines count from 1, so 0 marks a problem of the whole file, whose message already says
  // everything.
  if (problem.line == 0) return problem.message;
  return "line " + std::to_string(problem.line) + ": " + what + ": " + problem.message;
}

}  // namespace tesk
