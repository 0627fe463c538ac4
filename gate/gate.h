// teskgate: the front door's SSH and web doors.
//
// thetesk /T starts one gate per door its settings ask for ("teskgate ssh
// ..." and "teskgate web ...", descriptor 3 the hand-over socket; see
// doorkit/gatecall.cpp).  A gate accepts its callers, makes each a bridge
// (a socketpair), hands one end to the front door with the caller's
// address, and carries the caller's SSH channel or WebSocket over the
// other end, speaking telnet there as the caller's client would.  So every
// limit of the front door and the whole visit are the front door's own;
// the gate holds no game state and reads no game file (but the host key).
//
// Sections of this header, by file:
//   bridge.cpp    the telnet client's side of the bridge
//   sshdoor.cpp   the SSH door (libssh): a process per caller
//   webdoor.cpp   the web page and its WebSocket (libwebsockets): one
//                 process for every caller
//   page files    the page, its script and xterm.js, built into the program
#pragma once

#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gate {

// ---------------------------------------------------------------- bridge.cpp

// The client's side of the telnet conversation with the front door.  We
// let the door echo, suppress go-ahead and send 8-bit bytes; we send 8-bit
// bytes and our window size (NAWS) once we know it, and refuse every other
// option.  An answer goes only when an option really changes, so the two
// sides never answer each other for ever.
struct BridgeState {
  enum class Mode : uint8_t { Data, Command, Option, Sub, SubCommand };
  Mode mode = Mode::Data;
  unsigned char verb = 0;
  std::array<bool, 256> ours{};     // options we perform
  std::array<bool, 256> theirs{};   // options the door performs
  bool sizeAsked = false;           // the door asked DO NAWS and has no answer yet
  bool sizeKnown = false;           // the caller's window is known (or known to be none)
  int width = 0, height = 0;        // 0: the caller has no window to tell
};

// What the door sent: the bytes for the caller's screen go to `screen`
// (commands taken out, a doubled 0xFF made one), our answers to `replies`.
void BridgeFromDoor(BridgeState& state, std::string_view wire, std::string& screen, std::string& replies);
// The caller's keys for the door: every 0xFF doubled.
std::string BridgeKeys(std::string_view keys);
// The caller's window, first known or changed (0 x 0: he has none, an SSH
// session without a terminal): the bytes that tell the door, if any.
std::string BridgeWindow(BridgeState& state, int width, int height);

// ---------------------------------------------------------------- sshdoor.cpp

struct Listening {
  int fd = -1;
  std::string shown;   // "127.0.0.1:2222"
};
// A listening TCP socket on a numeric address; fd -1 with the reason.
Listening ListenOn(const std::string& address, const std::string& port, std::string& error);

// The address of a peer as the front door's report shows it.
std::string PeerText(const sockaddr_storage& peer);

// teskgate ssh ADDRESS PORT HOSTKEY LOGONSECONDS
int RunSshDoor(int handover, const std::string& address, const std::string& port, const std::string& hostKey,
               int logonSeconds);

// ---------------------------------------------------------------- webdoor.cpp

// teskgate web ADDRESS PORT PROXY BOARDNAME LOGONSECONDS
int RunWebDoor(int handover, const std::string& address, const std::string& port, const std::string& proxy,
               const std::string& boardName, int logonSeconds);
// The page's text with the board's name put in (HTML-escaped).
std::string PageWithBoard(std::string_view page, std::string_view boardName);
// The caller's address behind a reverse proxy: the last address of an
// X-Forwarded-For value (the one the proxy added), if it is numeric.
bool ForwardedPeer(std::string_view header, sockaddr_storage& peer);

// ---------------------------------------------------------------- page files

struct PageFile {
  const char* path;           // "/", "/xterm.js", ...
  const char* type;           // its content type
  const unsigned char* bytes;
  size_t size;
};
extern const PageFile kPageFiles[];
extern const size_t kPageFileCount;

}  // namespace gate
