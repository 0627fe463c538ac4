// The caller's terminal: an 80x25 libvterm screen fed with what the door
// sends.  The door speaks CP437, which libvterm does not know, so each byte
// of 128 and above is turned into its Unicode character first and handed on
// as UTF-8; the bytes below 32 stay the terminal's controls (ESC, CR, LF,
// BS, BEL), as on a PC terminal.  Colours are read back as the sixteen PC
// text colours: libvterm counts them in ANSI order (red before blue) and
// shows bold as the bright half, as the DOS ANSI driver did.
#include "tests/e2e/harness.h"

#include <vterm.h>

#include "doorkit/doorkit.h"

#include <array>

namespace e2e {

namespace {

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

// The code page's upper half comes from the kit's own table; the controls
// below 128 reach libvterm as they are, as on a PC terminal.
char32_t Cp437ToUnicode(unsigned char byte) {
  return byte < 128 ? char32_t{byte} : char32_t{doorkit::Cp437ToUnicode(byte)};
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
