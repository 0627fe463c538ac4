// A visit over a scripted line in a temporary game directory, with a roster
// of plain players to start from and the decoded screen to look at.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"
#include "tests/console/console_fixture.h"
#include "tests/support/visit_rig.h"

namespace visittest {

using testsupport::CountingLine;
using testsupport::Decode;
using TempWorkDir = testsupport::WorkDir;
using testsupport::VisitRig;

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace visittest
