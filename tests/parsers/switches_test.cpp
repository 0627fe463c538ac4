// The game's command-line switches: what each one sets, which values refuse
// to start the door, and what is quietly ignored.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "shared/controlfile.h"
#include "tests/parsers/settings_text.h"

namespace {

using tesk::DoorSettings;
namespace fs = std::filesystem;

// A drop-file directory with upper and lower case in its name, as a
// Linux board would have it.
class Switches : public testing::Test {
 protected:
  // The process id in the name keeps test programs that run at the same time out of each other's
  // directories.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tesk-switches-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Nodes" / "Node3");
    node3_ = (root_ / "Nodes" / "Node3").string();
  }
  // Takes the whole tree, including files a test has put in it.
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  // Has no separator at the end; a case adds one where it matters, and the parser is expected to
  // store exactly one.
  std::string node3_;
};

// A command line and the settings it should leave behind, written as changes to the defaults.
struct SwitchCase {
  const char* name;
  std::vector<std::string> args;
  std::function<void(DoorSettings&)> expect;   // applied to the defaults
};

// The full settings are compared, so a switch that also changes something else fails. Arguments
// are applied in order: a later empty /P clears the directory, and a later bad /B or /C sets 0 and
// doesn't keep the earlier good value.
TEST_F(Switches, EachSwitchSetsItsSetting) {
  const std::vector<SwitchCase> cases = {
      {"the launcher's node and directory", {"/N3", "/P" + node3_},
       [&](DoorSettings& s) {
         s.node = 3;
         s.dropDirectory = node3_ + "/";
       }},
      {"node 0 becomes node 1", {"/N0"}, [](DoorSettings& s) { s.node = 1; }},
      {"node 255 and leading zeros", {"/N0255"}, [](DoorSettings& s) { s.node = 255; }},
      {"switch letters in lower case", {"/n7", "/l"},
       [](DoorSettings& s) {
         s.node = 7;
         s.forceLocal = true;
       }},
      {"/M2 names the suffix that makes THETESK2.CTL", {"/M2"}, [](DoorSettings& s) { s.nameSuffix = "2"; }},
      {"/M is upper-cased like every parameter but the path", {"/mab"}, [](DoorSettings& s) { s.nameSuffix = "AB"; }},
      {"the directory keeps its case and one separator", {"/P" + node3_ + "/"},
       [&](DoorSettings& s) { s.dropDirectory = node3_ + "/"; }},
      {"an empty /P leaves the drop file in the working directory", {"/P" + node3_, "/P"},
       [](DoorSettings& s) { s.dropDirectory.clear(); }},
      {"locked speed and com port", {"/B19200", "/C2"},
       [](DoorSettings& s) {
         s.lockBaud = 19200;
         s.comPort = 2;
       }},
      {"a bad locked speed or com port reads 0", {"/B19200", "/Bfast", "/C2", "/C"},
       [](DoorSettings& s) {
         s.lockBaud = 0;
         s.comPort = 0;
       }},
      {"the kit options, unknown letters, a bare slash and words without a slash do nothing",
       {"/E", "/R", "/V", "/W", "/X", "/", "", "N3", "-N4", "P/tmp", "/?"},
       [](DoorSettings&) {}},
      {"a later switch wins", {"/N2", "/N5", "/M1", "/M2"},
       [](DoorSettings& s) {
         s.node = 5;
         s.nameSuffix = "2";
       }},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both records start from the defaults in each round, so nothing carries over between cases.
    DoorSettings read;
    tesk::ReadResult result = tesk::ParseSwitches(c.args, read);
    EXPECT_TRUE(result.ok) << result.error;
    DoorSettings expected;
    c.expect(expected);
    EXPECT_EQ(SettingsText(read), SettingsText(expected));
  }
}

// Unlike /B and /C, where a bad value just reads 0, a bad /N, /M or /P stops the start. Forty
// nines must be refused as out of range and not wrap to some valid node.
TEST_F(Switches, BadValuesRefuseToStartWithAMessage) {
  const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
      // name, the switch, a piece of the message
      {"node above 255", "/N256", "1 to 255"},
      {"node that is not a number", "/Nx", "\"x\""},
      {"negative node", "/N-1", "\"-1\""},
      {"node with junk behind it", "/N3a", "\"3a\""},
      {"node with no number", "/N", "1 to 255"},
      {"a very long node number", "/N" + std::string(40, '9'), "1 to 255"},
      {"a suffix of three characters", "/MABC", "one or two"},
      {"a suffix that climbs out of the directory", "/M..", "\"..\""},
      {"a suffix with a slash", "/M/", "\"/\""},
      {"an empty suffix", "/M", "one or two"},
      {"a directory that does not exist", "/P/no/such/Place", "\"/no/such/Place\" given with /P does not exist"},
      {"a DOS path from an old launcher, its case kept in the message", "/Pc:\\doors", "\"c:\\doors\""},
  };
  for (const auto& [name, arg, piece] : cases) {
    SCOPED_TRACE(name);
    DoorSettings settings;
    tesk::ReadResult result = tesk::ParseSwitches({arg}, settings);
    EXPECT_FALSE(result.ok);
    // Looks for a piece of the message, so its wording may change as long as the limit or the
    // rejected value, in quotes and in its own case, stays in it.
    EXPECT_NE(result.error.find(piece), std::string::npos) << result.error;
  }
}

// Both calls work on the same settings, so the last check shows that neither refused path was
// stored.
TEST_F(Switches, ADosPathIsExplainedAndAFileIsNotADirectory) {
  DoorSettings settings;
  tesk::ReadResult dos = tesk::ParseSwitches({"/PC:\\BBS\\NODE3"}, settings);
  EXPECT_FALSE(dos.ok);
  EXPECT_NE(dos.error.find("\"/\", not \"\\\""), std::string::npos) << dos.error;

  // This path exists, so a test for existence alone would accept it; the parser has to ask for a
  // directory.
  fs::path file = root_ / "DOOR.SYS";
  { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  EXPECT_FALSE(tesk::ParseSwitches({"/P" + file.string()}, settings).ok);
  EXPECT_TRUE(settings.dropDirectory.empty());
}

TEST_F(Switches, TheSuffixFromTheCommandLineNamesTheControlFile) {
  DoorSettings settings;
  ASSERT_TRUE(tesk::ParseSwitches({"/N1", "/M2"}, settings).ok);
  // The suffix goes between the base name and the extension: THETESK, 2, .CTL.
  EXPECT_EQ(tesk::ControlFileName("THETESK.CTL", settings.nameSuffix), "THETESK2.CTL");
}

// Both steps write to the same settings, so the later one wins where it has a line: 2400 becomes
// 19200. Values it doesn't mention, such as node 4, keep what the switches gave. Reading in the
// opposite order would let the switches win.
TEST_F(Switches, TheControlFileReadAfterTheSwitchesOverridesThem) {
  DoorSettings settings;
  ASSERT_TRUE(tesk::ParseSwitches({"/B2400", "/C1", "/N4"}, settings).ok);
  ASSERT_TRUE(tesk::ReadControlFile("BBSTYPE DOORSYS\r\nLOCKBAUD 19200\r\nMAXTIME 30\r\n", settings).ok);
  EXPECT_EQ(settings.lockBaud, 19200u);
  EXPECT_EQ(settings.comPort, 1);   // the file has no COMPORT line
  EXPECT_EQ(settings.node, 4);
}

}  // namespace
