// Door: the caller's screen and keyboard, and the watches over the visit.
//
// Output is CP437 text and ANSI sequences, queued on the line and flushed
// before every key wait, so that a screen or a prompt goes out in one write.
// Colour changes are sent only when the terminal's colour really changes,
// in the shortest SGR form that gets there.  Texts from the game show bytes
// below 32 and 127 as ".", so a stored text can never move a cursor or
// change a terminal's mode; screen files and WriteRaw pass their bytes.
// A UTF-8 line (UTF8LINE, or the sysop's UTF-8 terminal in local mode) gets
// the CP437 bytes translated, and typed UTF-8 is turned back into CP437.
//
// When the caller is on a socket or a serial line and the sysop asked for it
// (MIRROR), standard output mirrors the caller's screen with a status line on
// row 25 (kept out of the scrolling region), and a terminal on standard
// input lends its keyboard.
//
// The watches run inside the key wait, the only place where a visit spends
// time: the caller's time left (from the drop file, capped by MAXTIME), with
// warnings at 3 minutes and at 1 minute; inactivity, 5 minutes without a key,
// with a warning a minute before; and the carrier and the ending signals.
// Each ends the visit by throwing VisitEnded with the ending's own code and
// a process status of 0: the exit log records them as normal ends.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "doorkit/doorkit.h"

namespace doorkit {
namespace {

constexpr int kDoorAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int64_t kDoorDefaultIdleMs = 5 * 60 * 1000;
constexpr int kDoorTimeWarnings[2] = {3, 1};   // minutes left when the caller is warned
constexpr int kDoorStatusRow = 25;
constexpr int kDoorStatusWidth = 79;
constexpr int kDoorSequenceMs = 250;   // how long the rest of a key's burst may take

int64_t DoorSteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A number of seconds from a test-only environment variable, 1 to a day;
// anything else reads 0.  The cap keeps the milliseconds made from it, and
// the caller's time reckoned in them, far from overflowing.
int64_t DoorEnvSeconds(const char* name) {
  constexpr long long kMostSeconds = 24 * 60 * 60;
  const char* v = std::getenv(name);
  if (!v || !*v) return 0;
  char* end = nullptr;
  long long n = std::strtoll(v, &end, 10);
  if (!end || *end != 0 || n <= 0) return 0;
  return n < kMostSeconds ? n : kMostSeconds;
}

// The SGR sequence that takes a terminal from (oldFg, oldBg) to (fg, bg).
// Going from bright to normal needs a reset, since plain ANSI terminals know
// no "normal intensity" of their own.
std::string DoorSgr(bool known, int oldFg, int oldBg, int fg, int bg) {
  std::string s = "\x1b[";
  bool bright = fg >= 8;
  if (!known || (oldFg >= 8 && !bright)) {
    s += bright ? "0;1;" : "0;";
    s += std::to_string(30 + kDoorAnsi[fg & 7]) + ";" + std::to_string(40 + kDoorAnsi[bg & 7]);
  } else {
    std::string parts;
    if (bright && oldFg < 8) parts += "1";
    if ((fg & 7) != (oldFg & 7)) parts += (parts.empty() ? "" : ";") + std::to_string(30 + kDoorAnsi[fg & 7]);
    if (bg != oldBg) parts += (parts.empty() ? "" : ";") + std::to_string(40 + kDoorAnsi[bg & 7]);
    s += parts;
  }
  return s + "m";
}

bool DoorWriteFd(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else return false;
  }
  return true;
}

enum class DoorSource { None, Line, Keyboard };

}  // namespace

int MemoryLine::ReadByte(int) {
  if (pos_ >= input_.size()) throw CarrierLost();
  return static_cast<unsigned char>(input_[pos_++]);
}

struct Door::Impl {
  std::unique_ptr<Line> line;
  DoorSettings settings;
  CallerInfo caller;
  LocalSide local;
  bool mirror = false;       // the local screen shows the caller's screen
  bool statusLine = false;
  bool statusSetUp = false;  // the local screen has its scrolling region and status row

  int colour = 7;
  int background = 0;
  bool sgrKnown = false;     // what the terminal's colours are, once we set them
  int sgrFg = 7;
  int sgrBg = 0;

  std::string localPending;
  bool gone = false;         // the caller has gone; only the local side remains
  bool closed = false;
  bool afterCr = false;      // the last key was CR: a LF or NUL now is the same Enter
  int heldKey = -1;          // a key read while looking past an Escape, given next
  DoorSource heldFrom = DoorSource::None;
  Utf8Reader lineReader;
  Utf8Reader keyboardReader;

  std::function<int64_t()> now = DoorSteadyMs;
  int64_t start = 0;
  int64_t lastKey = 0;
  int64_t limitMs = -1;      // the caller's time on this call; -1: no limit
  int64_t minuteMs = 60000;
  int64_t idleLimitMs = kDoorDefaultIdleMs;
  int64_t idleWarnMs = kDoorDefaultIdleMs - 60000;
  bool idleWarned = false;
  std::array<bool, 2> timeWarned{};
  int statusMinutes = -1;

  bool ansi() const { return caller.ansi; }
  bool colourOn() const { return settings.colourAllowed && caller.ansi; }

  void Out(std::string_view bytes) {
    if (!gone) {
      if (settings.utf8Line) line->Write(Cp437ToUtf8(bytes));
      else line->Write(bytes);
    }
    if (mirror) localPending.append(bytes);
  }

  void EmitColour() {
    if (!colourOn()) return;
    if (sgrKnown && sgrFg == colour && sgrBg == background) return;
    Out(DoorSgr(sgrKnown, sgrFg, sgrBg, colour, background));
    sgrKnown = true;
    sgrFg = colour;
    sgrBg = background;
  }

  void Local(std::string_view bytes) {
    if (local.screenFd < 0) return;
    bool ok = local.utf8 ? DoorWriteFd(local.screenFd, Cp437ToUtf8(bytes))
                         : DoorWriteFd(local.screenFd, bytes);
    if (!ok) {
      // The sysop's terminal went away; the caller's visit goes on.
      local.screenFd = -1;
      mirror = statusLine = false;
    }
  }

  std::string StatusText() const {
    std::string t = " " + caller.firstName;
    if (!caller.lastName.empty()) t += " " + caller.lastName;
    t += "   Node " + std::to_string(caller.node != 0 ? caller.node : settings.node);
    t += "   Time left " + std::to_string(MinutesLeft()) + " min";
    if (t.size() > kDoorStatusWidth) t.resize(kDoorStatusWidth);
    t.append(kDoorStatusWidth - t.size(), ' ');
    for (char& c : t)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '.';
    return t;
  }

  std::string StatusBytes() {
    statusMinutes = MinutesLeft();
    int fg = settings.statusFore & 15, bg = settings.statusBack & 7;
    return "\x1b" "7\x1b[" + std::to_string(kDoorStatusRow) + ";1H" + DoorSgr(false, 0, 0, fg, bg) +
           StatusText() + "\x1b" "8";
  }

  // The local screen gets its share after the caller's: Flush sends the
  // line first, so the sysop's terminal can never hold up a caller's screen
  // (the first one included: the status row is set up here, not when the
  // door opens).
  void FlushLocal() {
    if (!mirror) return;
    std::string out;
    out.swap(localPending);
    if (statusLine && !statusSetUp) {
      // Rows 1 to 24 scroll; row 25 is the status line's own.
      statusSetUp = true;
      out = "\x1b[1;24r\x1b[H" + out;
    }
    if (statusLine && (!out.empty() || statusMinutes != MinutesLeft())) out += StatusBytes();
    if (!out.empty()) Local(out);
  }

  // The caller has gone: the sysop's screen says so, and nothing more goes
  // to the line.
  // In local mode the line is the sysop's own terminal, which gets the
  // message if it still takes output.
  void OnGone() {
    if (gone) return;
    gone = true;
    FlushLocal();
    Local("\r\nCarrier Dropped, returning to BBS.\r\n");
  }

  void Flush() {
    if (!gone) {
      try {
        line->Flush();
      } catch (const VisitEnded& e) {
        if (IsCarrierLost(e)) OnGone();
        throw;
      }
    }
    FlushLocal();
  }

  int ReadLine(int timeoutMs) {
    try {
      return line->ReadByte(timeoutMs);
    } catch (const VisitEnded& e) {
      if (IsCarrierLost(e)) OnGone();
      throw;
    }
  }

  int MinutesLeft() const {
    if (limitMs < 0) return settings.maxTime > 0 ? settings.maxTime : 999;
    int64_t left = start + limitMs - now();
    if (left <= 0) return 0;
    return static_cast<int>((left + minuteMs - 1) / minuteMs);
  }

  void CheckEnd() {
    if (gone) throw CarrierLost();
    if (EndSignalRaised()) {
      OnGone();
      throw CarrierLost();
    }
    if (!line->Carrier()) {
      OnGone();
      throw CarrierLost();
    }
  }

  void Notice(const std::string& text) {
    Out("\r\n" + text + "\r\n");
    Flush();
  }

  // Runs the watches at `t`; gives the time of the next thing to watch for.
  int64_t Watch(int64_t t) {
    int64_t next = -1;
    auto soonest = [&next](int64_t at) {
      if (next < 0 || at < next) next = at;
    };
    if (limitMs >= 0) {
      int64_t end = start + limitMs;
      if (t >= end) {
        Notice("Your time on this call has run out, returning to BBS.");
        throw VisitEnded(2).withProcessStatus(0);
      }
      for (size_t i = 0; i < timeWarned.size(); ++i) {
        int64_t at = end - kDoorTimeWarnings[i] * minuteMs;
        if (timeWarned[i]) continue;
        if (t >= at) {
          timeWarned[i] = true;
          int m = kDoorTimeWarnings[i];
          Notice("\a*** You have " + std::to_string(m) + (m == 1 ? " minute" : " minutes") +
                 " left on this call ***");
        } else {
          soonest(at);
        }
      }
      soonest(end);
    }
    int64_t idleEnd = lastKey + idleLimitMs;
    if (t >= idleEnd) {
      Notice("You have been idle too long, returning to BBS.");
      throw VisitEnded(3).withProcessStatus(0);
    }
    if (!idleWarned) {
      if (t >= lastKey + idleWarnMs) {
        idleWarned = true;
        Notice("\aAre you still there?  Press a key, or you will be returned to the BBS.");
      } else {
        soonest(lastKey + idleWarnMs);
      }
    }
    soonest(idleEnd);
    if (statusLine) {
      if (statusMinutes != MinutesLeft()) FlushLocal();
      soonest(t + 10000);
    }
    return next;
  }

  // One byte from the line or the sysop's keyboard, waiting up to
  // `timeoutMs`; -1 on a time-out or a signal.
  int ReadAny(int timeoutMs, DoorSource& from) {
    if (heldKey >= 0) {
      from = heldFrom;
      return std::exchange(heldKey, -1);
    }
    from = DoorSource::Line;
    int lineFd = line->PollFd();
    if (local.keyboardFd < 0 || lineFd < 0) return ReadLine(timeoutMs);
    if (line->HasPending()) return ReadLine(0);
    pollfd p[3] = {{lineFd, POLLIN, 0}, {local.keyboardFd, POLLIN, 0}, {EndSignalFd(), POLLIN, 0}};
    int r = ::poll(p, p[2].fd >= 0 ? 3 : 2, timeoutMs);
    if (r <= 0) return -1;
    if (p[2].fd >= 0 && (p[2].revents & POLLIN)) return -1;
    if (p[1].revents) {
      unsigned char b = 0;
      ssize_t n = ::read(local.keyboardFd, &b, 1);
      if (n == 1) {
        from = DoorSource::Keyboard;
        return b;
      }
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) local.keyboardFd = -1;
      return -1;
    }
    if (p[0].revents) return ReadLine(0);
    return -1;
  }

  // A cursor or function key arrives as one burst: Escape, then "[" with
  // digits and a final letter or "~", or "O" and a letter.  The whole burst
  // is dropped, so that its letter is never taken for a menu key (the Up
  // arrow is ESC [ A).  A lone Escape stays a key; a key typed after it is
  // held and given next.  True when a burst was dropped.
  bool SkipKeySequence() {
    auto next = [this](DoorSource& from) {
      try {
        return ReadAny(kDoorSequenceMs, from);
      } catch (const VisitEnded&) {
        return -1;   // the caller went; the next key wait ends the visit
      }
    };
    DoorSource from;
    int b = next(from);
    if (b < 0) return false;
    if (b != '[' && b != 'O') {
      heldKey = b;
      heldFrom = from;
      return false;
    }
    if (b == 'O') {
      next(from);
      return true;
    }
    for (int n = 0; n < 16; ++n) {
      b = next(from);
      if (b < 0 || (b >= 0x40 && b <= 0x7e)) break;
    }
    return true;
  }

  int NextKey() {
    Flush();
    for (;;) {
      CheckEnd();
      int64_t t = now();
      int64_t next = Watch(t);
      int timeout = -1;
      if (next >= 0) {
        int64_t wait = next - now();
        timeout = wait < 0 ? 0 : wait > 1 << 30 ? 1 << 30 : static_cast<int>(wait);
      }
      DoorSource from;
      int b = ReadAny(timeout, from);
      if (b < 0) continue;
      bool utf8 = from == DoorSource::Line ? settings.utf8Line : local.utf8;
      if (utf8) {
        b = Utf8FeedByte(from == DoorSource::Line ? lineReader : keyboardReader,
                         static_cast<unsigned char>(b));
        if (b < 0) continue;
      }
      lastKey = now();
      idleWarned = false;
      return b;
    }
  }
};

Door::Door(std::unique_ptr<Line> line, DoorSettings settings, CallerInfo caller)
    : Door(std::move(line), std::move(settings), std::move(caller), LocalSide{}) {}

Door::Door(std::unique_ptr<Line> line, DoorSettings settings, CallerInfo caller, LocalSide local)
    : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.line = std::move(line);
  d.settings = std::move(settings);
  d.caller = std::move(caller);
  d.local = std::move(local);
  d.mirror = d.local.screenFd >= 0 && !d.local.screenIsLine;
  d.statusLine = d.mirror && d.settings.statusShown;

  // The caller's time: the drop file's minutes, capped by MAXTIME.  A value
  // of 0 or less in either place says nothing (a damaged or empty field, or
  // MAXTIME with no number), rather than ending every visit at once.
  int64_t minutes = -1;
  if (d.caller.minutesLeft > 0) minutes = d.caller.minutesLeft;
  if (d.settings.maxTime > 0 && (minutes < 0 || d.settings.maxTime < minutes)) minutes = d.settings.maxTime;
  if (int64_t s = DoorEnvSeconds("TESK_MINUTE_SECONDS")) d.minuteMs = s * 1000;
  if (minutes > 0) d.limitMs = minutes * d.minuteMs;
  if (d.settings.idleMinutes > 0) {
    d.idleLimitMs = int64_t{d.settings.idleMinutes} * 60000;
    d.idleWarnMs = d.idleLimitMs > 120000 ? d.idleLimitMs - 60000 : d.idleLimitMs / 2;
  }
  if (int64_t s = DoorEnvSeconds("TESK_IDLE_SECONDS")) {
    d.idleLimitMs = s * 1000;
    d.idleWarnMs = d.idleLimitMs > 120000 ? d.idleLimitMs - 60000 : d.idleLimitMs / 2;
  }
  if (d.local.sysopConsole) {
    d.limitMs = -1;
    d.idleLimitMs = INT64_MAX / 4;
    d.idleWarnMs = d.idleLimitMs;
  }
  d.start = d.lastKey = d.now();
  for (size_t i = 0; i < d.timeWarned.size(); ++i)
    d.timeWarned[i] = d.limitMs >= 0 && d.limitMs <= kDoorTimeWarnings[i] * d.minuteMs;
}

Door::~Door() {
  try {
    Close();
  } catch (...) {
  }
}

const DoorSettings& Door::settings() const { return impl_->settings; }
const CallerInfo& Door::caller() const { return impl_->caller; }
bool Door::colour() const { return impl_->colourOn(); }
int Door::currentColour() const { return impl_->colour; }

void Door::SetClock(std::function<int64_t()> nowMs) {
  Impl& d = *impl_;
  d.now = std::move(nowMs);
  d.start = d.lastKey = d.now();
}

void Door::SetCallerName(const std::string& first, const std::string& last) {
  impl_->caller.firstName = first;
  impl_->caller.lastName = last;
  impl_->statusMinutes = -1;
}

void Door::WriteRaw(std::string_view bytes) { impl_->Out(bytes); }
void Door::Flush() { impl_->Flush(); }

void Door::ClearScreen() {
  if (impl_->ansi()) WriteRaw("\x1b[2J\x1b[H");
  else WriteRaw("\x0c");
}

void Door::WriteText(std::string_view text) {
  // Almost every text is printable as it is: only one with a control
  // character in it is copied to be mended.
  auto control = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
  };
  if (std::none_of(text.begin(), text.end(), control)) {
    impl_->Out(text);
    return;
  }
  std::string out(text);
  for (char& c : out)
    if (control(c)) c = '.';
  impl_->Out(out);
}

void Door::WriteLine(std::string_view text) {
  WriteText(text);
  WriteRaw("\r\n");
}

void Door::SetColour(int colour) {
  colour &= 15;
  if (colour == impl_->colour) return;
  impl_->colour = colour;
  impl_->EmitColour();
}

void Door::SetBackground(int colour) {
  impl_->background = colour & 7;
  impl_->EmitColour();
}

void Door::MoveCursor(int column, int row) {
  if (!impl_->ansi()) return;
  WriteRaw("\x1b[" + std::to_string(row < 1 ? 1 : row) + ";" + std::to_string(column < 1 ? 1 : column) + "H");
}

void Door::ShowScreenFile(const std::string& name) {
  std::string bytes;
  if (!ReadFileNamed(".", name, bytes)) {
    WriteLine("File " + name + " missing - please inform sysop");
    return;
  }
  // A DOS end-of-file mark ends the picture; what follows it (an art
  // editor's SAUCE record) is not for the screen.
  if (size_t eof = bytes.find('\x1a'); eof != std::string::npos) bytes.resize(eof);
  // A file edited on a Unix system has bare line feeds, which a caller's
  // terminal would draw as a staircase.
  std::string out;
  out.reserve(bytes.size() + 64);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out.push_back('\r');
    out.push_back(bytes[i]);
  }
  WriteRaw(out);
  // The picture left the terminal in colours of its own.
  impl_->sgrKnown = false;
  impl_->colour = 7;
  impl_->EmitColour();
}

char Door::WaitKey() {
  Impl& d = *impl_;
  for (;;) {
    int b = d.NextKey();
    if (b == 27 && d.SkipKeySequence()) continue;
    if (d.afterCr) {
      d.afterCr = false;
      if (b == '\n' || b == 0) continue;
    }
    if (b == '\r') d.afterCr = true;
    else if (b == '\n') b = '\r';   // a lone line feed is Enter too
    return static_cast<char>(b);
  }
}

std::string Door::ReadLine(int maxLength) {
  std::string text;
  for (;;) {
    char c = WaitKey();
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\r') break;
    if (c == 8 || c == 127) {
      if (!text.empty()) {
        text.pop_back();
        WriteRaw("\b \b");
      }
      continue;
    }
    if (c == '\t') c = ' ';
    else if (u < 32) c = '.';
    if (static_cast<int>(text.size()) < maxLength) {
      text.push_back(c);
      WriteRaw(std::string_view(&c, 1));
    }
  }
  WriteRaw("\r\n");
  return text;
}

int32_t Door::ReadNumber() {
  std::string t = ReadLine(12);
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  size_t digits = i;
  int64_t v = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
    if (v <= INT64_C(1) << 40) v = v * 10 + (t[i] - '0');
  if (i == digits) return 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i != t.size()) return 0;
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int Door::MinutesLeft() const { return impl_->MinutesLeft(); }

void Door::WriteLocal(std::string_view text) {
  Impl& d = *impl_;
  if (d.local.screenFd < 0) return;
  if (d.local.screenIsLine && !d.gone) {
    try {
      d.line->Flush();
    } catch (...) {
    }
  }
  d.FlushLocal();
  d.Local(text);
}

void Door::Close() {
  Impl& d = *impl_;
  if (d.closed) return;
  d.closed = true;
  try {
    d.Flush();
  } catch (...) {
  }
  if (d.statusLine) d.Local("\x1b[r\x1b[" + std::to_string(kDoorStatusRow) + ";1H\x1b[0m\x1b[K\r\n");
  d.line->Close();
  if (d.local.keyboardMode) d.local.keyboardMode->Restore();
}

}  // namespace doorkit
