// What the benchmark programs share: the time since a moment, and reading
// a door's output until a text has arrived.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace benchio {

using Clock = std::chrono::steady_clock;

inline double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Reads `fd` until `text` has arrived (true) or the input ends or 20 s pass.
inline bool ReadUntil(int fd, std::string& seen, const std::string& text) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  char buffer[65536];
  while (seen.find(text) == std::string::npos) {
    if (Clock::now() > deadline) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace benchio
