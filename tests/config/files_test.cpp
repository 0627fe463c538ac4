// Files of the game directory: found without regard to case, rewritten by
// temporary file and rename, and every failure a stop with a message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "config/teskcfg.h"
#include "config_fixture.h"

namespace {

using cfgtest::ScratchDir;

// The message teskcfg stops with, or "" when nothing was thrown.
template <typename F>
std::string StopMessage(F f) {
  try {
    f();
  } catch (const doorkit::VisitEnded& e) {
    EXPECT_TRUE(e.isRuntimeError());
    return e.where();
  }
  return "";
}

TEST(GameFiles, AnExistingFileInAnotherCaseIsRewrittenUnderItsOwnName) {
  ScratchDir dir;
  dir.Write("thetesk.ctl", "old\r\n");
  ::chmod((dir / "thetesk.ctl").c_str(), 0640);
  EXPECT_EQ(teskcfg::ReadGameFile(dir.path(), "THETESK.CTL"), "old\r\n");

  teskcfg::WriteGameFile(dir.path(), "THETESK.CTL", "new\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"thetesk.ctl"});   // no second file, no temp file
  EXPECT_EQ(dir.Read("thetesk.ctl"), "new\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "thetesk.ctl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(GameFiles, ANewFileTakesTheGivenNameAndALauncherItsRunBits) {
  ScratchDir dir;
  EXPECT_EQ(teskcfg::ReadGameFile(dir.path(), "tesk.sh"), std::nullopt);
  teskcfg::WriteGameFile(dir.path(), "tesk.sh", "#!/bin/sh\n", true);
  teskcfg::WriteGameFile(dir.path(), "Tesk.bat", "x\r\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Tesk.bat", "tesk.sh"}));
  EXPECT_EQ(::access((dir / "tesk.sh").c_str(), X_OK), 0);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "Tesk.bat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
}

TEST(GameFiles, AFileThatCannotBeReadOrWrittenStopsTeskcfgAndKeepsTheOldFile) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "THETESK.CTL");   // not a file: reading it fails
  EXPECT_NE(StopMessage([&] { (void)teskcfg::ReadGameFile(dir.path(), "thetesk.ctl"); }).find("Cannot read"),
            std::string::npos);
  EXPECT_NE(StopMessage([&] { teskcfg::WriteGameFile(dir.path(), "THETESK.CTL", "x"); }).find("THETESK.CTL"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "THETESK.CTL"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"THETESK.CTL"});   // the temp file is gone again
  EXPECT_NE(StopMessage([&] { teskcfg::WriteGameFile(dir / "no such dir", "Tesk.bat", "x"); }), "");
}

// teskcfg writes under the game's rule for links: a second name within the
// game directory is written where it leads and stays a link; a link out of
// it is refused as access denied in teskcfg's own words, the file it points
// at untouched.
TEST(GameFiles, ALinkIsWrittenThroughOnlyWithinTheGameDirectory) {
  ScratchDir dir, elsewhere;
  dir.Write("real.ctl", "old\r\n");
  std::filesystem::create_symlink("real.ctl", dir / "THETESK.CTL");
  teskcfg::WriteGameFile(dir.path(), "THETESK.CTL", "new\r\n");
  EXPECT_EQ(dir.Read("real.ctl"), "new\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "THETESK.CTL"));

  elsewhere.Write("victim", "keep");
  std::filesystem::create_symlink(elsewhere / "victim", dir / "tesk.sh");
  int error = 0;
  std::string message;
  try {
    teskcfg::WriteGameFile(dir.path(), "tesk.sh", "#!/bin/sh\n", true);
  } catch (const doorkit::VisitEnded& e) {
    error = e.errorNumber();
    message = e.where();
  }
  EXPECT_EQ(error, 5);
  EXPECT_NE(message.find("Cannot replace"), std::string::npos) << message;
  EXPECT_NE(message.find("tesk.sh"), std::string::npos) << message;
  EXPECT_EQ(elsewhere.Read("victim"), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "tesk.sh"));
}

TEST(GameFiles, DeletingFindsTheNameInEveryCase) {
  ScratchDir dir;
  dir.Write("Tnews.txt", "a");
  dir.Write("Tnews.Txt", "b");
  dir.Write("Ynews.txt", "c");
  EXPECT_TRUE(teskcfg::DeleteGameFile(dir.path(), "TNEWS.TXT"));
  EXPECT_FALSE(teskcfg::DeleteGameFile(dir.path(), "tnews.txt"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Ynews.txt"});
}

}  // namespace
