// The console tests' names for the shared visit rig: a visit over a
// scripted line, a temporary working directory, and the screen decoder.
#pragma once

#include "tests/support/scratch.h"
#include "tests/support/visit_rig.h"

namespace consoletest {

using testsupport::ColourRun;
using testsupport::CountingLine;
using testsupport::Decode;
using testsupport::Decoded;
using testsupport::MakeDoor;
using ConsoleVisit = testsupport::LineVisit;
using TempWorkDir = testsupport::WorkDir;

}  // namespace consoletest
