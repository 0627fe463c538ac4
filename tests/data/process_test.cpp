// The process's own id and the files it only read, held and closed
// together: what is held is closed at the end, nothing more than the
// limit is ever held, and a forked child knows its own id.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "shared/process.h"

namespace {

// Asks the kernel which descriptors are still open after the read-file calls have closed or held
// them, and compares ProcessId with getpid on both sides of a fork. IsOpen goes by number, and the
// system gives out the lowest free number again, so a descriptor has to be checked as closed
// before anything else is opened.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

std::vector<int> OpenSome(size_t n) {
  std::vector<int> fds;
  for (size_t i = 0; i < n; ++i) fds.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  return fds;
}

TEST(ReadFiles, HeldUntilTheEndThenClosedAndAtOnceWhenNotHeld) {
  {
    SCOPED_TRACE("not held: closed at once, alone or as a group");
    std::vector<int> one = OpenSome(1), group = OpenSome(3);
    const int first = one[0];
    // CloseReadFiles overwrites the group's entries with -1, so the numbers are copied first to be
    // tested afterwards.
    const std::vector<int> kept = group;
    tesk::CloseReadFile(first);
    tesk::CloseReadFiles(group);
    EXPECT_FALSE(IsOpen(first));
    for (int fd : kept) EXPECT_FALSE(IsOpen(fd));
    EXPECT_EQ(group, std::vector<int>(3, -1));
  }
  {
    SCOPED_TRACE("held: open until CloseHeldReadFiles, which ends holding");
    tesk::HoldReadFiles();
    std::vector<int> one = OpenSome(1), group = OpenSome(4);
    const std::vector<int> all{one[0], group[0], group[1], group[2], group[3]};
    tesk::CloseReadFile(one[0]);
    tesk::CloseReadFiles(group);
    for (int fd : all) EXPECT_TRUE(IsOpen(fd));
    tesk::CloseHeldReadFiles();
    for (int fd : all) EXPECT_FALSE(IsOpen(fd));
    std::vector<int> after = OpenSome(1);
    tesk::CloseReadFile(after[0]);
    EXPECT_FALSE(IsOpen(after[0])) << "holding ended";
  }
  {
    SCOPED_TRACE("never more than the limit held: the rest closed at once");
    tesk::HoldReadFiles();
    std::vector<int> many = OpenSome(tesk::kHeldReadFiles + 3);
    for (int fd : many) tesk::CloseReadFile(fd);
    // The first kHeldReadFiles stay open and the last three are closed. This is checked before the
    // next group is opened, which may get those three numbers again.
    for (size_t i = 0; i < many.size(); ++i) EXPECT_EQ(IsOpen(many[i]), i < tesk::kHeldReadFiles) << i;
    std::vector<int> group = OpenSome(2);
    const std::vector<int> kept = group;
    tesk::CloseReadFiles(group);
    for (int fd : kept) EXPECT_FALSE(IsOpen(fd)) << "no room: closed, not held";
    tesk::CloseHeldReadFiles();
    for (int fd : many) EXPECT_FALSE(IsOpen(fd));
  }
}

TEST(ProcessId, IsThisProcessesAndAForkedChildsOwn) {
  // Asked once before the fork, so that an id merely remembered from the parent would be wrong in
  // the child.
  EXPECT_EQ(tesk::ProcessId(), ::getpid());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running the test program's own exit handlers, and the exit code
  // carries its answer.
  if (child == 0) _exit(tesk::ProcessId() == ::getpid() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tesk::ProcessId(), ::getpid());
}

}  // namespace
