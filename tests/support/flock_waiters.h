// How many processes are queued for a flock on a file, from /proc/locks, so
// that a test of two nodes can hold a lock until both doors wait behind it
// instead of guessing with a sleep.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace support {

// The number of processes queued for a flock on the file with `inode`, as
// /proc/locks lists them ("-> FLOCK ... <major>:<minor>:<inode> ...").
inline int FlockWaiters(ino_t inode) {
  std::ifstream in("/proc/locks");
  int waiters = 0;
  const std::string suffix = ":" + std::to_string(inode);
  for (std::string line; std::getline(in, line);) {
    if (line.find("-> FLOCK") == std::string::npos) continue;
    std::istringstream fields(line);
    for (std::string f; fields >> f;)
      if (f.size() > suffix.size() && f.ends_with(suffix) && std::count(f.begin(), f.end(), ':') == 2) ++waiters;
  }
  return waiters;
}

// Waits (ten seconds at most) until `count` processes queue on the file
// with `inode`; `what` names the lock in the failure.
inline testing::AssertionResult WaitForWaiters(ino_t inode, int count, std::string_view what) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (FlockWaiters(inode) < count) {
    if (std::chrono::steady_clock::now() > deadline)
      return testing::AssertionFailure() << FlockWaiters(inode) << " of " << count << " doors queued on " << what;
    std::this_thread::yield();
  }
  return testing::AssertionSuccess();
}

}  // namespace support
