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
#include "tests/support/scratch.h"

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

// A fresh directory under /tmp, removed with everything in it at the end,
// named as teskcfg takes its directory.
class ScratchDir : public testsupport::ScratchDir {
 public:
  std::string path() const { return testsupport::ScratchDir::path().string(); }
  // The file under exactly this name, or nothing.
  std::optional<std::string> Read(std::string_view name) const {
    if (!Has(name)) return std::nullopt;
    return testsupport::ScratchDir::Read(name);
  }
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
