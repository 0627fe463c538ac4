// teskcfg: the sysop's configuration program.
#include <cstdio>

int main() {
  std::puts("usage: teskcfg   (run in the game directory)");
  return 0;
}
