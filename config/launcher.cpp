// The launchers: the game's command line as the board runs it.
//
// Tesk.bat is the DOS batch file a board starts the game through: four REM
// lines and the launcher line "THETESK.EXE /N<node> /P<path>" with up to
// three further switches kept from the sysop's own line.  The editor reads
// the node, the path and the kept switches back from the last line holding
// "THETESK.EXE", and keeps every other line the sysop added (a CD into the
// game directory, say) where it stood; an older line that would also start
// the game is dropped, so a save leaves exactly one.
//
// tesk.sh is the same command line for a board on a POSIX system: a shell
// script that changes into its own directory (the game directory, so a
// copied or moved game runs its own files) and replaces itself with the
// game.  Its words are quoted for the shell, so that nothing the sysop typed
// can run as a command; a batch parameter %1 becomes the shell's $1.  Both
// launchers write the same node: when the drop-file path follows a batch
// parameter, the node follows it too.
#include <algorithm>
#include <string>

#include "config/teskcfg.h"
#include "shared/controlfile.h"

namespace teskcfg {
namespace {

constexpr std::array<std::string_view, 4> kBatchRemarks{{
    "REM This line executes THE TESK .",
    "REM The /N swithch specifies the NODE NUMBER as entered in the CTL configuration.",
    "REM The /P swithch specifies the Path to drop file.",
    "REM For a list of other avaliable switches see the docs.",
}};

bool LauncherIsDigit(char c) { return c >= '0' && c <= '9'; }

char LauncherUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Whether a batch line would start the game: it names the program in any
// case (DOS reads commands without regard to case) and is no REM remark.
bool LauncherStartsGame(const std::string& line) {
  std::string upper(line);
  for (char& c : upper) c = LauncherUpper(c);
  if (upper.find(kLauncherProgram) == std::string::npos) return false;
  size_t first = upper.find_first_not_of(" \t@");
  return !(upper.compare(first, 3, "REM") == 0 &&
           (first + 3 == upper.size() || upper[first + 3] == ' ' || upper[first + 3] == '\t'));
}

// A node the game's /N switch takes as it stands: a decimal 1..255, or a
// batch parameter that the board fills in with its node number.
bool LauncherIsCommandLineNode(std::string_view node) {
  if (node.size() == 2 && node[0] == '%' && LauncherIsDigit(node[1])) return true;
  if (node.empty() || node.size() > 3 || !std::all_of(node.begin(), node.end(), LauncherIsDigit)) return false;
  int value = std::stoi(std::string(node));
  return value >= 1 && value <= 255;
}

// The switches of a launcher line.  Every "/" after the first character
// starts a token that runs to the next blank; a "/" inside a token starts a
// further token, except inside the path switch, whose value runs to the
// blank so that a POSIX path such as /srv/bbs/node1 stays whole.
std::vector<std::string> LauncherTokens(const std::string& line) {
  std::vector<std::string> tokens;
  size_t i = 1;
  while (i < line.size()) {
    if (line[i] != '/') {
      ++i;
      continue;
    }
    size_t end = i + 1;
    bool path = end < line.size() && line[end] == 'P';
    while (end < line.size() && line[end] != ' ' && (path || line[end] != '/')) ++end;
    tokens.push_back(line.substr(i, end - i));
    i = end;
  }
  return tokens;
}

std::string LauncherLine(const EditorValues& values) {
  return std::string(kLauncherProgram) + " /N" + LauncherNode(values) + " /P" + values.dropPath + " " +
         values.keptSwitches[0] + " " + values.keptSwitches[1] + " " + values.keptSwitches[2];
}

}  // namespace

void ReadBatchFile(std::string_view text, EditorValues& values) {
  std::vector<std::string> lines = tesk::SplitTextLines(text);
  values.node.clear();
  values.dropPath.clear();
  values.keptSwitches = {};
  values.batchBefore.clear();
  values.batchAfter.clear();

  // The launcher is the last line naming THETESK.EXE; a file that names the
  // program only in small letters has its last such line read instead.
  size_t launcher = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(kLauncherProgram) != std::string::npos) launcher = i;
  if (launcher == lines.size()) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (LauncherStartsGame(lines[i])) launcher = i;
  }

  // Every other line that would start the game goes: the saved file has
  // exactly one launcher line, the one tesk.sh holds too, so that the board
  // never starts the game twice (once on the wrong node).
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == launcher || LauncherStartsGame(lines[i])) continue;
    if (std::find(kBatchRemarks.begin(), kBatchRemarks.end(), lines[i]) != kBatchRemarks.end()) continue;
    (i < launcher ? values.batchBefore : values.batchAfter).push_back(lines[i]);
  }
  if (launcher == lines.size()) return;

  for (const std::string& token : LauncherTokens(lines[launcher])) {
    // Only upper-case N and P name the node and the path; /n1 is just
    // another switch.
    if (token.size() >= 2 && token[1] == 'N') {
      values.node = token.substr(2);
    } else if (token.size() >= 2 && token[1] == 'P') {
      values.dropPath = token.substr(2);
    } else {
      for (std::string& kept : values.keptSwitches) {
        if (kept.empty()) {
          kept = token;
          break;
        }
      }
    }
  }
}

std::string WriteBatchFile(const EditorValues& values) {
  std::string out;
  auto put = [&](std::string_view line) {
    out += line;
    out += "\r\n";
  };
  for (std::string_view remark : kBatchRemarks) put(remark);
  for (const std::string& line : values.batchBefore) put(line);
  put(LauncherLine(values));
  for (const std::string& line : values.batchAfter) put(line);
  return out;
}

std::string FirstBatchFile() { return std::string(kLauncherProgram) + " /N1 /PC:\\BBS\r\n"; }

std::string SavedNode(std::string_view node) {
  if (LauncherIsCommandLineNode(node)) return std::string(node);
  if (!node.empty() && node[0] >= '2' && node[0] <= '9') return std::string(node);
  return "1";
}

std::string LauncherNode(const EditorValues& values) {
  std::string node = SavedNode(values.node);
  if (node.size() == 2 && node[0] == '%') return node;
  // A path such as /srv/bbs/node%1 says the board runs one launcher for
  // every node and passes the node as %1: a fixed /N1 beside it would start
  // every node's caller as node 1 (the wrong DORINFO file, the wrong status
  // line), so the node follows the same parameter.
  const std::string& path = values.dropPath;
  for (size_t i = 0; i + 1 < path.size(); ++i)
    if (path[i] == '%' && path[i + 1] >= '1' && path[i + 1] <= '9') return path.substr(i, 2);
  return node;
}

std::string NodeFromEntry(std::string_view typed, std::string_view previous) {
  if (typed.empty()) {
    // Enter alone leaves a good node as it was: cutting node 25 to 2 would
    // hand that node's callers to another node's drop file.
    if (LauncherIsCommandLineNode(previous)) return std::string(previous);
    typed = previous;
  }
  if (!typed.empty() && typed[0] >= '2' && typed[0] <= '9') return std::string(1, typed[0]);
  return "1";
}

bool SafeOnCommandLine(std::string_view text) {
  return text.find_first_of(kUnsafeLauncherCharacters) == std::string_view::npos;
}

std::string ShellQuote(std::string_view word) {
  auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || LauncherIsDigit(c) ||
           std::string_view("_./:=+,@%-").find(c) != std::string_view::npos;
  };
  if (!word.empty() && std::all_of(word.begin(), word.end(), plain)) return std::string(word);
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// A word of the batch line for the shell: a batch parameter %0..%9 inside it
// (a node number, or a drop-file path such as /srv/bbs/node%1) becomes the
// script's own argument, everything else stays literal.
std::string ShellQuoteWithParameters(std::string_view word) {
  bool hasParameter = false;
  for (size_t i = 0; i + 1 < word.size(); ++i)
    if (word[i] == '%' && LauncherIsDigit(word[i + 1])) hasParameter = true;
  if (!hasParameter) return ShellQuote(word);
  std::string out = "\"";
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c == '%' && i + 1 < word.size() && LauncherIsDigit(word[i + 1])) {
      out += "${";
      out += word[++i];
      out += "}";
    } else {
      if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

std::string WriteShellLauncher(const EditorValues& values, const std::string& program) {
  std::string node = LauncherNode(values);
  // The board passes its node number as the script's first argument, as it
  // would to the batch file.
  std::string command = "exec \"$THETESK\" " + ShellQuoteWithParameters("/N" + node) + " " +
                        ShellQuoteWithParameters("/P" + values.dropPath);
  for (const std::string& kept : values.keptSwitches)
    if (!kept.empty()) command += " " + ShellQuoteWithParameters(kept);

  std::string out;
  out += "#!/bin/sh\n";
  out += "# Starts the game for one caller: the board runs this instead of Tesk.bat.\n";
  out += "# It plays the game of the directory it stands in, wherever that is copied or moved.\n";
  out += "# THETESK is the game program; change it when thetesk lives elsewhere (teskcfg keeps it).\n";
  out += "THETESK=" + program + "\n";
  out += "cd \"$(dirname -- \"$0\")\" || exit 1\n";
  out += command + "\n";
  return out;
}

std::optional<std::string> ReadShellProgram(std::string_view text) {
  for (const std::string& line : tesk::SplitTextLines(text)) {
    if (line.rfind("THETESK=", 0) == 0) return line.substr(8);
  }
  return std::nullopt;
}

}  // namespace teskcfg
