// The SSH door: libssh's server, one process per caller.
//
// The gate's own process only accepts.  Each connection is handed to the
// front door at once, before a byte of SSH, so that the node count and the
// limits per address count it from its first moment, as a telnet call;
// the door answers on the bridge with its telnet offer (a node was given)
// or with a one-line refusal.  Only then does a caller cost an SSH
// handshake: an admitted one gets a process of its own that does it (so a
// client that stalls or floods holds only his own), a refused one his
// refusal as plain lines before the SSH greeting, and the connection
// closed.
//
// Inside the encrypted channel the caller answers the front door's own
// questions, his names and, with LISTENPASSWORDS, his password, exactly as
// on telnet: the SSH log-on itself takes any user name and no password
// (methods "none" and "password", whatever is typed), so that one password
// file, one check and one set of limits serve every door.  Only a session
// channel with a shell is served: no commands, no subsystems (sftp), no
// forwarding.  The terminal's size comes from the pty request and its
// window changes, and goes to the door as a telnet client's NAWS.  A
// caller whose client sends a UTF-8 locale gets UTF-8 (see SshOnEnv).
//
// The host key (ed25519) is made at the first start into the SSHHOSTKEY
// file, mode 600, and kept; a key file that others may read stops the
// start, as it stops sshd.
#include <fcntl.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "doorkit/doorkit.h"
#include "gate/gate.h"

namespace gate {
namespace {

constexpr size_t kSshWaitingMost = 256;     // connections waiting for the door's word
constexpr int kSshDoorWordMs = 10000;       // how long the door may take to give it
constexpr size_t kSshKeysMost = 65536;      // keys ahead of the door, beyond which they are dropped

int64_t SshNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Reads the host key, or makes it when there is none.  Null with the reason.
ssh_key SshHostKey(const std::string& path, std::string& note, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    ssh_key key = nullptr;
    char* text = nullptr;
    if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK ||
        ssh_pki_export_privkey_base64(key, nullptr, nullptr, nullptr, &text) != SSH_OK) {
      error = "cannot make a host key";
      ssh_key_free(key);
      return nullptr;
    }
    // Written whole under a temporary name, then linked into place: a
    // crash leaves no torn key, and of two starts at once one key wins.
    std::string temp = path + ".XXXXXX";
    int out = ::mkstemp(temp.data());
    bool ok = out >= 0 && ::fchmod(out, 0600) == 0 &&
              ::write(out, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text)) &&
              ::fsync(out) == 0;
    if (out >= 0) ::close(out);
    ssh_string_free_char(text);
    ssh_key_free(key);
    if (!ok || (::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)) {
      error = "cannot write the host key " + path + ": " + std::strerror(errno);
      if (out >= 0) ::unlink(temp.c_str());
      return nullptr;
    }
    ::unlink(temp.c_str());
    note = ", a new host key in " + path;
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) {
    error = "cannot read the host key " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  std::string text;
  char buf[4096];
  bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  for (ssize_t n; readable && text.size() < 65536 && (n = ::read(fd, buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  ::close(fd);
  if (!readable) {
    error = "the host key " + path + " is not a file";
    return nullptr;
  }
  if (st.st_mode & 077) {
    error = "the host key " + path + " may be read by others (chmod 600 it)";
    return nullptr;
  }
  ssh_key key = nullptr;
  if (ssh_pki_import_privkey_base64(text.c_str(), nullptr, nullptr, nullptr, &key) != SSH_OK) {
    error = "the host key " + path + " is not a private key";
    return nullptr;
  }
  return key;
}

std::string SshFingerprint(ssh_key key) {
  ssh_key pub = nullptr;
  unsigned char* hash = nullptr;
  size_t length = 0;
  std::string out = "?";
  if (ssh_pki_export_privkey_to_pubkey(key, &pub) == SSH_OK &&
      ssh_get_publickey_hash(pub, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) == 0) {
    if (char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length)) {
      out = text;
      ssh_string_free_char(text);
    }
    ssh_clean_pubkey_hash(&hash);
  }
  ssh_key_free(pub);
  return out;
}

// ---- one caller, in his own process

struct SshCall {
  ssh_session session = nullptr;
  ssh_channel channel = nullptr;
  ssh_event event = nullptr;
  int bridge = -1;
  BridgeState telnet;
  int width = 0, height = 0;
  bool shell = false;
  bool utf8 = false;         // the caller's terminal said it wants UTF-8 (LANG and the like)
  doorkit::Utf8Reader typed;
  bool ended = false;        // the caller closed, or the door did
  bool reading = false;      // the bridge is watched
  std::string toDoor;        // keys and answers the bridge has not taken yet
  ssh_channel_callbacks_struct channelCallbacks{};
};

void SshToDoor(SshCall& c, const std::string& bytes) {
  if (c.toDoor.size() + bytes.size() <= kSshKeysMost) c.toDoor += bytes;
  while (!c.toDoor.empty()) {
    ssize_t n = ::send(c.bridge, c.toDoor.data(), c.toDoor.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      c.toDoor.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    c.ended = true;
    return;
  }
}

int SshOnData(ssh_session, ssh_channel, void* data, uint32_t length, int isStderr, void* user) {
  auto& c = *static_cast<SshCall*>(user);
  if (isStderr) return static_cast<int>(length);
  std::string_view keys(static_cast<const char*>(data), length);
  std::string cp437;
  if (c.utf8) {
    for (char k : keys)
      if (int b = doorkit::Utf8FeedByte(c.typed, static_cast<unsigned char>(k)); b >= 0) cp437.push_back(static_cast<char>(b));
    keys = cp437;
  }
  SshToDoor(c, BridgeKeys(keys));
  return static_cast<int>(length);
}

void SshOnEnd(ssh_session, ssh_channel, void* user) { static_cast<SshCall*>(user)->ended = true; }

int SshOnPty(ssh_session, ssh_channel, const char*, int width, int height, int, int, void* user) {
  auto& c = *static_cast<SshCall*>(user);
  c.width = width;
  c.height = height;
  return 0;
}

int SshOnWindow(ssh_session, ssh_channel, int width, int height, int, int, void* user) {
  auto& c = *static_cast<SshCall*>(user);
  c.width = width;
  c.height = height;
  if (c.shell) SshToDoor(c, BridgeWindow(c.telnet, width, height));
  return 0;
}

// OpenSSH sends the caller's locale (SendEnv LANG LC_*): a UTF-8 terminal
// gets the door's CP437 as UTF-8 and types UTF-8 back, as the kit does for
// a UTF8LINE.  A client that says nothing (SyncTERM, a board) gets CP437,
// exactly as on telnet.
int SshOnEnv(ssh_session, ssh_channel, const char* name, const char* value, void* user) {
  auto& c = *static_cast<SshCall*>(user);
  const std::string_view key(name ? name : ""), text(value ? value : "");
  if (key == "LANG" || key == "LC_ALL" || key == "LC_CTYPE") {
    std::string upper(text);
    for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    c.utf8 = upper.find("UTF-8") != std::string::npos || upper.find("UTF8") != std::string::npos;
  }
  return 0;
}

int SshOnShell(ssh_session, ssh_channel, void* user) {
  auto& c = *static_cast<SshCall*>(user);
  if (c.shell) return 1;
  c.shell = true;
  return 0;
}

int SshOnAuthNone(ssh_session, const char*, void*) { return SSH_AUTH_SUCCESS; }
int SshOnAuthPassword(ssh_session, const char*, const char*, void*) { return SSH_AUTH_SUCCESS; }

ssh_channel SshOnChannel(ssh_session session, void* user) {
  auto& c = *static_cast<SshCall*>(user);
  if (c.channel) return nullptr;   // one session channel per connection
  c.channel = ssh_channel_new(session);
  if (!c.channel) return nullptr;
  c.channelCallbacks.userdata = &c;
  c.channelCallbacks.channel_data_function = SshOnData;
  c.channelCallbacks.channel_eof_function = SshOnEnd;
  c.channelCallbacks.channel_close_function = SshOnEnd;
  c.channelCallbacks.channel_pty_request_function = SshOnPty;
  c.channelCallbacks.channel_shell_request_function = SshOnShell;
  c.channelCallbacks.channel_env_request_function = SshOnEnv;
  c.channelCallbacks.channel_pty_window_change_function = SshOnWindow;
  ssh_callbacks_init(&c.channelCallbacks);
  ssh_set_channel_callbacks(c.channel, &c.channelCallbacks);
  return c.channel;
}

// What the door sent, as far as the caller's SSH window takes it.
int SshOnBridge(socket_t, int, void* user) {
  auto& c = *static_cast<SshCall*>(user);
  uint32_t room = ssh_channel_window_size(c.channel);
  if (c.utf8) room /= 3;   // a CP437 byte is at most three bytes of UTF-8
  if (room == 0) return 0;
  char buf[16384];
  ssize_t n = ::recv(c.bridge, buf, std::min<size_t>(sizeof buf, room), MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  if (n <= 0) {
    c.ended = true;
    return 0;
  }
  std::string screen, replies;
  BridgeFromDoor(c.telnet, std::string_view(buf, static_cast<size_t>(n)), screen, replies);
  if (!replies.empty()) SshToDoor(c, replies);
  if (c.utf8) screen = doorkit::Cp437ToUtf8(screen);
  if (!screen.empty() && ssh_channel_write(c.channel, screen.data(), static_cast<uint32_t>(screen.size())) < 0)
    c.ended = true;
  return 0;
}

[[noreturn]] void SshCaller(int tcp, int bridge, ssh_key key, int logonSeconds) {
  // The handshake and the channel's opening are bounded as a telnet
  // caller's questions are; past the log-on limit the process ends.
  ::signal(SIGALRM, SIG_DFL);
  ::alarm(static_cast<unsigned>(logonSeconds));
  int one = 1;
  ::setsockopt(tcp, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::setsockopt(tcp, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
  timeval stall{60, 0};   // a caller whose line takes nothing for a minute has gone
  ::setsockopt(tcp, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof stall);

  SshCall c;
  c.bridge = bridge;
  ssh_bind bind = ssh_bind_new();
  c.session = ssh_new();
  if (!bind || !c.session || ssh_bind_options_set(bind, SSH_BIND_OPTIONS_IMPORT_KEY, key) != SSH_OK ||
      ssh_bind_accept_fd(bind, c.session, tcp) != SSH_OK)
    ::_exit(1);
  ssh_server_callbacks_struct server{};
  server.userdata = &c;
  server.auth_none_function = SshOnAuthNone;
  server.auth_password_function = SshOnAuthPassword;
  server.channel_open_request_session_function = SshOnChannel;
  ssh_callbacks_init(&server);
  ssh_set_server_callbacks(c.session, &server);
  if (ssh_handle_key_exchange(c.session) != SSH_OK) ::_exit(0);
  ssh_set_auth_methods(c.session, SSH_AUTH_METHOD_NONE | SSH_AUTH_METHOD_PASSWORD);
  c.event = ssh_event_new();
  ssh_event_add_session(c.event, c.session);
  while (!c.shell && !c.ended) {
    if (ssh_event_dopoll(c.event, 1000) == SSH_ERROR) ::_exit(0);
  }
  ::alarm(0);
  if (c.ended) ::_exit(0);
  SshToDoor(c, BridgeWindow(c.telnet, c.width, c.height));

  ssh_event_add_fd(c.event, bridge, POLLIN, SshOnBridge, &c);
  c.reading = true;
  while (!c.ended) {
    // A caller who reads nothing closes his SSH window: the bridge is not
    // read until it opens again, and the door's own limits see a caller
    // who stopped reading.
    const bool room = ssh_channel_window_size(c.channel) >= (c.utf8 ? 3u : 1u);
    if (room != c.reading) {
      if (room) ssh_event_add_fd(c.event, bridge, POLLIN, SshOnBridge, &c);
      else ssh_event_remove_fd(c.event, bridge);
      c.reading = room;
    }
    if (!c.toDoor.empty()) SshToDoor(c, {});
    if (ssh_event_dopoll(c.event, 200) == SSH_ERROR) break;
    if (ssh_channel_is_closed(c.channel) || ssh_channel_is_eof(c.channel)) break;
  }
  if (c.reading) ssh_event_remove_fd(c.event, bridge);
  ::close(bridge);   // the door sees its caller gone, if he went first
  if (!ssh_channel_is_closed(c.channel)) {
    ssh_channel_request_send_exit_status(c.channel, 0);
    ssh_channel_send_eof(c.channel);
    ssh_channel_close(c.channel);
  }
  // The client closes its end once it has the channel's close: a moment
  // for that, so that it sees a clean end rather than a cut line.
  for (int wait = 0; wait < 20 && ssh_is_connected(c.session); ++wait) {
    if (ssh_event_dopoll(c.event, 100) == SSH_ERROR) break;
  }
  ssh_disconnect(c.session);
  ::_exit(0);
}

struct SshWaiting {
  int tcp;
  int bridge;
  int64_t until;
};

void SshDrop(SshWaiting& w) {
  ::close(w.tcp);
  ::close(w.bridge);
}

}  // namespace

Listening ListenOn(const std::string& address, const std::string& port, std::string& error) {
  Listening out;
  std::optional<doorkit::ListenAddress> at =
      doorkit::ParseListenAddress(address, static_cast<uint16_t>(std::stoi(port)));
  if (!at) {
    error = "\"" + address + "\" is not a numeric IPv4 or IPv6 address";
    return out;
  }
  int fd = ::socket(at->address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (at->address.ss_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  // A listener restarted a moment ago may find its old gate still closing.
  bool bound = false;
  for (int attempt = 0; attempt < 20 && !bound; ++attempt) {
    bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&at->address), at->length) == 0;
    if (!bound && errno != EADDRINUSE) break;
    if (!bound) ::usleep(100 * 1000);
  }
  if (!bound || ::listen(fd, SOMAXCONN) != 0) {
    error = "cannot listen on " + address + " port " + port + ": " + std::strerror(errno);
    ::close(fd);
    return out;
  }
  sockaddr_storage shown{};
  socklen_t length = sizeof shown;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&shown), &length);
  const int boundPort = shown.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(shown).sin6_port)
                                                    : ntohs(reinterpret_cast<sockaddr_in&>(shown).sin_port);
  out.fd = fd;
  out.shown = (shown.ss_family == AF_INET6 ? "[" + address + "]" : address) + ":" + std::to_string(boundPort);
  return out;
}

int RunSshDoor(int handover, const std::string& address, const std::string& port, const std::string& hostKey,
               int logonSeconds) {
  ssh_init();
  std::string note, error;
  ssh_key key = SshHostKey(hostKey, note, error);
  Listening listening;
  if (key) listening = ListenOn(address, port, error);
  if (!key || listening.fd < 0) {
    doorkit::SendGateWord(handover, false, error);
    return 1;
  }
  doorkit::SendGateWord(handover, true,
                        "SSH door listening on " + listening.shown + note + " (host key " + SshFingerprint(key) + ")");
  ::signal(SIGCHLD, SIG_IGN);   // callers' processes reap themselves
  ::signal(SIGPIPE, SIG_IGN);

  std::vector<SshWaiting> waiting;
  for (;;) {
    std::vector<pollfd> waits = {{handover, POLLIN, 0}, {listening.fd, POLLIN, 0}};
    for (const SshWaiting& w : waiting) waits.push_back({w.bridge, POLLIN, 0});
    int ready = ::poll(waits.data(), waits.size(), 500);
    if (ready < 0 && errno != EINTR) return 1;
    if (waits[0].revents) return 0;   // the front door has stopped
    const int64_t now = SshNowMs();
    for (size_t i = waiting.size(); i-- > 0;) {
      SshWaiting& w = waiting[i];
      bool done = false;
      if (waits[2 + i].revents) {
        unsigned char first = 0;
        ssize_t n = ::recv(w.bridge, &first, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 1 && first == 0xFF) {
          std::fflush(nullptr);
          pid_t pid = ::fork();
          if (pid == 0) {
            ::close(handover);
            ::close(listening.fd);
            for (SshWaiting& other : waiting)
              if (&other != &w) SshDrop(other);
            SshCaller(w.tcp, w.bridge, key, logonSeconds);
          }
        } else if (n == 1) {
          char text[512];
          ssize_t got = ::recv(w.bridge, text, sizeof text, MSG_DONTWAIT);
          if (got > 0) (void)::send(w.tcp, text, static_cast<size_t>(got), MSG_NOSIGNAL | MSG_DONTWAIT);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
          continue;
        }
        done = true;
      }
      if (done || now >= w.until) {
        SshDrop(w);
        waiting.erase(waiting.begin() + static_cast<long>(i));
      }
    }
    if (!(waits[1].revents & POLLIN)) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    int tcp = ::accept4(listening.fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (tcp < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) ::usleep(100 * 1000);
      continue;
    }
    int pair[2];
    if (waiting.size() >= kSshWaitingMost ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      ::close(tcp);
      continue;
    }
    if (!doorkit::SendGateCall(handover, pair[0], peer)) {
      ::close(pair[0]);
      ::close(pair[1]);
      ::close(tcp);
      return 0;
    }
    ::close(pair[0]);
    waiting.push_back({tcp, pair[1], now + kSshDoorWordMs});
  }
}

}  // namespace gate
