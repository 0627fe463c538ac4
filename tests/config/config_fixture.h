// Shared pieces of the configuration program's tests: a scratch game
// directory, DOS text built from lines, and a door over scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/teskcfg.h"
#include "doorkit/doorkit.h"

namespace cfgtest {

// Lines joined as a DOS text file, each ended by CR LF.
inline std::string Dos(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "teskcfg-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(*this / name, std::ios::binary);
    out << bytes;
  }
  // The file under exactly this name, or nothing.
  std::optional<std::string> Read(std::string_view name) const {
    std::ifstream in(*this / name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// A door whose keyboard is the given script; its screen is kept in memory.
struct ScriptedDoor {
  doorkit::MemoryLine* line = nullptr;
  std::unique_ptr<doorkit::Door> door;

  explicit ScriptedDoor(std::string keys) {
    auto memory = std::make_unique<doorkit::MemoryLine>(std::move(keys));
    line = memory.get();
    doorkit::CallerInfo caller;
    door = std::make_unique<doorkit::Door>(std::move(memory), doorkit::DoorSettings{}, caller);
  }
  std::string Output() {
    door->Flush();
    return line->output();
  }
};

}  // namespace cfgtest
