// The telnet client's side of a caller's bridge to the front door.
//
// The front door opens with WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL and DO
// BINARY, DO SUPPRESS-GO-AHEAD and DO NAWS, and waits for the window size
// (or a refusal of it) before it asks the caller's name.  A gate learns the
// window only when the caller's SSH channel asks for its terminal, so the
// answer to DO NAWS is held back until BridgeWindow tells it: WILL NAWS
// and the size, or WONT NAWS for a caller with no terminal.  Later changes
// of the size go as fresh NAWS subnegotiations, as a telnet client sends
// them.
#include "gate/gate.h"

namespace gate {
namespace {

constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251;
constexpr unsigned char kSb = 250, kSe = 240;
constexpr unsigned char kBinary = 0, kEcho = 1, kSga = 3, kNaws = 31;

void BridgeSay(std::string& out, unsigned char verb, unsigned char option) {
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(verb));
  out.push_back(static_cast<char>(option));
}

void BridgeSize(std::string& out, int width, int height) {
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(kSb));
  out.push_back(static_cast<char>(kNaws));
  for (int value : {width, height}) {
    for (unsigned char byte : {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value & 0xFF)}) {
      out.push_back(static_cast<char>(byte));
      if (byte == kIac) out.push_back(static_cast<char>(kIac));
    }
  }
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(kSe));
}

// Our answer to DO NAWS, once the window is known.
void BridgeTellSize(BridgeState& s, std::string& replies) {
  s.sizeAsked = false;
  if (s.width > 0 && s.height > 0) {
    if (!s.ours[kNaws]) {
      s.ours[kNaws] = true;
      BridgeSay(replies, kWill, kNaws);
    }
    BridgeSize(replies, s.width, s.height);
  } else {
    s.ours[kNaws] = false;
    BridgeSay(replies, kWont, kNaws);
  }
}

void BridgeNegotiate(BridgeState& s, unsigned char verb, unsigned char option, std::string& replies) {
  const bool theyMay = option == kEcho || option == kSga || option == kBinary;
  const bool weMay = option == kSga || option == kBinary;
  switch (verb) {
    case kWill:
      if (s.theirs[option]) break;
      s.theirs[option] = theyMay;
      BridgeSay(replies, theyMay ? kDo : kDont, option);
      break;
    case kWont:
      if (!s.theirs[option]) break;
      s.theirs[option] = false;
      BridgeSay(replies, kDont, option);
      break;
    case kDo:
      if (option == kNaws) {
        if (s.ours[kNaws] || s.sizeAsked) break;
        s.sizeAsked = true;
        if (s.sizeKnown) BridgeTellSize(s, replies);
        break;
      }
      if (s.ours[option]) break;
      s.ours[option] = weMay;
      BridgeSay(replies, weMay ? kWill : kWont, option);
      break;
    case kDont:
      if (!s.ours[option]) break;
      s.ours[option] = false;
      BridgeSay(replies, kWont, option);
      break;
    default:
      break;
  }
}

}  // namespace

void BridgeFromDoor(BridgeState& s, std::string_view wire, std::string& screen, std::string& replies) {
  using Mode = BridgeState::Mode;
  for (char c : wire) {
    const auto b = static_cast<unsigned char>(c);
    switch (s.mode) {
      case Mode::Data:
        if (b == kIac) s.mode = Mode::Command;
        else screen.push_back(c);
        break;
      case Mode::Command:
        if (b == kIac) {
          screen.push_back(c);
          s.mode = Mode::Data;
        } else if (b >= kWill) {
          s.verb = b;
          s.mode = Mode::Option;
        } else if (b == kSb) {
          s.mode = Mode::Sub;
        } else {
          s.mode = Mode::Data;
        }
        break;
      case Mode::Option:
        BridgeNegotiate(s, s.verb, b, replies);
        s.mode = Mode::Data;
        break;
      case Mode::Sub:
        if (b == kIac) s.mode = Mode::SubCommand;
        break;
      case Mode::SubCommand:
        s.mode = b == kIac ? Mode::Sub : Mode::Data;
        break;
    }
  }
}

std::string BridgeKeys(std::string_view keys) {
  std::string out;
  out.reserve(keys.size());
  for (char c : keys) {
    out.push_back(c);
    if (static_cast<unsigned char>(c) == kIac) out.push_back(c);
  }
  return out;
}

std::string BridgeWindow(BridgeState& s, int width, int height) {
  if (width <= 0 || height <= 0 || width > 1000 || height > 1000) width = height = 0;
  std::string out;
  const bool changed = !s.sizeKnown || width != s.width || height != s.height;
  s.width = width;
  s.height = height;
  s.sizeKnown = true;
  if (s.sizeAsked) BridgeTellSize(s, out);
  else if (changed && s.ours[kNaws] && width > 0) BridgeSize(out, width, height);
  return out;
}

}  // namespace gate
