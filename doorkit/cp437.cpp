// Code page 437 and UTF-8.
//
// The game's texts, screen files and the caller's terminal all speak CP437.
// A UTF-8 terminal (the sysop's own in local mode, or a line the sysop marks
// UTF8LINE) gets every byte translated on the way out and every typed
// character translated back on the way in.  Bytes below 32 stay control
// characters, because the ANSI sequences, line ends and bells in the output
// must keep working; 127 shows as the house glyph of the code page.  The
// two exceptions are 20 and 21, the pilcrow and the section sign, which no
// terminal acts on and which a screen may draw on purpose.
#include <algorithm>

#include "doorkit/doorkit.h"

namespace doorkit {
namespace {

// Unicode for bytes 128..255.
constexpr std::array<uint16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr uint32_t kHouse = 0x2302;

void Cp437AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

uint32_t Cp437ToUnicode(unsigned char byte) {
  if (byte == 20) return 0x00B6;
  if (byte == 21) return 0x00A7;
  if (byte < 127) return byte;
  if (byte == 127) return kHouse;
  return kCp437High[byte - 128];
}

std::optional<unsigned char> UnicodeToCp437(uint32_t codePoint) {
  if (codePoint < 128) return static_cast<unsigned char>(codePoint);
  if (codePoint == kHouse) return static_cast<unsigned char>(127);
  if (codePoint == 0x00B6) return static_cast<unsigned char>(20);
  if (codePoint == 0x00A7) return static_cast<unsigned char>(21);
  if (codePoint == 0x03B2) return static_cast<unsigned char>(0xE1);   // beta, drawn as sharp s
  auto it = std::find(kCp437High.begin(), kCp437High.end(), codePoint);
  if (it == kCp437High.end()) return std::nullopt;
  return static_cast<unsigned char>(128 + (it - kCp437High.begin()));
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (char c : cp437) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 127 && u != 20 && u != 21) out.push_back(c);
    else Cp437AppendUtf8(out, Cp437ToUnicode(u));
  }
  return out;
}

int Utf8FeedByte(Utf8Reader& reader, unsigned char byte) {
  if (reader.needed > 0) {
    if ((byte & 0xC0) == 0x80) {
      reader.codePoint = (reader.codePoint << 6) | (byte & 0x3Fu);
      if (--reader.needed > 0) return -1;
      auto cp = UnicodeToCp437(reader.codePoint);
      return cp ? *cp : '.';
    }
    // The sequence broke off: it counts as one unknown character, and the
    // byte that broke it is lost with it.
    reader.needed = 0;
    return '.';
  }
  if (byte < 0x80) return byte;
  if ((byte & 0xE0) == 0xC0) {
    reader.codePoint = byte & 0x1Fu;
    reader.needed = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    reader.codePoint = byte & 0x0Fu;
    reader.needed = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    reader.codePoint = byte & 0x07u;
    reader.needed = 3;
  } else {
    return '.';   // a stray continuation byte or an invalid lead
  }
  return -1;
}

std::string Utf8ToCp437(std::string_view utf8) {
  Utf8Reader reader;
  std::string out;
  for (char c : utf8) {
    int b = Utf8FeedByte(reader, static_cast<unsigned char>(c));
    if (b >= 0) out.push_back(static_cast<char>(b));
  }
  if (reader.needed > 0) out.push_back('.');
  return out;
}

}  // namespace doorkit
