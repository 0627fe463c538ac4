// The web door: the page and its WebSocket, served by libwebsockets in one
// process for every caller.
//
// GET / is the page (the board's name, how to leave, and an 80x25 terminal
// built on xterm.js); its script, xterm.js and xterm's style sheet are
// built into the program, so nothing of the game directory or any other
// file is ever served.  The page opens a WebSocket on "visit" (protocol
// "gullwrack"), and each such WebSocket is one call: it is handed to the
// front door with the caller's address as a telnet call on a bridge, and
// from then on the front door's limits and visit are the call's.  The
// door's CP437 goes to the page as UTF-8 in binary messages (a message may
// end inside a character; xterm.js joins them); what the caller types
// comes as UTF-8 and goes to the door as CP437.  The bridge's end here is
// a raw socket of libwebsockets, a child of the WebSocket: the one closes
// with the other, so a closed tab is a dropped carrier and the visit
// saves; a visit that ends closes the page's socket once all it wrote has
// gone.
//
// Served on WEBADDRESS, loopback unless told otherwise, without TLS: HTTPS
// is the reverse proxy's (docs/FRONTDOOR.md).  Behind one, every caller
// comes from the proxy's address; with WEBPROXY naming it, the address the
// proxy adds to X-Forwarded-For is the caller's, and only then.
#include <arpa/inet.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

#include "doorkit/doorkit.h"
#include "gate/gate.h"

namespace gate {
namespace {

constexpr size_t kWebToPageMost = 256 * 1024;   // the door waits while the page has this much to take
constexpr size_t kWebKeysMost = 65536;          // keys ahead of the door, beyond which they are dropped
constexpr size_t kWebMessageMost = 16384;

// The web door's state, one per process.
struct WebDoor {
  int handover = -1;
  std::string boardName;
  std::optional<doorkit::ListenAddress> proxy;
  std::string page;        // the page with the board's name put in
  lws_vhost* vhost = nullptr;
  bool stop = false;
};
WebDoor* gWeb = nullptr;   // the libwebsockets callbacks' way to it; set once at start

// One call: a WebSocket and its bridge to the front door.
struct WebCall {
  lws* page = nullptr;
  lws* bridge = nullptr;
  BridgeState telnet;
  doorkit::Utf8Reader keys;
  std::deque<std::string> toPage;
  size_t toPageBytes = 0;
  std::string toDoor;
  bool doorEnded = false;
  bool doorPaused = false;
};

// What lws keeps for each WebSocket (plain memory, zeroed by lws).
struct WebVisitData {
  sockaddr_storage peer;
  WebCall* call;
};

// ... and for each page request.
struct WebPageData {
  const PageFile* file;
  size_t sent;
};

bool WebSameAddress(const sockaddr_storage& a, const sockaddr_storage& b) {
  if (a.ss_family != b.ss_family) return false;
  if (a.ss_family == AF_INET)
    return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr == reinterpret_cast<const sockaddr_in&>(b).sin_addr.s_addr;
  if (a.ss_family == AF_INET6)
    return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
                       &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr, sizeof(in6_addr)) == 0;
  return false;
}

void WebWriteDoor(WebCall& call) {
  if (call.bridge && !call.toDoor.empty()) lws_callback_on_writable(call.bridge);
}

void WebFromDoor(WebCall& call, std::string_view wire) {
  std::string screen, replies;
  BridgeFromDoor(call.telnet, wire, screen, replies);
  if (!replies.empty()) {
    call.toDoor += replies;
    WebWriteDoor(call);
  }
  if (screen.empty() || !call.page) return;
  std::string text = doorkit::Cp437ToUtf8(screen);
  call.toPageBytes += text.size();
  call.toPage.push_back(std::move(text));
  lws_callback_on_writable(call.page);
}

int WebVisit(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
  auto* data = static_cast<WebVisitData*>(user);
  switch (reason) {
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION: {
      // Where the caller is: the connection's far end, or behind the
      // sysop's reverse proxy the address it forwards.
      char uri[256] = "";
      if (lws_hdr_copy(wsi, uri, sizeof uri, WSI_TOKEN_GET_URI) <= 0) return 1;
      std::string_view path(uri);
      if (path != "/visit" && (path.size() < 6 || path.substr(path.size() - 6) != "/visit")) return 1;
      socklen_t size = sizeof data->peer;
      if (::getpeername(lws_get_socket_fd(wsi), reinterpret_cast<sockaddr*>(&data->peer), &size) != 0) return 1;
      if (gWeb->proxy && WebSameAddress(data->peer, gWeb->proxy->address)) {
        char forwarded[512] = "";
        if (lws_hdr_copy(wsi, forwarded, sizeof forwarded, WSI_TOKEN_X_FORWARDED_FOR) <= 0 ||
            !ForwardedPeer(forwarded, data->peer))
          return 1;
      }
      return 0;
    }
    case LWS_CALLBACK_ESTABLISHED: {
      int pair[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) return -1;
      if (!doorkit::SendGateCall(gWeb->handover, pair[0], data->peer)) {
        ::close(pair[0]);
        ::close(pair[1]);
        gWeb->stop = true;
        return -1;
      }
      ::close(pair[0]);
      auto* call = new WebCall;
      call->page = wsi;
      data->call = call;
      lws_sock_file_fd_type fd;
      fd.sockfd = pair[1];
      call->bridge = lws_adopt_descriptor_vhost(gWeb->vhost, LWS_ADOPT_SOCKET, fd, "gullwrack-bridge", wsi);
      if (!call->bridge) {   // lws has closed the descriptor
        data->call = nullptr;
        delete call;
        return -1;
      }
      lws_set_opaque_user_data(call->bridge, call);
      // The page is a terminal of 80x25.
      call->toDoor += BridgeWindow(call->telnet, 80, 25);
      WebWriteDoor(*call);
      return 0;
    }
    case LWS_CALLBACK_RECEIVE: {
      WebCall* call = data->call;
      if (!call) return -1;
      std::string typed;
      for (size_t i = 0; i < length; ++i) {
        int c = doorkit::Utf8FeedByte(call->keys, static_cast<const unsigned char*>(in)[i]);
        if (c >= 0) typed.push_back(static_cast<char>(c));
      }
      std::string wire = BridgeKeys(typed);
      if (call->toDoor.size() + wire.size() <= kWebKeysMost) call->toDoor += wire;
      WebWriteDoor(*call);
      return 0;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
      WebCall* call = data->call;
      if (!call) return -1;
      if (!call->toPage.empty()) {
        std::string& text = call->toPage.front();
        const size_t take = std::min(text.size(), kWebMessageMost);
        std::string buffer(LWS_PRE + take, '\0');
        std::memcpy(buffer.data() + LWS_PRE, text.data(), take);
        if (lws_write(wsi, reinterpret_cast<unsigned char*>(buffer.data()) + LWS_PRE, take, LWS_WRITE_BINARY) <
            static_cast<int>(take))
          return -1;
        call->toPageBytes -= take;
        if (take == text.size()) call->toPage.pop_front();
        else text.erase(0, take);
        if (call->doorPaused && call->toPageBytes < kWebToPageMost / 2 && call->bridge) {
          call->doorPaused = false;
          lws_rx_flow_control(call->bridge, 1);
        }
      }
      if (!call->toPage.empty()) {
        lws_callback_on_writable(wsi);
        return 0;
      }
      if (call->doorEnded) {
        lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        return -1;
      }
      return 0;
    }
    case LWS_CALLBACK_CLOSED: {
      WebCall* call = data->call;
      data->call = nullptr;
      if (!call) return 0;
      call->page = nullptr;
      // The bridge, a child of this socket, closes with it: the visit sees
      // its caller gone.
      if (!call->bridge) delete call;
      return 0;
    }
    default:
      return 0;
  }
}

int WebBridge(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t length) {
  auto* call = static_cast<WebCall*>(lws_get_opaque_user_data(wsi));
  switch (reason) {
    case LWS_CALLBACK_RAW_RX:
      if (!call) return -1;
      WebFromDoor(*call, std::string_view(static_cast<const char*>(in), length));
      if (call->toPageBytes >= kWebToPageMost && !call->doorPaused) {
        call->doorPaused = true;
        lws_rx_flow_control(wsi, 0);
      }
      return 0;
    case LWS_CALLBACK_RAW_WRITEABLE: {
      if (!call || call->toDoor.empty()) return 0;
      ssize_t n = ::send(lws_get_socket_fd(wsi), call->toDoor.data(), call->toDoor.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
      if (n > 0) call->toDoor.erase(0, static_cast<size_t>(n));
      if (!call->toDoor.empty()) lws_callback_on_writable(wsi);
      return 0;
    }
    case LWS_CALLBACK_RAW_CLOSE:
      if (!call) return 0;
      lws_set_opaque_user_data(wsi, nullptr);
      call->bridge = nullptr;
      call->doorEnded = true;
      if (call->page) lws_callback_on_writable(call->page);
      else delete call;
      return 0;
    default:
      return 0;
  }
}

// The front door's end of the hand-over socket: when it closes, the gate ends.
int WebHandover(lws* wsi, lws_callback_reasons reason, void*, void*, size_t) {
  if (reason == LWS_CALLBACK_RAW_RX_FILE) {
    char byte;
    ssize_t n = ::recv(lws_get_socket_fd(wsi), &byte, 1, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      gWeb->stop = true;
      lws_cancel_service(lws_get_context(wsi));
    }
  }
  return 0;
}

int WebPage(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t) {
  auto* data = static_cast<WebPageData*>(user);
  switch (reason) {
    case LWS_CALLBACK_HTTP: {
      const std::string_view path(static_cast<const char*>(in) ? static_cast<const char*>(in) : "");
      data->file = nullptr;
      data->sent = 0;
      for (size_t i = 0; i < kPageFileCount; ++i)
        if (path == kPageFiles[i].path || (path.empty() && std::string_view(kPageFiles[i].path) == "/"))
          data->file = &kPageFiles[i];
      if (!data->file) return lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr) ? -1 : 0;
      const bool isPage = std::string_view(data->file->path) == "/";
      const size_t size = isPage ? gWeb->page.size() : data->file->size;
      unsigned char headers[LWS_PRE + 2048];
      unsigned char *start = headers + LWS_PRE, *p = start, *end = headers + sizeof headers - 1;
      const char* policy =
          "default-src 'self'; style-src 'self' 'unsafe-inline'; connect-src 'self'; "
          "img-src 'self' data:; frame-ancestors 'none'";
      if (lws_add_http_common_headers(wsi, HTTP_STATUS_OK, data->file->type, size, &p, end) ||
          lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>("content-security-policy:"),
                                      reinterpret_cast<const unsigned char*>(policy),
                                      static_cast<int>(std::strlen(policy)), &p, end) ||
          lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>("x-content-type-options:"),
                                      reinterpret_cast<const unsigned char*>("nosniff"), 7, &p, end) ||
          lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>("cache-control:"),
                                      reinterpret_cast<const unsigned char*>("no-cache"), 8, &p, end) ||
          lws_finalize_write_http_header(wsi, start, &p, end))
        return 1;
      lws_callback_on_writable(wsi);
      return 0;
    }
    case LWS_CALLBACK_HTTP_WRITEABLE: {
      if (!data->file) return -1;
      const bool isPage = std::string_view(data->file->path) == "/";
      const unsigned char* bytes = isPage ? reinterpret_cast<const unsigned char*>(gWeb->page.data()) : data->file->bytes;
      const size_t size = isPage ? gWeb->page.size() : data->file->size;
      const size_t take = std::min<size_t>(size - data->sent, 16384);
      std::string buffer(LWS_PRE + take, '\0');
      std::memcpy(buffer.data() + LWS_PRE, bytes + data->sent, take);
      const bool last = data->sent + take >= size;
      if (lws_write(wsi, reinterpret_cast<unsigned char*>(buffer.data()) + LWS_PRE, take,
                    last ? LWS_WRITE_HTTP_FINAL : LWS_WRITE_HTTP) != static_cast<int>(take))
        return 1;
      data->sent += take;
      if (!last) {
        lws_callback_on_writable(wsi);
        return 0;
      }
      return lws_http_transaction_completed(wsi) ? -1 : 0;
    }
    default:
      return lws_callback_http_dummy(wsi, reason, user, in, 0);
  }
}

const lws_protocols kWebProtocols[] = {
    {"http", WebPage, sizeof(WebPageData), 0, 0, nullptr, 0},
    {"gullwrack", WebVisit, sizeof(WebVisitData), 4096, 0, nullptr, 0},
    {"gullwrack-bridge", WebBridge, 0, 0, 0, nullptr, 0},
    {"gullwrack-handover", WebHandover, 0, 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

std::string PageWithBoard(std::string_view page, std::string_view boardName) {
  std::string escaped;
  for (char c : boardName) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default:
        // The control file is CP437: the page is UTF-8.
        escaped += doorkit::Cp437ToUtf8(std::string_view(&c, 1));
    }
  }
  std::string out(page);
  for (size_t at; (at = out.find("{{BOARD}}")) != std::string::npos;) out.replace(at, 9, escaped);
  return out;
}

bool ForwardedPeer(std::string_view header, sockaddr_storage& peer) {
  size_t comma = header.rfind(',');
  std::string_view last = comma == std::string_view::npos ? header : header.substr(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  std::optional<doorkit::ListenAddress> address = doorkit::ParseListenAddress(std::string(last), 0);
  if (!address) return false;
  peer = address->address;
  return true;
}

int RunWebDoor(int handover, const std::string& address, const std::string& port, const std::string& proxy,
               const std::string& boardName, int) {
  static WebDoor door;
  gWeb = &door;
  door.handover = handover;
  door.boardName = boardName;
  if (!proxy.empty()) door.proxy = doorkit::ParseListenAddress(proxy, 0);
  for (size_t i = 0; i < kPageFileCount; ++i)
    if (std::string_view(kPageFiles[i].path) == "/")
      door.page = PageWithBoard(std::string_view(reinterpret_cast<const char*>(kPageFiles[i].bytes), kPageFiles[i].size),
                                boardName);
  ::signal(SIGPIPE, SIG_IGN);
  lws_set_log_level(LLL_ERR, nullptr);

  std::optional<doorkit::ListenAddress> at = doorkit::ParseListenAddress(address, 0);
  if (!at) {
    doorkit::SendGateWord(handover, false, "\"" + address + "\" is not a numeric IPv4 or IPv6 address");
    return 1;
  }
  lws_context_creation_info info{};
  info.port = std::stoi(port);
  info.iface = address.c_str();
  info.protocols = kWebProtocols;
  info.gid = static_cast<gid_t>(-1);
  info.uid = static_cast<uid_t>(-1);
  info.options = LWS_SERVER_OPTION_VALIDATE_UTF8;
  if (at->address.ss_family == AF_INET) info.options |= LWS_SERVER_OPTION_DISABLE_IPV6;
  info.vhost_name = "gullwrack";
  info.timeout_secs = 30;
  lws_context* context = lws_create_context(&info);
  door.vhost = context ? lws_get_vhost_by_name(context, "gullwrack") : nullptr;
  if (!door.vhost || lws_get_vhost_listen_port(door.vhost) <= 0) {
    doorkit::SendGateWord(handover, false, "cannot listen on " + address + " port " + port);
    if (context) lws_context_destroy(context);
    return 1;
  }
  lws_sock_file_fd_type fd;
  fd.filefd = handover;
  if (!lws_adopt_descriptor_vhost(door.vhost, LWS_ADOPT_RAW_FILE_DESC, fd, "gullwrack-handover", nullptr)) {
    doorkit::SendGateWord(handover, false, "cannot watch the front door");
    lws_context_destroy(context);
    return 1;
  }
  const std::string shown = (at->address.ss_family == AF_INET6 ? "[" + address + "]" : address) + ":" +
                            std::to_string(lws_get_vhost_listen_port(door.vhost));
  doorkit::SendGateWord(handover, true, "web door listening on http://" + shown + "/");
  while (!door.stop && lws_service(context, 0) >= 0) {
  }
  lws_context_destroy(context);
  return 0;
}

}  // namespace gate
