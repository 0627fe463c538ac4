// FileExists, DeleteFile and the DOS and I/O numbers file errors carry.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "console_fixture.h"
#include "game/console/console.h"

using consoletest::ConsoleVisit;
using consoletest::TempWorkDir;

namespace {

// Exercises the file helpers against real files in a scratch directory and checks the numbers
// their failures carry. Files are written through TempWorkDir while the helpers get bare names, so
// each file test creates the directory before it calls one. A failure arrives as a VisitEnded
// exception, whose number depends on errno and on whether the operation was a read or a write.
TEST(GameFiles, FileExistsIsTrueOnlyForAReadableFile) {
  TempWorkDir dir;
  dir.Write("M3.Txt", "letter\r\n");
  std::filesystem::create_directory(dir.path() / "Black.txt");
  ConsoleVisit cv;
  EXPECT_TRUE(FileExists(cv.v(), "M3.Txt"));
  EXPECT_FALSE(FileExists(cv.v(), "M4.Txt"));
  EXPECT_FALSE(FileExists(cv.v(), "Black.txt"));   // a directory is no file
  EXPECT_FALSE(FileExists(cv.v(), ""));
}

TEST(GameFiles, DeleteFileErasesTheFile) {
  TempWorkDir dir;
  dir.Write("M3.Txt", "letter\r\n");
  ConsoleVisit cv;
  DeleteFile(cv.v(), "M3.Txt");
  EXPECT_FALSE(dir.Has("M3.Txt"));
}

TEST(GameFiles, DeletingAMissingFileIsRunTimeError2) {
  TempWorkDir dir;
  ConsoleVisit cv;
  try {
    DeleteFile(cv.v(), "M9.Txt");
    // Reached only if DeleteFile returns quietly; without it a missing exception would let the
    // test pass unnoticed.
    FAIL() << "no error";
  } catch (const doorkit::VisitEnded& e) {
    EXPECT_TRUE(e.isRuntimeError());
    EXPECT_EQ(e.errorNumber(), 2);
    EXPECT_NE(e.processStatus(), 0);
    EXPECT_NE(e.where().find("M9.Txt"), std::string::npos);
  }
}

TEST(GameFiles, SystemErrorsMapToTheLogsNumbers) {
  struct Case {
    int err;
    FileOp op;
    int number;
  } cases[] = {
      {ENOENT, FileOp::Read, 2},   {ENOTDIR, FileOp::Read, 3},  {EMFILE, FileOp::Write, 4},
      {EACCES, FileOp::Read, 5},   {EPERM, FileOp::Write, 5},   {EBADF, FileOp::Read, 6},
      {ENOSPC, FileOp::Write, 101}, {EROFS, FileOp::Write, 150}, {EIO, FileOp::Read, 100},
      {EIO, FileOp::Write, 101},
  };
  // The operation matters as well as errno: EIO gives 100 for a read but 101 for a write.
  for (const auto& c : cases)
    EXPECT_EQ(DosErrorNumber(c.err, c.op), c.number) << "errno " << c.err;
}

TEST(GameFiles, AShortReadWithNoSystemErrorIs100) {
  try {
    FileError(0, FileOp::Read, "read playern.dat");
    FAIL() << "no error";
  } catch (const doorkit::VisitEnded& e) {
    EXPECT_EQ(e.errorNumber(), 100);
  }
}

}  // namespace
