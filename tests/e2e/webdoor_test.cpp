// The front door's web page in Debian's Chromium, headless, driven by
// puppeteer-core (tests/e2e/browser/driver.js): a new player joins through
// the page, walks to the docks and quits, and at every step the page's
// rendered terminal shows what a telnet caller of a second front door
// with the same game sees, row for row; the title's box and block
// characters are the right glyphs in the right colours of the sixteen; a
// closed tab is a dropped carrier, and the visit saves.
#include "tests/e2e/gate_steps.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>

namespace {

using namespace e2e;
using namespace e2e::gates;
using testing::HasSubstr;
using testing::Not;

// The PC's sixteen colours as the page must draw them.
constexpr const char* kPalette[16] = {
    "rgb(0, 0, 0)",       "rgb(0, 0, 170)",     "rgb(0, 170, 0)",     "rgb(0, 170, 170)",
    "rgb(170, 0, 0)",     "rgb(170, 0, 170)",   "rgb(170, 85, 0)",    "rgb(170, 170, 170)",
    "rgb(85, 85, 85)",    "rgb(85, 85, 255)",   "rgb(85, 255, 85)",   "rgb(85, 255, 255)",
    "rgb(255, 85, 85)",   "rgb(255, 85, 255)",  "rgb(255, 255, 85)",  "rgb(255, 255, 255)"};

std::string JsonQuote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 32) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// The JSON strings of an answer after `key`: one for a string field, all of
// them for an array of strings.
std::vector<std::string> JsonStrings(const std::string& json, const std::string& key) {
  std::vector<std::string> out;
  size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return out;
  at += key.size() + 3;
  const bool array = at < json.size() && json[at] == '[';
  while (at < json.size()) {
    if (json[at] == ']' || (!array && !out.empty())) break;
    if (json[at] != '"') {
      ++at;
      continue;
    }
    std::string text;
    for (++at; at < json.size() && json[at] != '"'; ++at) {
      if (json[at] == '\\' && at + 1 < json.size()) {
        char e = json[++at];
        if (e == 'u') {
          unsigned code = static_cast<unsigned>(std::stoul(json.substr(at + 1, 4), nullptr, 16));
          at += 4;
          if (code < 0x80) text += static_cast<char>(code);
          else if (code < 0x800) text += {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 63))};
          else text += {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | ((code >> 6) & 63)),
                        static_cast<char>(0x80 | (code & 63))};
        } else {
          text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
      } else {
        text += json[at];
      }
    }
    ++at;
    out.push_back(text);
  }
  return out;
}

// One browser with one tab, run by the driver script.
class Browser {
 public:
  Browser() {
    int in[2], out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::execlp("node", "node", TESK_BROWSER_DRIVER, nullptr);
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~Browser() {
    ::close(to_);
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        ::close(from_);
        return;
      }
      ::usleep(50 * 1000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(from_);
  }
  // Sends one command; its answer (empty when none came in time).
  std::string Ask(const std::string& command, int timeoutMs = 30000) {
    const std::string line = command + "\n";
    if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string answer = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return answer;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd p{from_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
      char buf[65536];
      ssize_t n = ::read(from_, buf, sizeof buf);
      if (n <= 0) return "";
      buffer_.append(buf, static_cast<size_t>(n));
    }
  }
  testing::AssertionResult Do(const std::string& command) {
    std::string answer = Ask(command);
    if (answer.rfind("{\"ok\":true", 0) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << command << " -> " << answer;
  }
  testing::AssertionResult Open(const std::string& url) { return Do("{\"op\":\"open\",\"url\":" + JsonQuote(url) + "}"); }
  testing::AssertionResult WaitFor(const std::string& text) {
    return Do("{\"op\":\"wait\",\"text\":" + JsonQuote(text) + ",\"ms\":15000}");
  }
  // Keys as the caller presses them: "\r" is Enter, "\b" Backspace, "^" the
  // Up arrow; the rest typed as text.
  void Type(const std::string& keys) {
    std::string text;
    auto flush = [&] {
      if (!text.empty()) {
        EXPECT_TRUE(Do("{\"op\":\"type\",\"text\":" + JsonQuote(text) + "}"));
      }
      text.clear();
    };
    for (char c : keys) {
      const char* named = c == '\r' ? "Enter" : c == '\b' ? "Backspace" : c == '^' ? "ArrowUp" : nullptr;
      if (!named) {
        text += c;
        continue;
      }
      flush();
      EXPECT_TRUE(Do(std::string("{\"op\":\"press\",\"key\":\"") + named + "\"}"));
    }
    flush();
  }
  std::vector<std::string> Rows() { return JsonStrings(Ask("{\"op\":\"screen\"}"), "rows"); }
  std::string Text(const std::string& op) {
    auto all = JsonStrings(Ask("{\"op\":\"" + op + "\"}"), "text");
    return all.empty() ? "" : all[0];
  }
  struct Cell {
    std::string glyph, fg, bg;
  };
  Cell At(int row, int column) {
    std::string json = Ask("{\"op\":\"cell\",\"row\":" + std::to_string(row) + ",\"col\":" + std::to_string(column) + "}");
    auto one = [&](const char* key) {
      auto all = JsonStrings(json, key);
      return all.empty() ? std::string() : all[0];
    };
    return {one("glyph"), one("fg"), one("bg")};
  }
  testing::AssertionResult CloseTab() { return Do("{\"op\":\"close\"}"); }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string buffer_;
};

// The UTF-8 character at a 1-based column of a row.
std::string GlyphAt(const std::string& row, int column) {
  int at = 1;
  for (size_t i = 0; i < row.size();) {
    size_t length = 1;
    const auto b = static_cast<unsigned char>(row[i]);
    if (b >= 0xF0) length = 4;
    else if (b >= 0xE0) length = 3;
    else if (b >= 0xC0) length = 2;
    if (at == column) return row.substr(i, length);
    i += length;
    ++at;
  }
  return " ";
}

// The page's rows and the telnet caller's agree; the screens are given a
// moment to settle, both being drawn as their bytes arrive.
testing::AssertionResult SameScreen(Browser& page, Session& telnet) {
  std::vector<std::string> rows;
  for (int attempt = 0; attempt < 40; ++attempt) {
    rows = page.Rows();
    bool same = rows.size() == 25;
    for (int r = 1; same && r <= 25; ++r) same = rows[static_cast<size_t>(r - 1)] == telnet.Row(r);
    if (same) return testing::AssertionSuccess();
    (void)telnet.WaitFor("\x01", 50ms);   // reads what has come meanwhile
  }
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "the page and the telnet caller differ\n";
  for (int r = 1; r <= 25; ++r) {
    const std::string web = static_cast<size_t>(r) <= rows.size() ? rows[static_cast<size_t>(r - 1)] : "(none)";
    if (web != telnet.Row(r)) failure << "row " << r << "\n  page:   " << web << "\n  telnet: " << telnet.Row(r) << "\n";
  }
  return failure;
}

// A new game: no player yet, the shipped title, the tests' intro, and
// today's news begun.
std::vector<File> NewGame() {
  std::vector<File> files = RosterFiles(BlankRoster());
  files.push_back(TestIntro());
  files.push_back(File{"Tnews.txt", DosText({kToday, "1", "`$SUNNY", "`@."})});
  return files;
}

struct Step {
  const char* shows;
  const char* keys;
};

// The new player's way from the name question to the docks.
constexpr Step kJoinSteps[] = {
    {"Your first and last name:", "Wanda Walkx\ber\r"},
    {"Make your choice", "^E"},   // the Up arrow is no key of the title's
    {"TEST INTRO", " "},
    {"Do you care to join?", "Y"},
    {"By what Name do you wish to be known?", "Wanda\r"},
    {"You wish to be known as", "Y"},
    {"What FLAG do you wish to sail under?", "1"},
    {"What is your gender?", "2"},
    {"You wish to be a Female?", "Y"},
    {"has gone adventuring today", " "},
    {"hard wood of the docks", " "},
};

TEST(WebDoor, ABrowserJoinsWalksAndQuitsSeeingWhatATelnetCallerSees) {
  Session web = StartGateDoor({"WEBPORT 0", "BBSNAME Harbour Light"}, NewGame());
  ASSERT_TRUE(web.WaitFor("web door listening on http://127.0.0.1:"));
  Session tel = StartGateDoor({"BBSNAME Harbour Light"}, NewGame());
  Browser page;
  ASSERT_TRUE(page.Open("http://127.0.0.1:" + PortAfter(web, "web door listening on http://127.0.0.1:") + "/"));
  Session telnet = Telnet(PortAfter(tel, "front door listening on 127.0.0.1:"));
  EXPECT_THAT(page.Text("header"), HasSubstr("Harbour Light \xe2\x80\x94 Gullwrack."));
  EXPECT_THAT(page.Text("header"), HasSubstr("To leave, quit the game"));

  for (const Step& step : kJoinSteps) {
    SCOPED_TRACE(step.shows);
    ASSERT_TRUE(page.WaitFor(step.shows));
    ASSERT_TRUE(telnet.WaitFor(step.shows));
    ASSERT_TRUE(SameScreen(page, telnet));
    if (std::string_view(step.shows) == "Make your choice") {
      // The title's art: block and box characters, cell by cell, in the
      // colours the telnet caller's CP437 terminal shows.
      std::vector<std::pair<int, int>> cells = {{1, 1}, telnet.Find("\xe2\x95\x94"), telnet.Find("\xe2\x95\x90"),
                                                telnet.Find("\xe2\x95\x9d"), telnet.Find("(E)nter"),
                                                telnet.Find("\xe2\x89\x88"), telnet.Find("\xe2\x96\x91")};
      cells.push_back({cells[4].first, cells[4].second + 1});
      for (auto [row, column] : cells) {
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
        ASSERT_GT(row, 0);
        Browser::Cell cell = page.At(row, column);
        EXPECT_EQ(cell.glyph, GlyphAt(telnet.Row(row), column));
        ASSERT_GE(telnet.Colour(row, column), 0);
        EXPECT_EQ(cell.fg, kPalette[telnet.Colour(row, column)]);
        EXPECT_EQ(cell.bg, kPalette[telnet.Background(row, column)]);
      }
      EXPECT_EQ(page.At(1, 1).glyph, "\xe2\x96\x84") << "the title opens with a row of lower half blocks";
    }
    page.Type(step.keys);
    telnet.Type(std::string(step.keys) == "Wanda Walkx\ber\r" ? "Wanda Walkx\x7f" "er\r"
                : std::string(step.keys) == "^E"             ? "\x1b[AE"
                                                             : step.keys);
  }
  for (const Step& step : {Step{"Gullwrack: WAREHOUSE AND DOCKS AREA", "R"}, Step{"(Q)uit exploring for the day", "Q"},
                           Step{"Are you sure you want to quit for now?", "Y"}}) {
    SCOPED_TRACE(step.shows);
    ASSERT_TRUE(page.WaitFor(step.shows));
    ASSERT_TRUE(telnet.WaitFor(step.shows));
    ASSERT_TRUE(SameScreen(page, telnet));
    page.Type(step.keys);
    telnet.Type(step.keys);
  }
  ASSERT_TRUE(page.WaitFor("RETURNING YOU TO THE BBS"));
  ASSERT_TRUE(web.WaitFor("node 1: free again (status 0)"));
  EXPECT_THAT(web.Screen(), HasSubstr("node 1: web call from 127.0.0.1 port "));
  for (int i = 0; i < 50 && page.Text("state").find("ended") == std::string::npos; ++i) ::usleep(100 * 1000);
  EXPECT_THAT(page.Text("state"), HasSubstr("The call has ended."));

  web.Signal(SIGTERM);
  EXPECT_EQ(web.Exit(), 0);
  PlayerRoster r = visit::SavedRoster(web);
  EXPECT_EQ(CountPlayers(r), 1);
  EXPECT_EQ(GetName(r, 1, NameField::FirstName), "Wanda");
  EXPECT_EQ(GetName(r, 1, NameField::LastName), "Walker");
  EXPECT_THAT(web.File("DOOR.LOG").value_or(""), HasSubstr("  node 1  Wanda Walker  end  normal\r\n"));
  EXPECT_FALSE(web.File("ERROR.LOG"));
  telnet.CloseInput();
  telnet.Exit();
  tel.Signal(SIGTERM);
  EXPECT_EQ(tel.Exit(), 0);
}

TEST(WebDoor, ClosingTheTabIsAHangUpAndTheVisitSaves) {
  Session web = StartGateDoor({"WEBPORT 0"}, NewGame());
  ASSERT_TRUE(web.WaitFor("web door listening on http://127.0.0.1:"));
  {
    Browser page;
    ASSERT_TRUE(page.Open("http://127.0.0.1:" + PortAfter(web, "web door listening on http://127.0.0.1:") + "/"));
    for (const Step& step : kJoinSteps) {
      SCOPED_TRACE(step.shows);
      ASSERT_TRUE(page.WaitFor(step.shows));
      page.Type(step.keys);
    }
    ASSERT_TRUE(page.WaitFor("Gullwrack: WAREHOUSE AND DOCKS AREA"));
    ASSERT_TRUE(page.CloseTab());
  }
  ASSERT_TRUE(web.WaitFor("node 1: free again (status 0)"));
  const std::string log = web.File("DOOR.LOG").value_or("");
  EXPECT_THAT(log, HasSubstr("  node 1  Wanda Walker  end  carrier lost\r\n"));
  PlayerRoster r = visit::SavedRoster(web);
  ASSERT_EQ(CountPlayers(r), 1);
  EXPECT_EQ(GetName(r, 1, NameField::FirstName), "Wanda");
  web.Signal(SIGTERM);
  EXPECT_EQ(web.Exit(), 0);
  EXPECT_FALSE(web.File("ERROR.LOG"));
}

// Behind the sysop's reverse proxy every WebSocket comes from the proxy's
// address: with WEBPROXY naming it, the caller is the address the proxy
// added to X-Forwarded-For, and the front door's limits count him by it; a
// WebSocket from the proxy without one is refused.  Without WEBPROXY the
// header is anyone's to send and counts for nothing.
Session ProxiedCall(const std::string& port, const std::string& forwarded) {
  std::vector<std::string> args = {"node", TESK_WS_CLIENT, "ws://127.0.0.1:" + port + "/visit"};
  if (!forwarded.empty()) args.push_back(forwarded);
  return Session::Start({.control = std::nullopt,
                         .dropFile = std::nullopt,
                         .screens = false,
                         .args = args,
                         .charset = Charset::Utf8,
                         .program = "/usr/bin/env"});
}

TEST(WebDoor, BehindAProxyTheForwardedAddressIsTheCallersAndItsLimitsCountIt) {
  Session door = StartGateDoor({"WEBPORT 0", "WEBPROXY 127.0.0.1", "LISTENPERADDRESS 1"}, NewGame());
  ASSERT_TRUE(door.WaitFor("web door listening on http://127.0.0.1:"));
  const std::string port = PortAfter(door, "web door listening on http://127.0.0.1:");
  Session first = ProxiedCall(port, "10.1.1.1, 192.0.2.7");
  ASSERT_TRUE(first.WaitFor("Your first and last name:"));
  ASSERT_TRUE(door.WaitFor("node 1: web call from 192.0.2.7 port "));
  Session again = ProxiedCall(port, "192.0.2.7");
  ASSERT_TRUE(door.WaitFor("refused a call from 192.0.2.7"));
  EXPECT_EQ(again.Exit(), 0);
  EXPECT_THAT(again.Screen(), Not(HasSubstr("first and last name")));
  Session other = ProxiedCall(port, "192.0.2.8");
  ASSERT_TRUE(other.WaitFor("Your first and last name:"));
  ASSERT_TRUE(door.WaitFor("web call from 192.0.2.8 port "));
  Session bare = ProxiedCall(port, "");
  EXPECT_EQ(bare.Exit(), 1) << "no X-Forwarded-For from the proxy: refused";
  first.CloseInput();
  first.Exit();
  other.CloseInput();
  other.Exit();
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_THAT(door.Screen(), Not(HasSubstr("from 127.0.0.1")));

  Session direct = StartGateDoor({"WEBPORT 0"}, NewGame());
  ASSERT_TRUE(direct.WaitFor("web door listening on http://127.0.0.1:"));
  Session forged = ProxiedCall(PortAfter(direct, "web door listening on http://127.0.0.1:"), "192.0.2.9");
  ASSERT_TRUE(forged.WaitFor("Your first and last name:"));
  ASSERT_TRUE(direct.WaitFor("node 1: web call from 127.0.0.1 port "));
  forged.CloseInput();
  forged.Exit();
  direct.Signal(SIGTERM);
  EXPECT_EQ(direct.Exit(), 0);
}

}  // namespace
