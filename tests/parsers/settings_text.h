// A readable form of DoorSettings, so that a failed comparison shows which
// setting differs instead of a dump of bytes.
#pragma once

#include <sstream>
#include <string>

#include "shared/controlfile.h"

// Compares as text in the tests, so a setting left out here can differ unnoticed; add new fields
// of DoorSettings. The int() casts make byte-sized values print as numbers and not as characters.
inline std::string SettingsText(const tesk::DoorSettings& s) {
  std::ostringstream out;
  out << "sysop=[" << s.sysopFirst << "|" << s.sysopLast << "] bbs=[" << s.bbsName << "]\n"
      << "type=" << tesk::DropTypeWord(s.dropType) << " status=" << s.statusShown << " "
      << int(s.statusFore) << "/" << int(s.statusBack) << " driver=" << int(s.driver)
      << " lockBaud=" << s.lockBaud << "\n";
  // The switch back to decimal matters, since hex would stick to the stream and change the numbers
  // after it.
  for (const auto& p : s.ports) out << "port=" << std::hex << p.baseAddress << std::dec << "," << int(p.interrupt) << " ";
  out << "\ncomPort=" << int(s.comPort) << " maxTime=" << s.maxTime << " colour=" << s.colourAllowed
      << " color1=" << s.dorinfoColour << " pause=[" << s.pauseCode << "] node=" << int(s.node)
      << " dir=[" << s.dropDirectory << "] suffix=[" << s.nameSuffix << "] local=" << s.forceLocal
      << " serial=[" << s.serialDevice << "] utf8=" << s.utf8Line << " mirror=" << s.sysopMirror
      << " cellar=[" << s.cellarPassword << "]\nother:";
  // Kept in stored order, so two lists with the same lines in another order differ.
  for (const auto& [key, rest] : s.otherLines) out << " (" << key << "|" << rest << ")";
  return out.str();
}
