// Files a scenario is built from: DOS text, the shared fixtures, a DOOR32.SYS
// for the harness's socket, the test's date, and where the build left the
// programs.
#include "tests/e2e/harness.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace e2e {

std::string DosText(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

namespace {
std::string ReadOrFail(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
}  // namespace

std::string Fixture(std::string_view relative) {
  return ReadOrFail(std::string(TESK_FIXTURES_DIR) + "/" + std::string(relative));
}

std::string SourceFile(std::string_view relative) {
  return ReadOrFail(std::string(TESK_SOURCE_DIR) + "/" + std::string(relative));
}

std::string Door32Sys(std::string_view realName, int commType, std::string_view handle) {
  const std::string type = std::to_string(commType);
  const std::string name(realName);
  return DosText({
      type,                // comm type: 0 local, 1 serial, 2 telnet
      handle,              // the socket's descriptor
      "38400",             // baud rate
      "Harness BBS 1.0",   // the board's software
      "7",                 // user record number
      name,                // real name
      "Tester",            // alias
      "50",                // security level
      "45",                // minutes left
      "1",                 // emulation: ANSI
      "3",                 // node
  });
}

std::string TestDate(int daysBack) {
  static const std::time_t now = std::time(nullptr);
  const std::time_t when = now - static_cast<std::time_t>(daysBack) * 86400;
  std::tm local{};
  localtime_r(&when, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%02d%02d%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  return text;
}

std::string DoorProgram() { return TESK_DOOR_PROGRAM; }
std::string MiniBbsProgram() { return TESK_MINIBBS_PROGRAM; }

}  // namespace e2e
