// Door: the caller's screen and keyboard.
//
// A first, plain version: ANSI colour through SGR sequences when colour is
// allowed, output queued on the line and flushed before every key wait,
// keys read from the line as they come.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "doorkit/doorkit.h"

namespace doorkit {

int MemoryLine::ReadByte(int) {
  if (pos_ >= input_.size()) throw VisitEnded(1);
  return static_cast<unsigned char>(input_[pos_++]);
}

struct Door::Impl {
  std::unique_ptr<Line> line;
  DoorSettings settings;
  CallerInfo caller;
  int colour = 7;
  int background = 0;
};

Door::Door(std::unique_ptr<Line> line, DoorSettings settings, CallerInfo caller)
    : impl_(std::make_unique<Impl>()) {
  impl_->line = std::move(line);
  impl_->settings = std::move(settings);
  impl_->caller = std::move(caller);
}
Door::~Door() = default;

const DoorSettings& Door::settings() const { return impl_->settings; }
const CallerInfo& Door::caller() const { return impl_->caller; }
bool Door::colour() const { return impl_->settings.colourAllowed && impl_->caller.ansi; }
int Door::currentColour() const { return impl_->colour; }

void Door::WriteRaw(std::string_view bytes) { impl_->line->Write(bytes); }
void Door::Flush() { impl_->line->Flush(); }

void Door::ClearScreen() {
  if (colour()) WriteRaw("\x1b[2J\x1b[H");
  else WriteRaw("\x0c");
}

void Door::WriteText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    out.push_back(u < 32 || u == 127 ? '.' : c);
  }
  WriteRaw(out);
}

void Door::WriteLine(std::string_view text) {
  WriteText(text);
  WriteRaw("\r\n");
}

void Door::SetColour(int colour) {
  colour &= 15;
  if (colour == impl_->colour) return;
  impl_->colour = colour;
  if (!this->colour()) return;
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%d;%dm", colour >= 8 ? 1 : 0, 30 + ansi[colour & 7],
                40 + ansi[impl_->background & 7]);
  WriteRaw(buf);
}

void Door::SetBackground(int colour) {
  impl_->background = colour & 7;
  int fg = impl_->colour;
  impl_->colour = -1;
  SetColour(fg);
}

void Door::MoveCursor(int column, int row) {
  if (!colour()) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row, column);
  WriteRaw(buf);
}

void Door::ShowScreenFile(const std::string& name) {
  std::ifstream in(ResolveFileName(".", name), std::ios::binary);
  if (!in) {
    WriteLine("File " + name + " missing - please inform sysop");
    return;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  WriteRaw(ss.str());
  impl_->colour = -1;
  SetColour(7);
}

char Door::WaitKey() {
  Flush();
  int b;
  do b = impl_->line->ReadByte(-1);
  while (b < 0);
  return static_cast<char>(b);
}

std::string Door::ReadLine(int maxLength) {
  std::string text;
  for (;;) {
    char c = WaitKey();
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') break;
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
  std::string t = ReadLine(11);
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  long long v = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
  size_t start = i;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = v * 10 + (t[i] - '0');
  if (i == start || i != t.size()) return 0;
  return static_cast<int32_t>(neg ? -v : v);
}

int Door::MinutesLeft() const { return impl_->caller.minutesLeft; }
void Door::WriteLocal(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }
void Door::Close() { Flush(); }

std::string ResolveFileName(const std::string& directory, const std::string& name) {
  return directory.empty() || directory == "." ? name : directory + "/" + name;
}

}  // namespace doorkit
