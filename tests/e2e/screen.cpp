// The caller's terminal: an 80x25 libvterm screen fed with what the door
// sends.  The door speaks CP437, which libvterm does not know, so each byte
// of 128 and above is turned into its Unicode character first and handed on
// as UTF-8; the bytes below 32 stay the terminal's controls (ESC, CR, LF,
// BS, BEL), as on a PC terminal.  Colours are read back as the sixteen PC
// text colours: libvterm counts them in ANSI order (red before blue) and
// shows bold as the bright half, as the DOS ANSI driver did.
#include "tests/e2e/harness.h"

#include <vterm.h>

#include <array>

namespace e2e {

namespace {

constexpr std::array<char16_t, 128> kCp437High = {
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

// ANSI colour order (black red green yellow blue magenta cyan white) to the
// PC's (black blue green cyan red magenta brown light grey).
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int PcColour(const VTermColor& colour, bool bold, bool foreground) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return bold ? 15 : 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return -1;
  const int index = colour.indexed.idx;
  return (index & 8) | kAnsiToPc[index & 7];
}

}  // namespace

char32_t Cp437ToUnicode(unsigned char byte) {
  return byte < 128 ? char32_t{byte} : char32_t{kCp437High[byte - 128]};
}

struct Screen::Vt {
  VTerm* term = nullptr;
  VTermScreen* screen = nullptr;
  std::string replies;
};

namespace {
void CollectReply(const char* bytes, size_t length, void* user) {
  static_cast<std::string*>(user)->append(bytes, length);
}
}  // namespace

Screen::Screen(Charset charset, int rows, int columns)
    : vt_(std::make_unique<Vt>()), charset_(charset), rows_(rows), columns_(columns) {
  vt_->term = vterm_new(rows, columns);
  vterm_set_utf8(vt_->term, 1);
  vterm_output_set_callback(vt_->term, CollectReply, &vt_->replies);
  vt_->screen = vterm_obtain_screen(vt_->term);
  vterm_state_set_bold_highbright(vterm_obtain_state(vt_->term), 1);
  vterm_screen_reset(vt_->screen, 1);
}

Screen::~Screen() { vterm_free(vt_->term); }

void Screen::Feed(std::string_view bytes) {
  if (charset_ == Charset::Utf8) {
    vterm_input_write(vt_->term, bytes.data(), bytes.size());
    return;
  }
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) AppendUtf8(utf8, Cp437ToUnicode(byte));
  vterm_input_write(vt_->term, utf8.data(), utf8.size());
}

std::string Screen::TakeReplies() { return std::exchange(vt_->replies, {}); }

std::string Screen::Row(int row) const {
  std::string text;
  if (row < 1 || row > rows_) return text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vt_->screen, VTermPos{row - 1, column}, &cell);
    if (cell.chars[0] == 0) {
      text += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(text, cell.chars[i]);
    if (cell.width > 1) column += cell.width - 1;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Screen::Text() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    if (row > 1) text += '\n';
    text += Row(row);
  }
  return text;
}

int Screen::Colour(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return -1;
  VTermScreenCell cell{};
  vterm_screen_get_cell(vt_->screen, VTermPos{row - 1, column - 1}, &cell);
  return PcColour(cell.fg, cell.attrs.bold != 0, true);
}

int Screen::Background(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return -1;
  VTermScreenCell cell{};
  vterm_screen_get_cell(vt_->screen, VTermPos{row - 1, column - 1}, &cell);
  return PcColour(cell.bg, false, false);
}

std::pair<int, int> Screen::Find(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    const std::string line = Row(row);
    const size_t at = line.find(text);
    if (at == std::string::npos) continue;
    // Columns count characters, not the bytes of their UTF-8.
    int column = 1;
    for (size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    return {row, column};
  }
  return {0, 0};
}

std::pair<int, int> Screen::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_->term), &position);
  return {position.col + 1, position.row + 1};
}

}  // namespace e2e
