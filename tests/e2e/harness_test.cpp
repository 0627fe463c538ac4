// The harness on trivial children (the shell), so that a scenario's failure
// always means the door and never the harness: what a terminal shows for
// CP437 and for each colour sequence, keys in both directions on every kind
// of line, exit statuses, and what the harness reports when the text never
// comes.
#include "tests/e2e/harness.h"

#include <gmock/gmock.h>
#include <signal.h>

namespace e2e {
namespace {

using testing::HasSubstr;

Scenario Shell(std::string script, Line line = Line::Pipes) {
  return Scenario{.control = std::nullopt,
                  .dropFile = std::nullopt,
                  .screens = false,
                  .args = {"-c", std::move(script)},
                  .line = line,
                  .program = "/bin/bash",
                  .wait = 5s};
}

// A slow program that waits for a key in select(), as the door waits in
// poll(): its answer to each key takes a while of work before it shows.
Scenario SlowAnswers() {
  Scenario scenario = Shell("");
  scenario.program = "/usr/bin/perl";
  scenario.args = {"-e",
                   "$| = 1; print 'first'; "
                   "for my $answer (' second', ' third') { "
                   "  vec(my $in = '', 0, 1) = 1; select($in, undef, undef, undef); sysread(STDIN, my $key, 1); "
                   "  my $x = 0; $x += $_ for 1 .. 3000000; print $answer; } "
                   "for (;;) { vec(my $in = '', 0, 1) = 1; select($in, undef, undef, undef); "
                   "  sysread(STDIN, my $key, 1) or last; }"};
  return scenario;
}

TEST(Session, AKeyWaitComesOnlyOnceTheProgramHasAnsweredEveryKey) {
  Session s = Session::Start(SlowAnswers());
  ASSERT_TRUE(s.WaitForKeyWait());
  EXPECT_EQ(s.Row(1), "first");
  s.Type("x");
  ASSERT_TRUE(s.WaitForKeyWait());
  EXPECT_EQ(s.Row(1), "first second") << "the key wait came before the answer";
  s.Type("yz");   // two keys at once: the second is still unread after the answer to the first
  ASSERT_TRUE(s.WaitForKeyWait());
  EXPECT_EQ(s.Row(1), "first second third");
  s.CloseInput();
  (void)s.Exit();
}

TEST(Session, AProgramThatEndsNeverWaitsForAKey) {
  Session s = Session::Start(Shell("printf done"));
  const testing::AssertionResult waited = s.WaitForKeyWait();
  EXPECT_FALSE(waited);
  EXPECT_THAT(waited.message(), HasSubstr("exit code 0"));
}

TEST(Screen, DecodesCodePage437AsAPcTerminalShowsIt) {
  Screen screen;
  screen.Feed("\xC9\xCD\xBB \xB0\xB1\xB2\xDB \x9B\xE1\xFB \x81");
  EXPECT_EQ(screen.Row(1), "╔═╗ ░▒▓█ ¢ß√ ü");
}

struct ColourCase {
  const char* sgr;
  int foreground;
  int background;
};

TEST(Screen, ReadsEachColourSequenceAsThePcColour) {
  // Dark colours are plain SGR 30..37, bright ones bold (as the DOS ANSI
  // driver drew them) or 90..97; backgrounds 40..47.
  const ColourCase cases[] = {
      {"0", 7, 0},        {"0;30", 0, 0},     {"0;34", 1, 0},    {"0;32", 2, 0},
      {"0;36", 3, 0},     {"0;31", 4, 0},     {"0;35", 5, 0},    {"0;33", 6, 0},
      {"0;37", 7, 0},     {"1;30", 8, 0},     {"1;34", 9, 0},    {"1;32", 10, 0},
      {"1;36", 11, 0},    {"1;31", 12, 0},    {"1;35", 13, 0},   {"1;33", 14, 0},
      {"1;37", 15, 0},    {"1", 15, 0},       {"94", 9, 0},      {"0;37;44", 7, 1},
      {"1;33;41", 14, 4}, {"0;30;47", 0, 7},  {"38;5;200", -1, 0},
  };
  for (const ColourCase& c : cases) {
    Screen screen;
    screen.Feed(std::string("\x1b[") + c.sgr + "mX");
    EXPECT_EQ(screen.Colour(1, 1), c.foreground) << "ESC[" << c.sgr << "m";
    EXPECT_EQ(screen.Background(1, 1), c.background) << "ESC[" << c.sgr << "m";
  }
}

TEST(Screen, FollowsCursorMovesAndClears) {
  Screen screen;
  screen.Feed("junk\x1b[2J\x1b[H\x1b[5;10Hhere\r\n\x1b[23;1H");
  EXPECT_EQ(screen.Row(1), "");
  EXPECT_EQ(screen.Row(5), "         here");
  EXPECT_EQ(screen.Cursor(), std::make_pair(1, 23));
  EXPECT_EQ(screen.Colour(0, 1), -1) << "a cell off the screen";
}

TEST(Session, CarriesKeysToTheProgramAndItsOutputToTheScreen) {
  for (Line line : {Line::Pipes, Line::Pty}) {
    Session s = Session::Start(Shell(
        "stty -echo 2>/dev/null; printf 'Name? '; read -r name; printf '\\033[1;33mHello %s\\r\\n' \"$name\"",
        line));
    ASSERT_TRUE(s.WaitFor("Name?"));
    s.Type("Anne Bonny\r\n");
    ASSERT_TRUE(s.WaitFor("Hello Anne Bonny"));
    EXPECT_EQ(s.Colour(1, 7), 14);
    EXPECT_EQ(s.Exit(), 0);
  }
}

TEST(Session, GivesTheExitCodeOrMinusTheSignal) {
  struct Case {
    const char* script;
    int status;
  };
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 9", 9},
      {"kill -SEGV $$", -SIGSEGV},
  };
  for (const Case& c : cases) {
    Session s = Session::Start(Shell(c.script));
    EXPECT_EQ(s.Exit(), c.status) << c.script;
  }
}

TEST(Session, ReportsTheScreenWhenTheTextNeverComes) {
  Session s = Session::Start(Shell("printf 'something else'"));
  const testing::AssertionResult seen = s.WaitFor("the title", 200ms);
  EXPECT_FALSE(seen);
  EXPECT_THAT(seen.message(), HasSubstr("something else"));
  EXPECT_THAT(seen.message(), HasSubstr("exit code 0"));
}

TEST(Session, WritesTheScenarioFilesAndReadsWhatIsLeftBehind) {
  Scenario scenario = Shell("cat THETESK.CTL && cat {drop}/DOOR.SYS && echo $TESK_SEED > error.log");
  scenario.control = DosText({"BBSTYPE DOORSYS", "NAME {dir}"});
  scenario.dropFile = File{"DOOR.SYS", "COM1:\r\n"};
  Session s = Session::Start(scenario);
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_THAT(s.Screen(), HasSubstr("BBSTYPE DOORSYS"));
  EXPECT_THAT(s.Screen(), HasSubstr("NAME " + s.Dir()));
  EXPECT_THAT(s.Screen(), HasSubstr("COM1:"));
  EXPECT_EQ(s.File("ERROR.LOG"), "12345\n") << "found without regard to case, seed set";
  EXPECT_EQ(s.Files(), (std::vector<std::string>{"THETESK.CTL", "error.log"}));
  EXPECT_FALSE(s.File("missing.txt"));
}

TEST(Session, AnswersWhatTheProgramAsksOfTheTerminal) {
  // A cursor-position report, as a door asks to see whether ANSI works.
  Session s = Session::Start(Shell(
      "printf '\\033[3;5H\\033[6n'; reply=$(head -c 6 | od -An -c | tr -d ' '); printf '\\r\\ngot %s' \"$reply\""));
  ASSERT_TRUE(s.WaitFor("got 033[3;5R"));
  EXPECT_EQ(s.Exit(), 0);
}

TEST(Session, SpeaksTelnetOnTheSocketNamedInTheDropFile) {
  // The child finds its socket's number on line 2 of DOOR32.SYS, as a door
  // does; its standard output is the board's log, not the caller.
  Scenario scenario = Shell(
      "fd=$(sed -n 2p {drop}/door32.sys | tr -d '\\r'); "
      "printf 'to the log'; "
      "printf '\\377\\373\\001\\377\\372\\030\\001\\377\\360Caller \\377\\377!' >&$fd; "
      "head -c 3 <&$fd | od -An -tx1 >&2",
      Line::Socket);
  scenario.dropFile = File{"door32.sys", Door32Sys()};
  Session s = Session::Start(scenario);
  ASSERT_TRUE(s.WaitFor("Caller"));
  s.Type("\xffQ");
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_EQ(s.Output(), "Caller \xff!");
  EXPECT_EQ(s.TelnetCommands(), "\xff\xfb\x01\xff\xfa\x18\x01\xff\xf0");
  EXPECT_EQ(s.Stdout(), "to the log");
  EXPECT_EQ(s.Stderr(), " ff ff 51\n") << "a typed 0xFF goes out doubled";
}

TEST(Session, HangingUpThePtyEndsTheProgramWithSighup) {
  Session s = Session::Start(Shell("printf 'ready'; exec sleep 30", Line::Pty));
  ASSERT_TRUE(s.WaitFor("ready"));
  s.CloseInput();
  EXPECT_EQ(s.Exit(), -SIGHUP);
}

TEST(Session, ClosingThePipeIsEndOfInput) {
  Session s = Session::Start(Shell("cat >/dev/null; printf 'input ended'"));
  s.CloseInput();
  EXPECT_EQ(s.Exit(), 0);
  EXPECT_THAT(s.Screen(), HasSubstr("input ended"));
}

}  // namespace
}  // namespace e2e
