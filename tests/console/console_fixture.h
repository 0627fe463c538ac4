// A visit over a scripted line, in a temporary working directory, and a
// decoder that turns the bytes the door wrote into (colour, text) runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "doorkit/doorkit.h"
#include "game/visit.h"

namespace consoletest {

// Remembers how many lines had been written each time a key was read, so a
// test sees where the pauses fell.
class CountingLine : public doorkit::MemoryLine {
 public:
  using MemoryLine::MemoryLine;
  int ReadByte(int timeoutMs) override {
    Flush();
    size_t lines = 0;
    for (size_t p = output().find("\r\n"); p != std::string::npos; p = output().find("\r\n", p + 2))
      ++lines;
    readsAtLine.push_back(lines);
    return MemoryLine::ReadByte(timeoutMs);
  }
  std::vector<size_t> readsAtLine;
};

struct ColourRun {
  int colour;
  std::string text;
  bool operator==(const ColourRun&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const ColourRun& r) {
  return os << "{" << r.colour << ", \"" << r.text << "\"}";
}

// Follows SGR sequences (bold, 30-37, 90-97, reset) and drops every other
// escape sequence; text between them is grouped by foreground colour.
struct Decoded {
  std::vector<ColourRun> runs;
  int colour = 7;
  std::string text;   // all text, no escapes
};

inline Decoded Decode(const std::string& bytes, int startColour = 7) {
  static const int kFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  Decoded d;
  int fg = startColour & 7;
  bool bold = startColour >= 8;
  auto colour = [&] { return fg + (bold ? 8 : 0); };
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t j = i + 2;
      while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
      if (j < bytes.size() && bytes[j] == 'm') {
        std::string params = bytes.substr(i + 2, j - i - 2);
        if (params.empty()) params = "0";
        size_t p = 0;
        while (p <= params.size()) {
          size_t q = params.find(';', p);
          if (q == std::string::npos) q = params.size();
          int n = std::atoi(params.substr(p, q - p).c_str());
          if (n == 0) fg = 7, bold = false;
          else if (n == 1) bold = true;
          else if (n == 22) bold = false;
          else if (n >= 30 && n <= 37) fg = kFromAnsi[n - 30];
          else if (n == 39) fg = 7;
          else if (n >= 90 && n <= 97) fg = kFromAnsi[n - 90], bold = true;
          p = q + 1;
        }
      }
      i = j;
      continue;
    }
    d.text.push_back(bytes[i]);
    if (d.runs.empty() || d.runs.back().colour != colour()) d.runs.push_back({colour(), ""});
    d.runs.back().text.push_back(bytes[i]);
  }
  d.colour = colour();
  return d;
}

// A temporary directory that is the working directory while it lives.
class TempWorkDir {
 public:
  TempWorkDir() {
    char pattern[] = "/tmp/tesk-console-XXXXXX";
    path_ = mkdtemp(pattern);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempWorkDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

inline std::unique_ptr<doorkit::Door> MakeDoor(std::unique_ptr<doorkit::Line> line) {
  doorkit::CallerInfo caller;
  caller.firstName = "Ann";
  caller.lastName = "Bonny";
  caller.local = false;
  caller.node = 3;
  return std::make_unique<doorkit::Door>(std::move(line), doorkit::DoorSettings{}, caller);
}

// A door and a visit over a counting line.
struct ConsoleVisit {
  CountingLine* line;
  std::unique_ptr<doorkit::Door> door;
  std::unique_ptr<Visit> visit;

  explicit ConsoleVisit(std::string keys = {}) {
    auto l = std::make_unique<CountingLine>(std::move(keys));
    line = l.get();
    door = MakeDoor(std::move(l));
    visit = std::make_unique<Visit>(*door);
  }
  Visit& v() { return *visit; }
  std::string Output() {
    door->Flush();
    return line->output();
  }
  Decoded Screen() { return Decode(Output()); }
};

}  // namespace consoletest
