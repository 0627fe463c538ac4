// The end-to-end harness: the real door, as a caller and a BBS see it.
//
// A test describes a scenario (the control file, the drop file, any other
// files of the game directory, the switches, and the line the board hands
// over), and the harness starts the real program in a fresh temporary game
// directory, types keys into its line, and feeds every byte it writes to the
// caller into an emulated 80x25 terminal (libvterm).  The test then reads the
// screen as a caller would: the text of a row, the PC colour 0..15 of a cell,
// the files left behind, and the exit status.
//
//   using namespace e2e;
//   Session s = Session::Start({});          // a BBS starting the native door:
//                                            // BBSTYPE DOORSYS, DOOR.SYS in /P,
//                                            // stdin and stdout on pipes
//   ASSERT_TRUE(s.WaitFor("(Q)uit"));        // polls; fails with the screen
//   s.Type("Q");
//   EXPECT_EQ(s.Exit(), 0);                  // waits for the end
//   EXPECT_THAT(s.Screen(), HasSubstr("Normal Termination"));
//   EXPECT_EQ(s.Colour(1, 8), 9);            // row 1, column 8: medium blue
//   EXPECT_FALSE(s.File("ERROR.LOG"));       // files in the game directory
//
// Scenario's defaults give that native-door start; each field is changed by
// a designated initialiser:
//
//   Session::Start({.control = DosText({"BBSTYPE DOOR32"}),
//                   .dropFile = File{"door32.sys", Door32Sys()},
//                   .line = Line::Socket});
//
// Placeholders in `args`, in the control file and in the drop file are
// replaced before the program starts: {dir} by the game directory, {drop} by
// the drop-file directory (a folder beside it), {socket} by the number of
// the caller's socket as the child inherits it (Line::Socket only).
//
// The lines:
//   Pipes   standard input and output are pipes (a BBS's redirection);
//           standard error goes to a file (Stderr()).
//   Socket  a socketpair; the child inherits its end under the number named
//           in DOOR32.SYS, standard input is /dev/null and standard output a
//           file (the BBS's own log, Stdout()).  The harness speaks the
//           telnet side: IAC sequences are taken out of what the door sends
//           (TelnetCommands() keeps them), and a typed 0xFF is doubled.
//           Scenario::boardSide puts standard output on a pipe instead, or
//           standard input and output on a pty (a board that runs its doors
//           on a pty and leaves the socket open too); the harness drains
//           either into Stdout().
//   Pty     a pseudo-terminal of 80x25 in cooked mode, the controlling
//           terminal of the child's new session, on standard input, output
//           and error; CloseInput() hangs it up.
//
// The child's environment is the test's own plus TESK_SEED (a fixed seed),
// TESK_TODAY (TestDate()), TESK_FAST_EXIT (the kit skips its pauses before
// ending), LC_ALL=C and TERM=ansi; Scenario::env adds to or overrides those.  What the terminal
// answers (a cursor-position report, say) goes back to the door as a real
// terminal's answer would.
//
// Waiting never sleeps for a fixed time: WaitFor, WaitForKeyWait and Exit
// poll the line and the process until the text shows, the program waits
// for a key, the program ends, or the time-out runs out.  Rows and columns are 1-based, as the kit's MoveCursor counts them.
//
// Set E2E_KEEP=1 to keep the temporary directories for a look afterwards.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

// ---------------------------------------------------------------- files.cpp

struct File {
  std::string name;
  std::string bytes;
};

// Lines joined as a DOS text file: each ended by CR LF.
std::string DosText(std::initializer_list<std::string_view> lines);
// A file under tests/fixtures ("dropfiles/doorsys/DOOR.SYS"), whole.
std::string Fixture(std::string_view relative);
// A file of the source tree ("assets/Enter.tsk"), whole.
std::string SourceFile(std::string_view relative);
// A DOOR32.SYS for a telnet caller (comm type 2) on the harness's socket,
// node 3, ANSI, 45 minutes left.
std::string Door32Sys(std::string_view realName = "Laura Kim", int commType = 2,
                      std::string_view handle = "{socket}");
// The date (MMDDYYYY) `daysBack` days before the moment this test program
// took as now, fixed at its first use.  Every session's door gets day 0 as
// TESK_TODAY unless the scenario sets its own, so a test that runs across
// midnight still sees one day, the same in its files and in the door.
std::string TestDate(int daysBack = 0);
// The program the build made: build-dir/thetesk, build-dir/minibbs.
std::string DoorProgram();
std::string MiniBbsProgram();

// ---------------------------------------------------------------- screen.cpp

enum class Charset { Cp437, Utf8 };

// The CP437 character for a byte, as a Unicode code point.  Bytes below 32
// and 127 are the terminal's controls and stay as they are.
char32_t Cp437ToUnicode(unsigned char byte);

// An emulated terminal: bytes in, rows and colours out.  Session owns one;
// a unit test can feed one directly (a MemoryLine's output, say).
class Screen {
 public:
  explicit Screen(Charset charset = Charset::Cp437, int rows = 25, int columns = 80);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void Feed(std::string_view bytes);
  // What the terminal would answer (reports it was asked for); taken once.
  std::string TakeReplies();

  // Every row, blanks at the end of a row cut, joined by '\n'.
  std::string Text() const;
  // One row as UTF-8, blanks at its end cut.
  std::string Row(int row) const;
  // The PC colour 0..15 of a cell's foreground and background; -1 for a
  // colour outside the sixteen (256-colour or RGB) or a cell off the screen.
  int Colour(int row, int column) const;
  int Background(int row, int column) const;
  // 1-based column and row of the cursor.
  std::pair<int, int> Cursor() const;
  // Row and column (1-based) where `text` first starts, or {0, 0}.
  std::pair<int, int> Find(std::string_view text) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  struct Vt;
  std::unique_ptr<Vt> vt_;
  Charset charset_;
  int rows_;
  int columns_;
};

// ---------------------------------------------------------------- session.cpp

enum class Line { Pipes, Socket, Pty };

// Line::Socket: what the door's standard input and output are (the board's
// side of the door beside the caller's socket).
enum class BoardSide { Log, Pipe, Pty };

struct Scenario {
  // THETESK.CTL's text; nullopt: no control file at all.
  std::optional<std::string> control = DosText({"BBSTYPE DOORSYS"});
  std::string controlName = "THETESK.CTL";
  // The board's drop file, written into the drop-file directory.
  std::optional<File> dropFile = File{"DOOR.SYS", Fixture("dropfiles/doorsys/DOOR.SYS")};
  // More files of the game directory (screen files, player files...).
  std::vector<File> files;
  // Copy the default screen files (assets/*.tsk) into the game directory
  // before `files` are written (so a test's own Enter.tsk wins).
  bool screens = true;
  // The switches, as a board's launcher passes them.
  std::vector<std::string> args = {"/N3", "/P{drop}"};
  Line line = Line::Pipes;
  BoardSide boardSide = BoardSide::Log;
  // How the caller's terminal decodes what it receives.
  Charset charset = Charset::Cp437;
  // Added to, or overriding, the child's environment.
  std::vector<std::pair<std::string, std::string>> env;
  // The program to start (the door, unless the harness is testing itself).
  std::string program = DoorProgram();
  // How long WaitFor waits when no time-out is given.
  Duration wait = 10s;
};

class Session {
 public:
  // Prepares the directories and files, starts the program.  A failure to
  // prepare or start is a test failure (and a Session that has ended).
  static Session Start(Scenario scenario);
  Session(Session&&) noexcept;
  Session& operator=(Session&&) noexcept;
  ~Session();

  // Waits until `text` shows somewhere on the screen (within one row).
  // Fails, with the screen in the message, when the time-out runs out or
  // the program ends first.
  [[nodiscard]] testing::AssertionResult WaitFor(std::string_view text);
  [[nodiscard]] testing::AssertionResult WaitFor(std::string_view text, Duration timeout);
  // Waits until the program has taken every key typed so far and sleeps
  // waiting for the next one, with all it wrote read: the screen is then
  // whole, whatever the machine's load.  A driver that decides its next key
  // from the screen waits here first, never for a fixed time.  (From /proc:
  // the program sleeps in poll(), the door's key wait; where /proc cannot
  // tell, a quiet line of 200 ms stands in.)  Fails, with the screen, when
  // the time-out runs out or the program ends first.
  [[nodiscard]] testing::AssertionResult WaitForKeyWait();
  [[nodiscard]] testing::AssertionResult WaitForKeyWait(Duration timeout);
  // Keys as the caller types them; "\r" is Enter.  Output is read meanwhile,
  // so a long script never blocks on a full pipe.
  void Type(std::string_view keys);
  // End of input: closes the pipe, shuts the socket's sending side, or hangs
  // up the pty (the carrier drops).
  void CloseInput();
  // Bytes that go on the line exactly as given: telnet commands of the
  // caller's client (Line::Socket), where Type would double each 0xFF.
  void SendRaw(std::string_view bytes);
  // Sends a signal to the program (SIGHUP from a board, say).
  void Signal(int signal);
  // Waits for the program to end and reads the rest of its output.  Gives
  // its exit code 0..255, or minus the signal that ended it.  A program
  // still running after the time-out is killed: a failure, and -SIGKILL.
  int Exit(Duration timeout = 20s);
  bool Ended() const;

  std::string Screen() const { return screen_->Text(); }
  std::string Row(int row) const { return screen_->Row(row); }
  int Colour(int row, int column) const { return screen_->Colour(row, column); }
  int Background(int row, int column) const { return screen_->Background(row, column); }
  std::pair<int, int> Cursor() const { return screen_->Cursor(); }
  // Row and column (1-based) where `text` first starts, or {0, 0}.
  std::pair<int, int> Find(std::string_view text) const { return screen_->Find(text); }
  // Every byte the caller received so far (telnet commands taken out).
  const std::string& Output() const { return output_; }
  // The telnet commands the door sent, as raw IAC sequences (Line::Socket).
  const std::string& TelnetCommands() const { return telnet_; }
  // What went to standard output when it is not the caller's line
  // (Line::Socket; all of it once Exit returned), and to standard error
  // (Pipes and Socket).
  std::string Stdout() const;
  std::string Stderr() const;

  // A file of the game directory, its name matched without regard to case;
  // nullopt when there is none.
  std::optional<std::string> File(std::string_view name) const;
  // The names in the game directory, sorted.
  std::vector<std::string> Files() const;
  const std::string& Dir() const { return gameDir_; }
  // The program's process id while it runs (what /proc shows of it).
  pid_t Pid() const { return pid_; }
  const std::string& DropDir() const { return dropDir_; }

 private:
  Session() = default;
  void Pump(int timeoutMs);
  void ReadOutput();
  void ReadBoard();
  void Digest();
  void Send(std::string_view bytes);
  void Reap(bool wait);
  void Release();
  bool KeysTaken() const;

  std::unique_ptr<e2e::Screen> screen_;
  std::string root_, gameDir_, dropDir_;
  pid_t pid_ = -1;
  int pidFd_ = -1;
  int inFd_ = -1;     // where keys go
  int outFd_ = -1;    // where the caller's bytes come from
  bool outEnded_ = false;
  int boardFd_ = -1;  // the board's side of the door's standard output (BoardSide Pipe, Pty)
  std::string board_;
  bool socket_ = false;
  int status_ = 0;
  bool reaped_ = false;
  Duration wait_ = 10s;
  std::string output_;
  std::string unread_;
  std::string telnet_;
  int telnetState_ = 0;   // 0 data, 1 after IAC, 2 option byte, 3 in SB, 4 IAC in SB
};

}  // namespace e2e
