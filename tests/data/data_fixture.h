// A temporary game directory for the data tests, the working directory
// while a test runs (the game works in its current directory), with small
// helpers to read and write whole files and to build a visit over a
// scripted line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "doorkit/doorkit.h"
#include "game/data/roster.h"
#include "game/visit/visit.h"
#include "tests/support/scratch.h"
#include "tests/support/visit_rig.h"

namespace datatest {

namespace fs = std::filesystem;

class GameDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace();
    dir_ = scratch_->path().string();
  }
  void TearDown() override { scratch_.reset(); }
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::optional<testsupport::WorkDir> scratch_;
  std::string dir_;
};

inline std::string ReadAll(const std::string& path) {
  if (fs::is_directory(path)) return "<directory>";
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The three roster files' contents, for "byte for byte unchanged".
inline std::array<std::string, 3> RosterBytes(const std::string& dir) {
  return {ReadAll(dir + "/playern.dat"), ReadAll(dir + "/players1.dat"), ReadAll(dir + "/players2.dat")};
}

// A player in `slot` with a plain new player's values.
inline void AddPlayer(PlayerRoster& r, int slot, const std::string& first, const std::string& last,
                      int32_t gold = 1000) {
  SlotOf(r, slot) = NewPlayerSlot(slot, first, last, "England", first + "'s handle", 0, gold);
}

// A roster with the given players in slots 1.., written to the directory.
inline PlayerRoster WriteRosterWith(const std::string& dir, std::initializer_list<const char*> firsts) {
  PlayerRoster r = BlankRoster();
  int slot = 1;
  for (const char* f : firsts) AddPlayer(r, slot++, f, "Smith");
  (void)LoadRoster(dir);   // creates the files
  WriteRosterFiles(dir, r);
  return r;
}

// Runs `body` in a child process and gives its exit status: the body's
// return, the error number it ended the visit with, 250 for any other
// exception, -1 when it did not exit.  The body's gtest failures do not reach the parent, so
// bodies report through the exit status only.
template <typename Body>
int InChild(Body body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int status = 0;
    try {
      status = body();
    } catch (const doorkit::VisitEnded& e) {
      status = e.errorNumber();   // every file error number fits a status
    } catch (...) {
      status = 250;
    }
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The error number a call ends the visit with, 0 when it does not.
template <typename Call>
int ErrorNumberOf(Call call) {
  try {
    call();
  } catch (const doorkit::VisitEnded& e) {
    return e.errorNumber();
  }
  return 0;
}

// A visit over a silent line: the door is never asked for a key here.
struct DataVisit {
  std::unique_ptr<doorkit::Door> door =
      testsupport::MakeDoor(std::make_unique<doorkit::MemoryLine>(), {}, /*local=*/true, /*node=*/0);
  std::unique_ptr<Visit> visit = std::make_unique<Visit>(*door);
  Visit& v() { return *visit; }
};

}  // namespace datatest
