// The door kit: everything between the game and the caller.
//
// The kit reads the control file and the command-line switches, finds and
// reads the board's drop file, opens the caller's line (an inherited telnet
// socket, the BBS's stdio or pty, a serial device the sysop names, or the
// sysop's own terminal in local mode), and offers the game a small set of
// screen and keyboard operations: clear, write, colour, cursor, screen files,
// single keys, an edited line and a number.  It watches the carrier, the
// caller's time and inactivity, and ends the visit by throwing `VisitEnded`
// when any of them runs out, so that the game's entry runs its end-of-visit
// routine exactly once.
//
// Sections of this header, by file:
//   dropfiles.cpp    CallerInfo and the drop-file readers
//   cp437.cpp        code page 437 to and from UTF-8
//   telnet.cpp       the telnet codec: negotiation, IAC stripping, escaping
//   line.cpp         Line and its backends (stdio, telnet socket, serial),
//                    raw terminal mode, the ending signals
//   door.cpp         Door: output, input, watches, status line
//   names.cpp        ResolveFileName, OpenFileNamed, ReadFileNamed
//   frontdoor.cpp    the front door: telnet and RLogin callers without a board
//   frontgate.cpp    the front door's limits, nodes and passwords, for every way in
//   gatecall.cpp     its SSH and web doors: teskgate and its hand-over
//   init.cpp         DoorInit, OpenLocalConsole
//
// Environment variables read by the kit are for tests only (a caller cannot
// set the door's environment): TESK_IDLE_SECONDS (the inactivity limit),
// TESK_MINUTE_SECONDS (the length of a minute of the caller's time) and
// TESK_FAST_EXIT (skip the pauses before the kit's own start-up errors).
#pragma once

#include <array>
#include <deque>
#include <map>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/controlfile.h"
#include "doorkit/dropfiles.h"

#include <sys/socket.h>

struct termios;   // <termios.h>, kept out of the header

namespace doorkit {

// DropType, DoorSettings and the control-file reader live in shared/, where
// teskcfg finds them too.
using tesk::DoorSettings;
using tesk::DropType;
using tesk::PortSetting;
using tesk::SerialDriver;

// ---------------------------------------------------------------- dropfiles.cpp

// What the board told us about the caller and the line.
struct CallerInfo {
  std::string firstName;        // at most 30 characters, case kept
  std::string lastName;         // at most 30 characters, inner blanks kept
  std::string alias;
  bool local = true;
  bool ansi = true;
  int minutesLeft = 999;
  int node = 0;                 // 0: the file does not say
  int comPort = 0;              // 0: none or local
  int commType = 0;             // DOOR32.SYS: 0 local, 1 serial, 2 telnet
  long socketHandle = -1;       // DOOR32.SYS line 2 for comm type 2
  int security = 0;
  int screenLength = 24;
  std::string bbsName;          // empty when the file does not carry it
  std::string sysopName;
};

// ---------------------------------------------------------------- exit

// The one way a visit unwinds to the program's entry.  `exitCode` is the code
// the exit log reads (0 normal, 1 carrier lost, 2 time limit, 3 inactivity,
// 4 no DORINFO1.DEF, 9 no DOOR.SYS, ...); `errorNumber` is set for a run-time
// error (a DOS or I/O error number such as 2 or 100), which is what the log
// calls an error address.
class VisitEnded : public std::exception {
 public:
  explicit VisitEnded(int exitCode) : exitCode_(exitCode) {}
  static VisitEnded RuntimeError(int errorNumber, std::string where = {}) {
    VisitEnded e(errorNumber);
    e.errorNumber_ = errorNumber;
    e.where_ = std::move(where);
    return e;
  }
  int exitCode() const { return exitCode_; }
  // What the process hands back to the BBS: 0 only for a visit that really
  // ended well, so that a board never records a failed door as a success.
  // By default a run-time error gives 1 and a non-zero exit code itself.
  int processStatus() const {
    if (processStatus_) return *processStatus_;
    if (isRuntimeError()) return 1;
    return exitCode_;
  }
  VisitEnded& withProcessStatus(int status) {
    processStatus_ = status;
    return *this;
  }
  bool isRuntimeError() const { return errorNumber_.has_value(); }
  int errorNumber() const { return errorNumber_.value_or(0); }
  const std::string& where() const { return where_; }
  const char* what() const noexcept override { return "visit ended"; }

 private:
  int exitCode_;
  std::optional<int> errorNumber_;
  std::optional<int> processStatus_;
  std::string where_;
};

// ---------------------------------------------------------------- cp437.cpp

// The Unicode character of each CP437 byte.  Bytes below 32 are control
// characters on the wire and map to themselves; 127 is the house glyph.
uint32_t Cp437ToUnicode(unsigned char byte);
// The CP437 byte of a Unicode character, or nothing when the code page has
// no such character.
std::optional<unsigned char> UnicodeToCp437(uint32_t codePoint);
// A whole text, CP437 to UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

// Turns typed UTF-8 back into CP437 one byte at a time: Feed gives the CP437
// byte once a character is complete, -1 while it is not, and "." for a
// character the code page does not have or a broken sequence.
struct Utf8Reader {
  uint32_t codePoint = 0;
  int needed = 0;
};
int Utf8FeedByte(Utf8Reader& reader, unsigned char byte);
std::string Utf8ToCp437(std::string_view utf8);

// ---------------------------------------------------------------- telnet.cpp

// The state of the telnet conversation on the caller's socket.  We offer to
// echo and to suppress go-ahead, accept binary transmission when asked, take
// the caller's window size (NAWS) where the front door asked for it, and
// refuse every other option; an answer is sent only when an option really
// changes, so two sides can never loop on each other.
struct TelnetState {
  enum class Mode : uint8_t { Data, Command, Option, Sub, SubCommand };
  Mode mode = Mode::Data;
  unsigned char verb = 0;       // WILL, WONT, DO or DONT while reading its option
  bool afterCr = false;         // a CR came: a LF or NUL right after it is the same Enter
  std::array<bool, 256> ours{};     // options we perform
  std::array<bool, 256> theirs{};   // options the other side performs
  bool windowSize = false;      // NAWS is welcome (the front door asks for it)
  std::string sub;              // the subnegotiation being read, at most kTelnetSubBytes
  int width = 0;                // the caller's window, once it sent its size (NAWS)
  int height = 0;
};
inline constexpr size_t kTelnetSubBytes = 64;

// What we say first: WILL ECHO, WILL SUPPRESS-GO-AHEAD.
std::string TelnetOffer(TelnetState& state);
// What the front door says first, to a client that has negotiated nothing
// yet: the offer above, WILL and DO BINARY (CP437 is 8-bit), DO
// SUPPRESS-GO-AHEAD, and DO NAWS (the window size).
std::string TelnetFrontDoorOffer(TelnetState& state);
// Takes bytes from the wire: the caller's data bytes are appended to `data`
// (commands and subnegotiations stripped, a doubled 0xFF made single, CR LF
// and CR NUL made a single CR), the answers to negotiation to `replies`.
// Sequences may be split anywhere across calls.
void TelnetDecode(TelnetState& state, std::string_view wire, std::string& data,
                  std::string& replies);
// Bytes for the wire: every 0xFF doubled.
std::string TelnetEscape(std::string_view bytes);

// ---------------------------------------------------------------- line.cpp

// One byte stream to the caller.  Writes are raw bytes as they go on the wire
// (the telnet backend does its own escaping); reads return one byte.
class Line {
 public:
  virtual ~Line() = default;
  // Queue bytes; they go out at Flush.
  virtual void Write(std::string_view bytes) = 0;
  // Send everything queued in as few writes as possible.  A failed write is a
  // dropped carrier: it throws VisitEnded.
  virtual void Flush() = 0;
  // Wait up to `timeoutMs` (negative: forever) for one byte.  Returns the
  // byte 0..255, or -1 on time-out.  End of input, EIO and the like throw
  // VisitEnded (carrier lost).
  virtual int ReadByte(int timeoutMs) = 0;
  // True while the line is connected (the serial backend asks the modem).
  virtual bool Carrier() { return true; }
  // The descriptor a wait on several inputs can poll, or -1 (a line in
  // memory), and whether a byte is already waiting inside the line.
  virtual int PollFd() const { return -1; }
  virtual bool HasPending() const { return false; }
  // Restores whatever the line changed (a terminal's mode); the line is not
  // used afterwards.
  virtual void Close() {}
};

// The ending for a caller who has gone (end of input, EIO, a write error, a
// hang-up or termination signal).  The exit log treats it as a normal end,
// and the process reports success to the board: the door did its job.
VisitEnded CarrierLost();
bool IsCarrierLost(const VisitEnded& e);

// A terminal in raw mode for as long as this lives: no echo, no line
// editing, no signals from keys, no input translation; output processing is
// left as it was.  Does nothing when `fd` is not a terminal.
class RawTerminal {
 public:
  explicit RawTerminal(int fd);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;
  void Restore();
  bool active() const { return active_; }

 private:
  int fd_;
  bool active_ = false;
  std::unique_ptr<::termios> saved_;
};

// Output never blocks a visit for ever: a flush that has not gone out
// within `stallMs` is a dropped carrier (0: a minute without a byte taken,
// for a board's line).  A socket is written without waiting in the kernel;
// a blocking pipe or terminal only as much as it says it takes.

// Standard input and output (pipes, a pty, the sysop's terminal); a
// terminal on `inFd` is put into raw mode until Close.
std::unique_ptr<Line> OpenStdioLine(int inFd, int outFd, int stallMs = 0);
// A connected telnet socket; the offer goes out at once.
std::unique_ptr<Line> OpenTelnetLine(int socketFd, int stallMs = 0);
// A connected socket that carries 8-bit bytes as they are (an RLogin
// caller): no telnet, only a CR LF or CR NUL read as one Enter.
std::unique_ptr<Line> OpenPlainSocketLine(int socketFd, int stallMs = 0);
// A serial device through termios, at `baud` when not 0; carrier from the
// modem's DCD where the device reports it.  Nothing when it cannot be opened
// (errno tells why).
std::unique_ptr<Line> OpenSerialLine(const std::string& device, uint32_t baud);
// True when `fd` is an open socket.
bool IsOpenSocket(long fd);

// SIGHUP, SIGTERM and SIGINT only set a flag and wake the waits through a
// pipe; the waits turn that into CarrierLost.  SIGPIPE is ignored, so that a
// write to a closed line fails with an error we see instead of killing us.
void WatchEndSignals();
int EndSignalFd();          // readable once an ending signal came; -1 before WatchEndSignals
bool EndSignalRaised();
// In a process just forked from one that watches: a pipe and a flag of its
// own, so that an ending signal to one of them ends only that one.
void RenewEndSignals();

// A line in memory, for tests: scripted input, captured output.  When the
// script runs out, a read behaves as a dropped carrier.
class MemoryLine : public Line {
 public:
  explicit MemoryLine(std::string input = {}) : input_(std::move(input)) {}
  void Write(std::string_view bytes) override { pending_.append(bytes); }
  void Flush() override {
    if (!pending_.empty()) ++flushes_;
    output_ += pending_;
    pending_.clear();
  }
  int ReadByte(int) override;
  void Type(std::string_view keys) { input_.append(keys); }
  const std::string& output() const { return output_; }
  void ClearOutput() { output_.clear(); }
  int flushes() const { return flushes_; }

 private:
  std::string input_;
  size_t pos_ = 0;
  std::string pending_;
  std::string output_;
  int flushes_ = 0;
};

// ---------------------------------------------------------------- door.cpp

// The sysop's side of a door: the local screen and keyboard, where they are
// not the caller's line itself.
struct LocalSide {
  int screenFd = -1;          // the sysop's terminal, or -1: none
  bool screenIsLine = false;  // local mode: the caller's line is that terminal
  bool utf8 = false;          // the screen wants UTF-8 rather than CP437
  int keyboardFd = -1;        // a keyboard beside the line, or -1
  std::unique_ptr<RawTerminal> keyboardMode;   // restored at Close
  bool sysopConsole = false;  // teskcfg: no time limit and no inactivity watch
};

// The screen and keyboard the game talks to.  Every operation shows on the
// caller's terminal and, where one exists, on the sysop's local screen.
class Door {
 public:
  // A door over a given line, for tests and for the local console.
  Door(std::unique_ptr<Line> line, DoorSettings settings, CallerInfo caller);
  Door(std::unique_ptr<Line> line, DoorSettings settings, CallerInfo caller, LocalSide local);
  ~Door();
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  const DoorSettings& settings() const;
  const CallerInfo& caller() const;
  bool colour() const;   // ANSI colour allowed on the caller's side

  // Output.  Texts are CP437 bytes.
  void ClearScreen();
  void WriteText(std::string_view text);
  void WriteLine(std::string_view text);
  void SetColour(int colour);       // 0..15; the current colour costs nothing
  void SetBackground(int colour);   // 0..7
  void MoveCursor(int column, int row);
  // Shows a screen file from the game directory as it stands (its ANSI art
  // kept); a missing file shows "File <name> missing - please inform sysop".
  void ShowScreenFile(const std::string& name);
  // Bytes that go out as they are: no control-character filtering.  For the
  // kit's own sequences and screen files only.
  void WriteRaw(std::string_view bytes);
  void Flush();
  int currentColour() const;

  // Input.  Every wait flushes the output first.
  char WaitKey();
  std::string ReadLine(int maxLength);
  int32_t ReadNumber();

  // The watches: minutes left on this call (after the MAXTIME cap).
  int MinutesLeft() const;
  // The clock the watches read, in milliseconds; tests replace it.
  void SetClock(std::function<int64_t()> nowMs);

  // The local log-on gives the caller's names after the door is open.
  void SetCallerName(const std::string& first, const std::string& last);

  // The sysop's local screen, where one exists beside the caller's line:
  // messages meant for the sysop only (the exit log's lines).
  void WriteLocal(std::string_view text);

  // Restores the terminal and closes the line; called at the very end.
  void Close();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------- frontdoor.cpp

// The visit of one front-door caller, in that caller's own process: `open`
// gives the caller's door (it may throw VisitEnded as DoorInit does).
// Returns the process status.
using FrontDoorVisit = std::function<int(const std::function<std::unique_ptr<Door>()>& open)>;

// What the front door hands to the game beside the visits: one line of the
// door log (DOOR.LOG) for an event the visit itself cannot write (a wrong
// password, a lock-out, the end of a visit killed by a signal).  May be
// empty.
struct FrontDoorLog {
  int node = 0;
  std::string caller;   // the name as the caller gave it, or empty
  std::string event;
  std::string detail;
};
struct FrontDoorHooks {
  FrontDoorVisit visit;
  std::function<void(const DoorSettings&, const FrontDoorLog&)> log;
};

// True when the command line asks for the front door (/T).
bool WantsFrontDoor(int argc, char** argv);
// The front door: reads the switches and the control file as DoorInit
// does, checks the front door's own settings (a refusal names the keyword),
// listens on LISTENADDRESS and LISTENPORT (and RLOGINPORT where set), and
// runs `hooks.visit` for each caller in a process of its own on the lowest
// free node up to LISTENNODES.  SIGHUP reads the control file again for new
// callers.  Returns when SIGTERM or SIGINT stops it: 0, or 1 when it could
// not start (the reason on standard error).
int RunFrontDoor(int argc, char** argv, const std::string& controlFileName, const FrontDoorHooks& hooks);

// The front door's settings checked before it listens: the errors that stop
// it and the warnings it shows, each naming its keyword.  `controlText` is
// the control file as read (for the values as written).  The password file
// is not opened here.
struct FrontSettingsCheck {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};
FrontSettingsCheck CheckFrontDoorSettings(std::string_view controlText, const DoorSettings& settings);

// A numeric IPv4 or IPv6 address with the port; nothing for anything else
// (a host name is never looked up: the door listens where it is told).
struct ListenAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
};
std::optional<ListenAddress> ParseListenAddress(const std::string& text, uint16_t port);
// True for 127.0.0.0/8 and ::1.
bool IsLoopbackAddress(const std::string& text);
// A caller's typed name: letters, digits, blanks and . - ' _, at least one
// letter or digit.
bool IsCallerName(std::string_view typed);
// A typed name as the game's first and last name, or why it is refused:
// each part at most 20 characters (what a record holds), so that the game
// never reads a name as another one.  Empty when taken.
std::string TakeCallerName(std::string_view typed, std::string& first, std::string& last);
// The DOOR32.SYS a front-door caller's visit reads: comm type 2 on
// `socketFd`, ANSI or not, the minutes left and the node.
std::string FrontDoorDropFile(int node, int minutes, int socketFd, const std::string& name, bool ansi = true);

// RLogin (RFC 1282) as a board's door server sees it: the handshake's four
// strings (client user, server user, terminal type/speed), and the name
// the caller plays under.
struct RloginHandshake {
  std::string clientUser, serverUser, terminal;
};
// Takes bytes of the handshake: true once it is complete (what follows it
// stays in `wire`), false while more is needed; `error` is set for a
// handshake that is broken (no leading NUL, a string too long).
bool ReadRloginHandshake(std::string& wire, RloginHandshake& out, std::string& error);
// The board's user name as the caller's game name: the server user name
// (the client user name when that is empty); "[TAG]name" keeps its tag in
// front of the first name, so that two boards' callers of one name are two
// players.  Empty when taken; otherwise why it is refused.
std::string RloginCallerName(const RloginHandshake& h, std::string& first, std::string& last);
// True when the terminal type asks for no ANSI ("dumb").
bool RloginWantsAnsi(const RloginHandshake& h);
// True when `address` is one of the blank-separated numeric addresses.
bool AddressListed(const std::string& list, const std::string& address);

// ---------------------------------------------------------------- frontgate.cpp

// How long one flush to a front-door caller may wait before he is taken
// for gone (a board's socket or pipe is given a minute).
inline constexpr int kFrontWriteStallMs = 10000;

int64_t FrontNowMs();   // a steady clock in milliseconds

// The front door's limits, one set for every way in, from the control file.
struct FrontLimits {
  int64_t logonMs = 60000;       // LISTENLOGONSECONDS: connection to the end of the questions
  int perAddress = 2;            // LISTENPERADDRESS: calls open at once from one address; 0 none
  int perMinute = 10;            // LISTENPERMINUTE: new calls in a minute from one address; 0 none
  int64_t failDelayMs = 1000;    // LISTENFAILDELAY: the first delay after a wrong password
  int lockFailures = 10;         // LISTENLOCKFAILURES: wrong passwords that lock the address out; 0 never
  int64_t lockMs = 15 * 60000;   // LISTENLOCKMINUTES: how long it is locked out, and failures count
  int nodes = 4;                 // LISTENNODES
};
FrontLimits FrontLimitsFrom(const DoorSettings& settings);

// Why a call is turned away before it takes a node, and the one line the
// caller is told for it.
enum class FrontRefusal { None, Busy, PerAddress, PerMinute, LockedOut };
std::string FrontRefusalLine(FrontRefusal why, const FrontLimits& limits);

// The wait before a password is checked, after `failures` wrong ones from
// the caller's address: none before the first failure, then
// LISTENFAILDELAY, doubled with each further failure, at most 30 seconds.
int64_t FrontFailureDelayMs(const FrontLimits& limits, int failures);

// In the listener: for each address, its calls open now, its calls of the
// last minute, its wrong passwords (they count until LISTENLOCKMINUTES have
// passed without one) and its lock-out.  At most 4096 addresses are kept;
// one with nothing to remember is forgotten first.  A trusted call (a
// board's RLogin: every caller of a board comes from its one address) is
// not held to the per-address limits.
class FrontGate {
 public:
  explicit FrontGate(FrontLimits limits);
  void SetLimits(const FrontLimits& limits);
  const FrontLimits& limits() const { return limits_; }
  // A new call: refused, or counted as open until Left.
  FrontRefusal Admit(const std::string& address, int64_t nowMs, bool trusted = false);
  void Left(const std::string& address);
  // A wrong password from `address`; true when it locks the address out.
  bool Failed(const std::string& address, int64_t nowMs);
  int Failures(const std::string& address, int64_t nowMs);

 private:
  struct Address {
    int open = 0;
    std::deque<int64_t> calls;   // the starts of the last minute
    int failures = 0;
    int64_t lastFailureMs = 0;
    int64_t lockedUntilMs = 0;
    int64_t seenMs = 0;
  };
  Address& At(const std::string& address, int64_t nowMs);
  void Prune(int64_t nowMs);
  FrontLimits limits_;
  std::map<std::string, Address> addresses_;
};

// The node lock files, "FRONTn.LCK" in the game directory: a node is taken
// while a process holds its flock.  The listener takes the lowest free one
// (skipping `ownBusy[n]`, its own visits), forks the visit, which keeps the
// lock for as long as it runs, and closes its own copy; a listener started
// again after a crash finds the nodes of visits still playing locked.  The
// files stay empty: nothing is written per call.
struct FrontNodeLock {
  int node = 0;   // 0: none free
  int fd = -1;
};
std::string FrontNodeLockName(int node);
FrontNodeLock TakeFrontNode(const std::string& directory, int nodes, const std::vector<bool>& ownBusy);

// A line over `inner` that ends the call (CarrierLost, `expired` set) once
// `deadlineMs` (FrontNowMs's clock) has passed: the log-on limit, which
// holds whatever the caller sends, drips or does not send.
std::unique_ptr<Line> WithLogOnDeadline(Line& inner, int64_t deadlineMs, bool& expired);

// The password file of LISTENPASSWORDS: one line per caller, his name as
// the roster's key ("FIRST LAST", tesk::PlayerNameKey), a tab, and the
// password's salted yescrypt hash; never the password itself.  A line is
// found by the same key the game finds the record by.
std::string HashPassword(std::string_view password);   // empty when the system cannot hash
bool CheckPassword(std::string_view password, const std::string& hash);
std::optional<std::string> FindPasswordHash(std::string_view fileText, const std::string& first,
                                            const std::string& last);
std::string PasswordFileLine(const std::string& first, const std::string& last, const std::string& hash);
// The file's path (a bare name is in the game directory), or empty.
std::string FrontPasswordPath(const DoorSettings& settings);
// The file, created with mode 600 and locked for one look-up or addition.
class FrontPasswordFile {
 public:
  explicit FrontPasswordFile(const std::string& path);
  ~FrontPasswordFile();
  FrontPasswordFile(const FrontPasswordFile&) = delete;
  FrontPasswordFile& operator=(const FrontPasswordFile&) = delete;
  bool ok() const { return fd_ >= 0; }
  std::string Text() const;
  bool Append(const std::string& line);

 private:
  int fd_ = -1;
};

// The questions of a log-on, for any door whose caller types his name
// (telnet now, others later): the name, then with LISTENPASSWORDS his
// password (or a new one), slowed after wrong ones.  `failed` is told of
// each wrong password (the door log, the listener's count) and gives the
// failures the address has now.  False sends the caller away.
struct FrontLogOn {
  const DoorSettings* settings = nullptr;
  FrontLimits limits;
  std::string address;                          // the caller's, for the log
  int failures = 0;                             // the address's wrong passwords before this call
  std::function<void(const std::string& first, const std::string& last)> failed;
};
bool FrontAskName(Door& door, std::string& first, std::string& last);
bool FrontCheckPassword(Door& door, FrontLogOn& logOn, const std::string& first, const std::string& last);

// ---------------------------------------------------------------- gatecall.cpp

// One gate (teskgate) serving a door of the front door, "ssh" or "web":
// the listener's end of its hand-over socket, -1 once it has gone.
struct GateDoor {
  std::string kind;
  int fd = -1;
};
// Starts the gates SSHPORT and WEBPORT ask for (none when neither is set),
// each of which reports its listening line; `logonSeconds` bounds a
// caller's SSH handshake.  False with the reason (a bad port or address, a
// gate that could not listen); the gates started are stopped again.
bool StartGates(const DoorSettings& settings, int logonSeconds, std::vector<GateDoor>& gates,
                std::string& error);
// Closes the hand-over sockets: the gates end.
void StopGates(std::vector<GateDoor>& gates);
// A call the gate handed over: the caller's end of its bridge, and in
// `peer` where the caller is.  -1 when none is waiting, or when the gate
// has gone (gate.fd is then -1 and the report says so).
int ReceiveGateCall(GateDoor& gate, sockaddr_storage& peer);
// The gate's side: a call, or its first word (ready with its report line,
// or why it could not start).
bool SendGateCall(int handoverFd, int bridgeFd, const sockaddr_storage& peer);
bool SendGateWord(int handoverFd, bool ready, const std::string& text);

// ---------------------------------------------------------------- init.cpp

// The exit codes of DoorInit's own refusals (beside the drop-file codes of
// MissingDropFileExitCode); the exit log shows them as numbers.
constexpr int kExitBadSwitch = 40;
constexpr int kExitDamagedDropFile = 41;   // unreadable, or names no caller
constexpr int kExitNamelessCaller = 42;
constexpr int kExitSerialDevice = 43;

// Reads the switches, the control file (the name handed over, with the /M
// suffix, falling back to "ddplus.ctl") and the drop file, opens the line,
// and runs the local log-on where the visit is local.  Failures that the
// door reports itself (a missing control file, "Invalid parameter", a bad
// switch, a missing drop file) throw VisitEnded with the right exit code
// after writing their message to the local screen.
std::unique_ptr<Door> DoorInit(int argc, char** argv, const std::string& controlFileName);
// DoorInit's first half: the switches and the control file (and /L), with
// the same messages and endings; `controlText` receives the file as read.
DoorSettings ReadDoorSettings(int argc, char** argv, const std::string& controlFileName,
                              std::string* controlText = nullptr);
// DoorInit's second half: the caller from a drop file's bytes (`found`
// names it in messages), then the line the drop file says.
std::unique_ptr<Door> OpenDropFileDoor(DoorSettings settings, const std::string& found, const std::string& bytes);

// A local console with no drop file and no control file: for teskcfg.
std::unique_ptr<Door> OpenLocalConsole();

// The one name resolver: finds `name` in `directory` without regard to case
// and gives the path of the existing file, or the path under the name as
// given when none exists (so files are created under one consistent case).
std::string ResolveFileName(const std::string& directory, const std::string& name);
// Opens the file ResolveFileName would find, with open(2)'s `flags` (and
// O_CLOEXEC; O_CREAT makes a missing one under the name as given, mode
// 0666 less the umask), in one call when the name as given is there.  -1
// with errno when it cannot be opened (ENOENT: no such file in any case);
// `opened` receives the path tried last.
int OpenFileNamed(const std::string& directory, const std::string& name, int flags,
                  std::string* opened = nullptr);
// Reads such a file whole, or its first `limit` bytes, into `out`; false
// with errno when it cannot be opened or read (EISDIR: a directory).
bool ReadFileNamed(const std::string& directory, const std::string& name, std::string& out,
                   std::string* opened = nullptr, size_t limit = static_cast<size_t>(-1));

}  // namespace doorkit
