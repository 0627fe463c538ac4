// What the SSH and web doors' scenarios share: the front door started with
// its gates in a game directory (a fresh one, or one a door used before),
// the ports its report shows, Debian's telnet and OpenSSH clients as the
// callers, and the listening sockets of the processes working in a game
// directory.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/nodes_steps.h"

namespace e2e::gates {

using namespace e2e::nodes;

inline std::string ControlText(const std::vector<std::string>& lines) {
  std::string text = "BBSTYPE DOOR32\r\nLISTENPORT 0\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The front door in a fresh game directory, its report on a terminal, once
// it says it listens (and its gates, when asked, theirs).
inline Session StartGateDoor(const std::vector<std::string>& control, std::vector<File> files) {
  Session s = Session::Start({.control = ControlText(control),
                              .dropFile = std::nullopt,
                              .files = std::move(files),
                              .args = {"/T"},
                              .line = Line::Pty,
                              .env = Clock()});
  EXPECT_TRUE(s.WaitFor("Gullwrack front door listening on 127.0.0.1:"));
  return s;
}

// The front door again in `dir`, a game directory a door used before.
inline Session RestartGateDoor(const std::string& dir) {
  return Session::Start({.control = std::nullopt,
                         .dropFile = std::nullopt,
                         .screens = false,
                         .args = {"-c", "cd '" + dir + "' && exec '" + DoorProgram() + "' /T"},
                         .line = Line::Pty,
                         .env = Clock(),
                         .program = "/bin/sh"});
}

// The port the report shows right after `prefix` ("SSH door listening on
// 127.0.0.1:"), or "" before it shows.
inline std::string PortAfter(const Session& s, const std::string& prefix) {
  const std::string screen = s.Screen();
  size_t at = screen.find(prefix);
  if (at == std::string::npos) return "";
  at += prefix.size();
  size_t end = screen.find_first_not_of("0123456789", at);
  return screen.substr(at, end - at);
}

inline Session Telnet(const std::string& port) {
  return Session::Start({.control = std::nullopt,
                         .dropFile = std::nullopt,
                         .screens = false,
                         .args = {"127.0.0.1", port},
                         .line = Line::Pty,
                         .program = "/usr/bin/telnet"});
}

// Debian's OpenSSH client on a terminal of its own, as a caller types it:
// no configuration of the machine's, the host keys it knows in
// `knownHosts` (learnt at the first call, or `strict`: only those) under
// one name whatever the port the system gave the door, never a question.
// `before` runs in the caller's shell first (stty, say); `from` is the
// loopback address the caller calls from.
inline Session Ssh(const std::string& port, const std::string& knownHosts, bool strict = false,
                   const std::string& before = "", const std::string& from = "127.0.0.1") {
  const std::string command = "ssh -F /dev/null -tt -p " + port +
                              " -o BatchMode=yes -o LogLevel=ERROR -o HostKeyAlias=gullwrack-test -o UserKnownHostsFile='" + knownHosts +
                              "' -o StrictHostKeyChecking=" + (strict ? "yes" : "accept-new") +
                              " -o BindAddress=" + from + " play@127.0.0.1";
  return Session::Start({.control = std::nullopt,
                         .dropFile = std::nullopt,
                         .screens = false,
                         .args = {"-c", before + (before.empty() ? "" : "; ") + "exec " + command},
                         .line = Line::Pty,
                         .program = "/bin/sh"});
}

// The processes whose working directory is `dir` (the front door, its
// visits and its gates), and the TCP ports they listen on.
inline std::vector<int> ProcessesIn(const std::string& dir) {
  std::vector<int> pids;
  char real[4096];
  if (!realpath(dir.c_str(), real)) return pids;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    const std::string name = e->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char cwd[4096];
    ssize_t n = readlink(("/proc/" + name + "/cwd").c_str(), cwd, sizeof cwd - 1);
    if (n > 0 && std::string(cwd, static_cast<size_t>(n)) == real) pids.push_back(std::stoi(name));
  }
  if (proc) closedir(proc);
  return pids;
}

inline std::string ProgramOf(int pid) {
  char exe[4096];
  ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, static_cast<size_t>(n)) : "";
}

inline std::set<int> ListeningPortsIn(const std::string& dir) {
  std::set<std::string> inodes;
  for (int pid : ProcessesIn(dir)) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = opendir(fds.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
      char link[256];
      ssize_t n = readlink((fds + "/" + e->d_name).c_str(), link, sizeof link - 1);
      std::string text = n > 0 ? std::string(link, static_cast<size_t>(n)) : "";
      if (text.rfind("socket:[", 0) == 0) inodes.insert(text.substr(8, text.size() - 9));
    }
    if (d) closedir(d);
  }
  std::set<int> ports;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (state == "0A" && inodes.count(inode)) ports.insert(std::stoi(local.substr(local.rfind(':') + 1), nullptr, 16));
    }
  }
  return ports;
}

}  // namespace e2e::gates
