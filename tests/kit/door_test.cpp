// Door over a line in memory: what the caller's terminal receives, and how
// typed keys become keys, lines and numbers.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "kit_support.h"

using namespace doorkit;
using kittest::MakeDoor;
using kittest::Sent;

namespace {

// Settings as a control file with MONO gives them: colour is refused and all else stays at its
// default.
DoorSettings Mono() {
  DoorSettings s;
  s.colourAllowed = false;
  return s;
}

}  // namespace

// Colours are the PC's numbers, where 8 is the intensity bit and the hue is in the low three bits,
// in another order than ANSI's: 12 is 8 + 4, bright red, sent as 1 and 31. Intensity can only be
// switched off by a reset, which is why bright to normal costs the full sequence.
TEST(DoorColour, EachChangeSendsTheShortestSequenceThatGetsThere) {
  struct Case {
    const char* name;
    std::vector<int> before;   // colours set first, output thrown away
    int colour;
    const char* sent;
  } cases[] = {
      {"the starting colour costs nothing", {}, 7, ""},
      {"the first change sets everything", {}, 12, "\x1b[0;1;31;40m"},
      {"bright to bright changes only the hue", {12}, 14, "\x1b[33m"},
      {"normal to bright adds intensity", {4}, 12, "\x1b[1m"},
      {"bright to normal needs a reset", {12}, 4, "\x1b[0;31;40m"},
      {"normal to normal changes only the hue", {4}, 2, "\x1b[32m"},
      {"the current colour again sends nothing", {4}, 4, ""},
      {"only the low four bits count", {}, 16 + 9, "\x1b[0;1;34;40m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDoor();
    for (int b : c.before) d.door->SetColour(b);
    // Taking the output here throws away what the earlier colours sent, so that the check sees the
    // last change alone.
    Sent(d);
    d.door->SetColour(c.colour);
    EXPECT_EQ(Sent(d), c.sent);
    // The stored colour is masked too: 16 + 9 = 25 is kept as 9, bright blue.
    EXPECT_EQ(d.door->currentColour(), c.colour & 15);
  }
}

TEST(DoorColour, ASameColourBetweenTextsIsNotRepeated) {
  auto d = MakeDoor();
  d.door->SetColour(10);
  d.door->WriteText("a");
  d.door->SetColour(10);
  d.door->WriteText("b");
  d.door->SetColour(10);
  d.door->WriteLine("c");
  EXPECT_EQ(Sent(d), "\x1b[0;1;32;40mab" "c\r\n");
}

TEST(DoorColour, BackgroundJoinsTheSequence) {
  auto d = MakeDoor();
  d.door->SetColour(15);
  d.door->SetBackground(1);
  // The second call names the background already set and must send nothing, so only one 44 follows
  // the colour.
  d.door->SetBackground(1);
  EXPECT_EQ(Sent(d), "\x1b[0;1;37;40m\x1b[44m");
}

// The door has to remember the colour even when it sends none, since callers of currentColour()
// may read it back. Either cause is enough by itself: the setting or the caller's terminal.
TEST(DoorColour, WithoutColourNoSequenceIsSentButTheColourIsKept) {
  CallerInfo plainCaller;
  plainCaller.ansi = false;
  struct Case {
    const char* name;
    DoorSettings settings;
    CallerInfo caller;
  } cases[] = {
      {"MONO in the control file", Mono(), {}},
      {"a caller without ANSI", {}, plainCaller},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDoor("", c.settings, c.caller);
    d.door->SetColour(12);
    d.door->SetBackground(3);
    d.door->WriteText("x");
    EXPECT_EQ(Sent(d), "x");
    EXPECT_EQ(d.door->currentColour(), 12);
    EXPECT_FALSE(d.door->colour());
  }
}

TEST(DoorScreen, ClearAndCursorFollowTheCallersTerminal) {
  auto ansi = MakeDoor();
  ansi.door->ClearScreen();
  // The column comes first in MoveCursor and the row first in the ANSI sequence, so 5, 23 is sent
  // as 23;5.
  ansi.door->MoveCursor(5, 23);
  EXPECT_EQ(Sent(ansi), "\x1b[2J\x1b[H\x1b[23;5H");

  CallerInfo plainCaller;
  plainCaller.ansi = false;
  auto plain = MakeDoor("", {}, plainCaller);
  plain.door->ClearScreen();
  plain.door->MoveCursor(5, 23);
  // A terminal without ANSI gets a form feed for the clear, and the cursor move sends nothing at
  // all.
  EXPECT_EQ(Sent(plain), "\x0c");
}

// Texts can hold what players typed, so an escape sequence in one must not reach the terminal as a
// command. Even CR and LF become dots: a line end comes from WriteLine and not from the text.
TEST(DoorText, ControlCharactersInTextsShowAsDots) {
  struct Case {
    std::string text;
    std::string sent;
  } cases[] = {
      {"plain", "plain"},
      {"\x1b[2Jwipe", ".[2Jwipe"},
      {std::string("a\0b", 3), "a.b"},
      {"bell\a tab\t del\x7f", "bell. tab. del."},
      {"line\r\nend", "line..end"},
      {"\xb0\xdb\x82\xff", "\xb0\xdb\x82\xff"},   // CP437 art and letters pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = MakeDoor();
    d.door->WriteText(c.text);
    EXPECT_EQ(Sent(d), c.sent);
    d.door->WriteLine(c.text);
    // Sent gives only what has come since it was last called, so this sees the WriteLine alone,
    // with the one CR LF the door adds.
    EXPECT_EQ(Sent(d), c.sent + "\r\n");
  }
}

TEST(DoorText, WriteRawPassesBytesUnchanged) {
  auto d = MakeDoor();
  d.door->WriteRaw("\x1b[1;1H\a\x7f");
  EXPECT_EQ(Sent(d), "\x1b[1;1H\a\x7f");
}

TEST(DoorText, AUtf8LineGetsTheTextTranslated) {
  DoorSettings s;
  s.utf8Line = true;
  // The keys are e-acute in two bytes, the euro sign in three, and Enter. Inside the door each is
  // a single CP437 byte, so both count as one character of the ten allowed.
  auto d = MakeDoor("\xc3\xa9\xe2\x82\xac\r", s);
  d.door->SetColour(9);
  d.door->WriteText("\xb0\xdb");
  EXPECT_EQ(Sent(d), "\x1b[0;1;34;40m\u2591\u2588");
  // Typed e-acute becomes CP437 0x82; the euro sign, which CP437 lacks, a dot.
  EXPECT_EQ(d.door->ReadLine(10), "\x82.");
  // The echo is translated back: the accented letter goes out as UTF-8, and the euro sign comes
  // back as the dot it has become.
  EXPECT_EQ(Sent(d), "\u00e9.\r\n");
}

TEST(DoorInput, ReadLineEditsAsTheCallerTypes) {
  struct Case {
    const char* name;
    std::string keys;
    // Keys beyond the maximum are neither kept nor echoed. With a limit of 3, abcd followed by
    // backspace and X gives abX: the d was never taken, so the backspace removes the c.
    int max;
    std::string text;
    // Rubbing out a character on screen takes three bytes: back one, a blank over it, and back
    // again. On an empty line nothing is echoed, or the cursor would run into the prompt.
    std::string echo;
  } cases[] = {
      {"plain text ends at Enter", "Bob\r", 20, "Bob", "Bob\r\n"},
      {"backspace removes the last", "Boo\bb\r", 20, "Bob", "Boo\b \bb\r\n"},
      {"DEL is backspace too", "Bx\x7fob\r", 20, "Bob", "Bx\b \bob\r\n"},
      {"backspace on an empty line does nothing", "\b\bA\r", 20, "A", "A\r\n"},
      {"the maximum length stops the text", "abcdef\r", 3, "abc", "abc\r\n"},
      {"room again after a backspace", "abcd\bX\r", 3, "abX", "abc\b \bX\r\n"},
      {"tab is a blank", "a\tb\r", 20, "a b", "a b\r\n"},
      {"other control keys are dots", "a\x1b\x01\r", 20, "a..", "a..\r\n"},
      {"a cursor key leaves no trace", "a\x1b[Db\x1b[3~\r", 20, "ab", "ab\r\n"},
      {"CP437 letters are printable", "\x82t\x82\r", 20, "\x82t\x82", "\x82t\x82\r\n"},
      {"an empty line", "\r", 20, "", "\r\n"},
      {"a lone line feed is Enter", "Ann\n", 20, "Ann", "Ann\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDoor(c.keys);
    EXPECT_EQ(d.door->ReadLine(c.max), c.text);
    EXPECT_EQ(Sent(d), c.echo);
  }
}

TEST(DoorInput, AnEnterSentAsTwoBytesCountsOnce) {
  struct Case {
    const char* name;
    // The CR NUL case needs its length, 9, because a plain literal would end at the NUL.
    std::string keys;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r"},
      {"CR NUL", std::string("one\r\0two\r", 9)},
      {"LF", "one\ntwo\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDoor(c.keys);
    EXPECT_EQ(d.door->ReadLine(20), "one");
    // If the second byte of the first Enter counted as a key of its own, this line would come back
    // empty.
    EXPECT_EQ(d.door->ReadLine(20), "two");
  }
  // Two CRs are two Enters.
  auto d = MakeDoor("\r\r");
  EXPECT_EQ(d.door->WaitKey(), '\r');
  EXPECT_EQ(d.door->WaitKey(), '\r');
}

TEST(DoorInput, WaitKeyGivesTheKeyAsTypedWithoutEcho) {
  auto d = MakeDoor("qQ\x1b");
  EXPECT_EQ(d.door->WaitKey(), 'q');
  EXPECT_EQ(d.door->WaitKey(), 'Q');
  EXPECT_EQ(d.door->WaitKey(), '\x1b');
  EXPECT_EQ(Sent(d), "");
}

TEST(DoorInput, WaitKeyDropsTheBurstOfACursorOrFunctionKey) {
  // The letters inside these bursts are menu keys elsewhere: the Left arrow
  // must not walk a caller into the house behind (D).
  struct Case {
    // A burst is dropped only if it is a whole sequence: Escape followed by a bracket or a capital
    // O. An Escape before some other key remains a key, and the key after it is not lost.
    const char* name;
    std::string keys;
    std::string got;
  } cases[] = {
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[Dq", "q"},
      {"application-mode arrows", "\x1bOA\x1bOPq", "q"},
      {"keys with numbers and modifiers", "\x1b[3~\x1b[1;5C\x1b[15~q", "q"},
      {"a lone Escape before a key", "\x1bq", "\x1bq"},
      {"a lone Escape before Enter", "\x1b\r", "\x1b\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDoor(c.keys);
    std::string got;
    // Reads just as many keys as are expected, because one more wait at the end of the script
    // would throw VisitEnded.
    for (size_t i = 0; i < c.got.size(); ++i) got += d.door->WaitKey();
    EXPECT_EQ(got, c.got);
  }
}

// The whole line must be a number, with blanks allowed around it but not inside, otherwise the
// result is 0; a caller of ReadNumber cannot tell that from a typed 0. Values too large for 32
// bits stop at the nearest limit and do not wrap round.
TEST(DoorInput, ReadNumberTakesAWholeNumberOrGivesZero) {
  struct Case {
    std::string typed;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {"   17", 17},
      {"-250", -250},
      {"+8", 8},
      {"12 ", 12},
      {"", 0},
      {"abc", 0},
      {"12abc", 0},
      {"1 2", 0},
      {"-", 0},
      {"2147483647", 2147483647},
      {"99999999999", 2147483647},
      {"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto d = MakeDoor(c.typed + "\r");
    EXPECT_EQ(d.door->ReadNumber(), c.value);
  }
}

TEST(DoorOutput, AScreenAndItsPromptGoOutInOneWrite) {
  auto d = MakeDoor("xy");
  d.door->ClearScreen();
  for (int i = 0; i < 20; ++i) {
    d.door->SetColour(i % 16);
    d.door->WriteLine("line of the screen");
  }
  d.door->WriteText("Enter Choice: ");
  // Nothing has gone out after the clear, twenty lines and the prompt: output collects until the
  // door waits for a key, which is what sends it.
  EXPECT_EQ(d.line->flushes(), 0);
  d.door->WaitKey();
  EXPECT_EQ(d.line->flushes(), 1);
  d.door->WaitKey();   // nothing new to send: no write
  EXPECT_EQ(d.line->flushes(), 1);
}

TEST(DoorOutput, TheEndOfTheScriptIsADroppedCarrierThatEndsWell) {
  auto d = MakeDoor("a");
  d.door->WaitKey();
  try {
    d.door->WaitKey();
    // Reached only if the wait returns normally, which would mean the door had missed the end of
    // the line.
    FAIL() << "no ending";
  } catch (const VisitEnded& e) {
    // The two codes differ on purpose in this check: the visit's own code reports the lost caller,
    // while the process still ends with 0, as no runtime error took place.
    EXPECT_EQ(e.exitCode(), 1);
    EXPECT_EQ(e.processStatus(), 0);
    EXPECT_FALSE(e.isRuntimeError());
  }
  // The caller has gone: later output is dropped, and waits end again.
  d.door->WriteLine("Normal Termination");
  EXPECT_NO_THROW(d.door->Flush());
  EXPECT_THROW(d.door->WaitKey(), VisitEnded);
}

TEST(DoorScreenFile, AFileIsFoundWithoutRegardToCaseAndLeavesColourSeven) {
  kittest::TempDir dir;
  // The file's name is in capitals and the request below is in mixed case, which matters on a file
  // system that tells them apart. Whatever follows the 0x1a byte must not be sent.
  dir.Write("ENTER.TSK", "\x1b[1;33mArt\x1b[0;35m\r\nmore\nlast\x1a" "SAUCE00");
  dir.Enter();
  auto d = MakeDoor();
  d.door->SetColour(12);
  Sent(d);
  d.door->ShowScreenFile("Enter.tsk");
  // ANSI kept, a bare line feed made CR LF, nothing after the DOS end mark,
  // and the colour set back to 7 whatever the picture left.
  EXPECT_EQ(Sent(d), "\x1b[1;33mArt\x1b[0;35m\r\nmore\r\nlast\x1b[0;37;40m");
  EXPECT_EQ(d.door->currentColour(), 7);
  // The door's own record must agree with the 7 it sent after the picture, so asking for 7 again
  // costs nothing.
  d.door->SetColour(7);
  EXPECT_EQ(Sent(d), "");
}

TEST(DoorScreenFile, AMissingFileShowsItsLine) {
  kittest::TempDir dir;
  dir.Enter();
  auto d = MakeDoor();
  d.door->ShowScreenFile("intro.tsk");
  EXPECT_EQ(Sent(d), "File intro.tsk missing - please inform sysop\r\n");
}

TEST(DoorLocal, TheSysopsScreenMirrorsTheCallerAndShowsTheStatusLine) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  CallerInfo caller;
  caller.firstName = "Jane";
  caller.lastName = "Q Public";
  caller.node = 3;
  caller.minutesLeft = 45;
  DoorSettings s;
  s.statusFore = 14;
  s.statusBack = 4;
  LocalSide local;
  local.screenFd = p[1];
  auto line = std::make_unique<MemoryLine>("k");
  // The door takes ownership of the line, so this pointer serves to look at the output only while
  // the door lives, inside the block below.
  MemoryLine* raw = line.get();
  {
    Door door(std::move(line), s, caller, std::move(local));
    door.WriteLine("Hello");
    door.WaitKey();
    door.WriteLocal("for the sysop only\r\n");
    // The caller's side holds only the caller's text: neither the sysop's message nor the status
    // line may appear there.
    EXPECT_EQ(raw->output(), "Hello\r\n");
    door.Close();
  }
  ::close(p[1]);
  std::string screen;
  char buf[4096];
  // The write end is already closed, so read returns 0 once the pipe is empty; with it open, the
  // loop would wait for ever.
  for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) screen.append(buf, static_cast<size_t>(n));
  ::close(p[0]);
  EXPECT_NE(screen.find("\x1b[1;24r"), std::string::npos);   // row 25 kept out of the scrolling
  EXPECT_NE(screen.find("Hello\r\n"), std::string::npos);
  // Escape 7 saves the cursor before the jump to row 25. The literal is split there because the 7
  // would otherwise be read as part of the hex escape. Foreground 14 is bright yellow, 1;33, and
  // background 4 is red, 41.
  EXPECT_NE(screen.find("\x1b" "7\x1b[25;1H\x1b[0;1;33;41m Jane Q Public   Node 3   Time left 45 min"),
            std::string::npos);
  EXPECT_NE(screen.find("for the sysop only"), std::string::npos);
  EXPECT_NE(screen.find("\x1b[r"), std::string::npos);        // scrolling region given back
}

// The caller's screen goes out before anything of the sysop's: opening the
// door writes nothing to the local screen, and each flush sends the line
// first.  The line and the local screen share one pipe here, so the order
// of the bytes in it is the order of the writes.
TEST(DoorLocal, TheCallersFirstScreenGoesOutBeforeTheSysopsStatusLine) {
  int keys[2], shared[2];
  ASSERT_EQ(::pipe(keys), 0);
  ASSERT_EQ(::pipe(shared), 0);
  CallerInfo caller;
  caller.firstName = "Jane";
  caller.minutesLeft = 45;
  LocalSide local;
  local.screenFd = shared[1];
  std::string wire;
  // Adds whatever has arrived so far to wire. The read end does not block, so an empty pipe ends
  // the loop with an error return although the write end is still open.
  auto drain = [&] {
    char buf[4096];
    ::fcntl(shared[0], F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(shared[0], buf, sizeof buf)) > 0;) wire.append(buf, static_cast<size_t>(n));
  };
  {
    Door door(OpenStdioLine(keys[0], shared[1]), {}, caller, std::move(local));
    drain();
    EXPECT_EQ(wire, "") << "nothing before the caller's first screen";
    door.WriteLine("TITLE");
    door.Flush();
    drain();
    // A search backwards from position 0 can match only at the very start, so this asks whether
    // the caller's line comes first.
    EXPECT_EQ(wire.rfind("TITLE\r\n", 0), 0u) << testing::PrintToString(wire);
    // Starting at 1 skips the caller's own copy and finds the one mirrored to the local screen.
    size_t mirror = wire.find("TITLE", 1);
    ASSERT_NE(mirror, std::string::npos) << "the mirror follows";
    // A sequence that is missing altogether fails here too, as npos is larger than any position.
    EXPECT_LT(wire.find("\x1b[1;24r"), mirror) << "the status row is set up before the mirror's copy";
    EXPECT_NE(wire.find("Jane   Node 1   Time left 45 min", mirror), std::string::npos);
    door.Close();
  }
  for (int fd : {keys[0], keys[1], shared[0], shared[1]}) ::close(fd);
}

TEST(DoorLocal, WithoutALocalScreenSysopTextGoesNowhere) {
  auto d = MakeDoor();
  d.door->WriteLocal("Carrier Dropped");
  EXPECT_EQ(Sent(d), "");
}

TEST(DoorLocal, TheSysopsKeyboardTypesBesideTheCaller) {
  int caller[2], out[2], keyboard[2];
  ASSERT_EQ(::pipe(caller), 0);
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(keyboard), 0);
  LocalSide local;
  local.keyboardFd = keyboard[0];
  local.utf8 = true;   // the sysop's terminal types UTF-8
  // Only the sysop's side is set to UTF-8; the default settings leave the caller's line in CP437,
  // so the two inputs are decoded separately.
  Door door(OpenStdioLine(caller[0], out[1]), {}, {}, std::move(local));

  ASSERT_EQ(::write(keyboard[1], "s", 1), 1);
  EXPECT_EQ(door.WaitKey(), 's');
  ASSERT_EQ(::write(caller[1], "c", 1), 1);
  EXPECT_EQ(door.WaitKey(), 'c');
  ASSERT_EQ(::write(keyboard[1], "\xe2\x96\x91", 3), 3);   // light shade, as CP437 0xB0
  // The cast is needed because char may be signed, and 0xB0 would then compare as a negative
  // number.
  EXPECT_EQ(static_cast<unsigned char>(door.WaitKey()), 0xB0);

  // The sysop's keyboard going away does not end the caller's visit ...
  ::close(keyboard[1]);
  ASSERT_EQ(::write(caller[1], "d", 1), 1);
  EXPECT_EQ(door.WaitKey(), 'd');
  // ... the caller's line going away does.
  ::close(caller[1]);
  EXPECT_THROW(door.WaitKey(), VisitEnded);
  door.Close();
  for (int fd : {caller[0], out[0], out[1], keyboard[0]}) ::close(fd);
}
