// The telnet codec of the caller's socket, as pure functions over a state.
//
// What comes in is split into the caller's data and telnet commands; the
// commands are answered (or ignored) and never reach the game.  Option
// negotiation keeps one flag per option and side and answers only when a
// flag really changes, which is what keeps two sides from answering each
// other for ever.  We perform ECHO and SUPPRESS-GO-AHEAD (the door echoes
// itself and is character-at-a-time) and BINARY when asked; the other side
// may do SUPPRESS-GO-AHEAD and BINARY, and NAWS where the front door asked
// for it; everything else is refused.
// Subnegotiations are skipped, but for the window size; a subnegotiation
// longer than kTelnetSubBytes is read to its end and not kept.  A CR followed by LF or NUL is one
// Enter, even when the pair is split across two reads.
#include "doorkit/doorkit.h"

namespace doorkit {
namespace {

constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kBinary = 0, kEcho = 1, kSga = 3, kNaws = 31;

bool TelnetWeMay(unsigned char option) {
  return option == kEcho || option == kSga || option == kBinary;
}
bool TelnetTheyMay(const TelnetState& s, unsigned char option) {
  return option == kSga || option == kBinary || (option == kNaws && s.windowSize);
}

void TelnetSay(std::string& out, unsigned char verb, unsigned char option) {
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(verb));
  out.push_back(static_cast<char>(option));
}

void TelnetNegotiate(TelnetState& s, unsigned char verb, unsigned char option,
                     std::string& replies) {
  switch (verb) {
    case kDo:
      if (s.ours[option]) break;
      if (TelnetWeMay(option)) {
        s.ours[option] = true;
        TelnetSay(replies, kWill, option);
      } else {
        TelnetSay(replies, kWont, option);
      }
      break;
    case kDont:
      if (!s.ours[option]) break;
      s.ours[option] = false;
      TelnetSay(replies, kWont, option);
      break;
    case kWill:
      if (s.theirs[option]) break;
      if (TelnetTheyMay(s, option)) {
        s.theirs[option] = true;
        TelnetSay(replies, kDo, option);
      } else {
        TelnetSay(replies, kDont, option);
      }
      break;
    case kWont:
      if (!s.theirs[option]) break;
      s.theirs[option] = false;
      TelnetSay(replies, kDont, option);
      break;
    default:
      break;
  }
}

void TelnetData(TelnetState& s, unsigned char byte, std::string& data) {
  if (s.afterCr) {
    s.afterCr = false;
    if (byte == '\n' || byte == 0) return;
  }
  data.push_back(static_cast<char>(byte));
  if (byte == '\r') s.afterCr = true;
}

// A finished subnegotiation: the window size is kept when we asked for it
// and it is sane.
void TelnetSubEnd(TelnetState& s) {
  if (s.windowSize && s.sub.size() == 5 && static_cast<unsigned char>(s.sub[0]) == kNaws) {
    auto word = [&](size_t at) {
      return static_cast<unsigned char>(s.sub[at]) << 8 | static_cast<unsigned char>(s.sub[at + 1]);
    };
    int w = word(1), h = word(3);
    if (w > 0 && w <= 1000 && h > 0 && h <= 1000) {
      s.width = w;
      s.height = h;
    }
  }
  s.sub.clear();
}

void TelnetSubByte(TelnetState& s, unsigned char b) {
  if (s.sub.size() < kTelnetSubBytes) s.sub.push_back(static_cast<char>(b));
  else s.sub.assign(kTelnetSubBytes + 1, '\0');   // too long: never a window size
}

}  // namespace

std::string TelnetFrontDoorOffer(TelnetState& state) {
  std::string out = TelnetOffer(state);
  state.ours[kBinary] = true;
  state.theirs[kBinary] = true;
  state.theirs[kSga] = true;
  state.theirs[kNaws] = true;
  state.windowSize = true;
  TelnetSay(out, kWill, kBinary);
  TelnetSay(out, kDo, kBinary);
  TelnetSay(out, kDo, kSga);
  TelnetSay(out, kDo, kNaws);
  return out;
}

std::string TelnetOffer(TelnetState& state) {
  std::string out;
  state.ours[kEcho] = true;
  state.ours[kSga] = true;
  TelnetSay(out, kWill, kEcho);
  TelnetSay(out, kWill, kSga);
  return out;
}

void TelnetDecode(TelnetState& s, std::string_view wire, std::string& data,
                  std::string& replies) {
  using Mode = TelnetState::Mode;
  for (char c : wire) {
    unsigned char b = static_cast<unsigned char>(c);
    switch (s.mode) {
      case Mode::Data:
        if (b == kIac) s.mode = Mode::Command;
        else TelnetData(s, b, data);
        break;
      case Mode::Command:
        if (b == kIac) {
          TelnetData(s, b, data);   // an escaped 0xFF is data
          s.mode = Mode::Data;
        } else if (b >= kWill && b <= kDont) {
          s.verb = b;
          s.mode = Mode::Option;
        } else if (b == kSb) {
          s.sub.clear();
          s.mode = Mode::Sub;
        } else {
          s.mode = Mode::Data;      // NOP, GA, AYT, BREAK and the like: nothing to do
        }
        break;
      case Mode::Option:
        TelnetNegotiate(s, s.verb, b, replies);
        s.mode = Mode::Data;
        break;
      case Mode::Sub:
        if (b == kIac) s.mode = Mode::SubCommand;
        else TelnetSubByte(s, b);
        break;
      case Mode::SubCommand:
        // IAC SE ends it; IAC IAC is an escaped byte inside it.  Anything
        // else is a broken subnegotiation: treat it as ended.
        if (b == kIac) {
          TelnetSubByte(s, b);
          s.mode = Mode::Sub;
        } else {
          TelnetSubEnd(s);
          s.mode = Mode::Data;
        }
        break;
    }
  }
}

std::string TelnetEscape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (char c : bytes) {
    out.push_back(c);
    if (static_cast<unsigned char>(c) == kIac) out.push_back(c);
  }
  return out;
}

}  // namespace doorkit
