// What the door's process keeps about itself: its own id, asked of the
// kernel once, and the files it only read, which it may close in batches.
//
// At log-on the door reads a handful of small files one after the other
// (the control file, the drop file, the time zone, the title and intro
// screens, the news heading, the game directory, the fourteen equipment
// files, today's news).  Each close is a system call of its own, yet
// nothing waits for a file that was only read to be closed: the
// descriptors are held while the log-on reads, and closed together at its
// end, each run of neighbouring numbers in one close_range.  Only
// descriptors of files opened for reading are held, never a lock or a file
// written (whose close can report a write's failure); at most
// kHeldReadFiles at once, so that no caller can make the door hold more by
// asking for a screen again and again.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>

namespace tesk {

// The process's id: getpid once, and again in a child after fork.
[[nodiscard]] pid_t ProcessId();

inline constexpr size_t kHeldReadFiles = 32;

// From here on, the files only read are held (the game's visit turns this
// on as it starts; the front door's own process and teskcfg never do).
void HoldReadFiles();
// Closes a descriptor of a file that was only read: now, or at the next
// CloseHeldReadFiles while the files are held (and there is room).
void CloseReadFile(int fd);
// The same for a group (the others are -1), which is held whole or, when
// not held, closed in as few calls as its numbers allow; each is set to -1.
void CloseReadFiles(std::span<int> fds);
// Closes every descriptor held, and holding ends: later reads close their
// files at once.
void CloseHeldReadFiles();
// Closes the open descriptors among `fds` (the others are -1) and sets
// them to -1: consecutive numbers go in one call.
void CloseDescriptors(std::span<int> fds);

}  // namespace tesk
