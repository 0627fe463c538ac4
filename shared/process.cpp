// The process's id and the files it only read, closed in batches
// (process.h says why).
#include "shared/process.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace tesk {
namespace {

pid_t gProcessPid = 0;

void ProcessForget() { gProcessPid = 0; }

struct ProcessHeld {
  bool on = false;
  size_t count = 0;
  std::array<int, kHeldReadFiles> fds{};
};
ProcessHeld gProcessHeld;

}  // namespace

pid_t ProcessId() {
  // A forked child asks again: it is another process.
  static const bool watched = (::pthread_atfork(nullptr, nullptr, ProcessForget), true);
  (void)watched;
  if (gProcessPid == 0) gProcessPid = ::getpid();
  return gProcessPid;
}

void HoldReadFiles() { gProcessHeld.on = true; }

void CloseReadFile(int fd) {
  if (fd < 0) return;
  if (gProcessHeld.on && gProcessHeld.count < gProcessHeld.fds.size()) {
    gProcessHeld.fds[gProcessHeld.count++] = fd;
    return;
  }
  ::close(fd);
}

void CloseDescriptors(std::span<int> fds) {
  // On the stack: the save's path closes its files here too.
  std::array<int, 2 * kHeldReadFiles> open{};
  size_t n = 0;
  for (int& fd : fds) {
    if (fd < 0) continue;
    if (n < open.size()) {
      open[n++] = fd;
    } else {
      ::close(fd);
    }
    fd = -1;
  }
  std::sort(open.begin(), open.begin() + static_cast<std::ptrdiff_t>(n));
  for (size_t i = 0; i < n;) {
    size_t j = i;
    while (j + 1 < n && open[j + 1] == open[j] + 1) ++j;
    // close_range came with Linux 5.9; an older kernel closes them one by one.
    if (j == i || ::close_range(static_cast<unsigned>(open[i]), static_cast<unsigned>(open[j]), 0) != 0)
      for (size_t k = i; k <= j; ++k) ::close(open[k]);
    i = j + 1;
  }
}

void CloseReadFiles(std::span<int> fds) {
  size_t open = 0;
  for (int fd : fds) open += fd >= 0;
  if (!gProcessHeld.on || gProcessHeld.count + open > gProcessHeld.fds.size()) {
    CloseDescriptors(fds);
    return;
  }
  for (int& fd : fds) {
    if (fd >= 0) gProcessHeld.fds[gProcessHeld.count++] = fd;
    fd = -1;
  }
}

void CloseHeldReadFiles() {
  std::span<int> held(gProcessHeld.fds.data(), gProcessHeld.count);
  CloseDescriptors(held);
  gProcessHeld = {};
}

}  // namespace tesk
