// The gate's telnet against the front door's own: the two codecs talk
// until neither has anything to say, and the door then holds the caller's
// window, or knows he has none, and never waits or loops.
#include <gtest/gtest.h>

#include "doorkit/doorkit.h"
#include "gate/gate.h"

namespace {

// The front door's opening, answered by the gate; then each side's answers
// go to the other until both are quiet.  Returns the door's state; `rounds`
// counts the exchanges (a loop would run to the cap).
doorkit::TelnetState Converse(gate::BridgeState& gate, const std::string& later, std::string& screen, int& rounds) {
  doorkit::TelnetState door;
  std::string toGate = doorkit::TelnetFrontDoorOffer(door) + later, toDoor;
  for (rounds = 0; rounds < 50 && (!toGate.empty() || !toDoor.empty()); ++rounds) {
    std::string replies;
    gate::BridgeFromDoor(gate, toGate, screen, replies);
    toGate.clear();
    toDoor += replies;
    std::string data, answers;
    doorkit::TelnetDecode(door, toDoor, data, answers);
    EXPECT_EQ(data, "") << "negotiation is never data";
    toDoor.clear();
    toGate = answers;
  }
  return door;
}

TEST(Bridge, TheWindowSizeReachesTheDoorOnceKnownAndTheTalkEnds) {
  struct Case {
    const char* name;
    int width, height;
    bool before;   // known before the door's offer arrives
  };
  for (const Case& c : {Case{"an SSH pty known first", 80, 25, true}, Case{"a pty known later", 132, 50, false},
                        Case{"a size with a 255 byte", 255, 24, true}}) {
    SCOPED_TRACE(c.name);
    gate::BridgeState gate;
    std::string early = c.before ? gate::BridgeWindow(gate, c.width, c.height) : "";
    EXPECT_EQ(early, "") << "nothing to tell before the door asks";
    std::string screen;
    int rounds = 0;
    doorkit::TelnetState door = Converse(gate, "", screen, rounds);
    EXPECT_LT(rounds, 50);
    if (!c.before) {
      EXPECT_EQ(door.width, 0) << "the door waits for the size";
      std::string told = gate::BridgeWindow(gate, c.width, c.height);
      std::string data, answers;
      doorkit::TelnetDecode(door, told, data, answers);
      EXPECT_EQ(data, "");
    }
    EXPECT_EQ(door.width, c.width);
    EXPECT_EQ(door.height, c.height);
    EXPECT_TRUE(door.ours[1]) << "the door echoes";
    EXPECT_TRUE(door.theirs[0] && door.ours[0]) << "8-bit both ways";
  }
}

TEST(Bridge, ACallerWithoutATerminalRefusesTheSizeAndTheDoorStopsWaiting) {
  gate::BridgeState gate;
  std::string screen;
  int rounds = 0;
  doorkit::TelnetState door = Converse(gate, "", screen, rounds);
  std::string told = gate::BridgeWindow(gate, 0, 0);
  std::string data, answers;
  doorkit::TelnetDecode(door, told, data, answers);
  EXPECT_FALSE(door.theirs[31]) << "WONT NAWS: the door's wait for a size ends";
  EXPECT_EQ(door.width, 0);
}

TEST(Bridge, AWindowChangeIsANewSizeAndAnUnchangedOneSaysNothing) {
  gate::BridgeState gate;
  gate::BridgeWindow(gate, 80, 25);
  std::string screen;
  int rounds = 0;
  doorkit::TelnetState door = Converse(gate, "", screen, rounds);
  EXPECT_EQ(gate::BridgeWindow(gate, 80, 25), "");
  std::string data, answers;
  doorkit::TelnetDecode(door, gate::BridgeWindow(gate, 100, 40), data, answers);
  EXPECT_EQ(door.width, 100);
  EXPECT_EQ(door.height, 40);
}

TEST(Bridge, TheScreenAndTheKeysCarryEveryByteAndCommandsNeverReachTheScreen) {
  gate::BridgeState gate;
  std::string screen, replies;
  // A doubled 0xFF is one CP437 0xFF; an unknown option is refused; a
  // subnegotiation and a lone command vanish; a sequence split anywhere.
  const std::string wire = std::string("A\xff\xff" "B\xff\xfb\x18" "C\xff\xfa\x18\x01\xff\xf0" "D\xff\xf1" "E", 18);
  for (char c : wire) gate::BridgeFromDoor(gate, std::string_view(&c, 1), screen, replies);
  EXPECT_EQ(screen, std::string("A\xff" "BCDE", 6));
  EXPECT_EQ(replies, std::string("\xff\xfe\x18", 3)) << "DONT TERMINAL-TYPE, once";
  EXPECT_EQ(gate::BridgeKeys(std::string("a\xffz", 3)), std::string("a\xff\xffz", 4));
  replies.clear();
  gate::BridgeFromDoor(gate, std::string("\xff\xfb\x01\xff\xfb\x01", 6), screen, replies);
  EXPECT_EQ(replies, std::string("\xff\xfd\x01", 3)) << "WILL ECHO twice: one DO";
}

}  // namespace
