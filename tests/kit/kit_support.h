// Small helpers shared by the kit's tests: a door over a scripted line, and
// a temporary directory that is the working directory for a test's length.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "doorkit/doorkit.h"

namespace kittest {

struct ScriptedDoor {
  doorkit::MemoryLine* line;
  std::unique_ptr<doorkit::Door> door;
};

inline ScriptedDoor MakeDoor(std::string input = {}, doorkit::DoorSettings settings = {},
                             doorkit::CallerInfo caller = {}) {
  auto line = std::make_unique<doorkit::MemoryLine>(std::move(input));
  doorkit::MemoryLine* raw = line.get();
  return {raw, std::make_unique<doorkit::Door>(std::move(line), std::move(settings), std::move(caller))};
}

// The output with the kit's own ESC sequences left in, as the line got it.
inline std::string Sent(ScriptedDoor& d) {
  d.door->Flush();
  std::string out = d.line->output();
  d.line->ClearOutput();
  return out;
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kit_testXXXXXX";
    path_ = ::mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  void Enter() { std::filesystem::current_path(path_); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

}  // namespace kittest
