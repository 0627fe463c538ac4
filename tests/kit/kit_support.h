// Small helpers shared by the kit's tests: a door over a scripted line, and
// a temporary directory that is the working directory for a test's length.
#pragma once

#include <memory>
#include <string>

#include "doorkit/doorkit.h"
#include "tests/support/scratch.h"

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

using TempDir = testsupport::ScratchDir;

}  // namespace kittest
