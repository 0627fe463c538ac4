// spawn: runs a program as a child of this small static process and
// writes the child's own figures to descriptor 3: its peak memory
// (ru_maxrss, KiB), user and system CPU (microseconds), one line.
//
//   spawn PROGRAM [ARG ...]   3> figures
//
// A forked child's peak memory counts the pages it shared with its parent
// before it executed the program, so a child of a big benchmark process
// would carry the benchmark's own memory into the figure; a child of this
// one carries a few KiB, the same for every program measured.  Standard
// input, output and error pass through; the exit status is the child's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const pid_t pid = fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    close(3);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return 126;
  char line[128];
  const int n = std::snprintf(line, sizeof line, "%ld %ld %ld\n", ru.ru_maxrss,
                              ru.ru_utime.tv_sec * 1000000L + ru.ru_utime.tv_usec,
                              ru.ru_stime.tv_sec * 1000000L + ru.ru_stime.tv_usec);
  if (write(3, line, static_cast<size_t>(n)) != n) return 126;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
