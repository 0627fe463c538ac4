// The mailboxes on disk: the game's own letters, letters appended whole,
// a mailbox read where it lies and cut once shown, an older door's
// stranded copy, and the lock that the writers, the
// readers and the purge share between processes.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "tests/support/flock_waiters.h"
#include "messages_fixture.h"

namespace {

using namespace mailtest;
using testing::ElementsAre;
using testing::ElementsAreArray;

// existed says whether the recipient has a mailbox before the letter is sent. It matters for the
// raid that was won, whose second line reads "defeated you" in a new mailbox and "has defeated
// you" in one already there.
struct GameLetterCase {
  const char* name;
  GameLetter kind;
  bool existed;
  std::vector<std::string> body;   // after the recipient's handle
};

// The raider, attacker or challenger is "`%Anne" (stored, 20 characters).
const GameLetterCase kGameLetters[] = {
    {"raid run away", GameLetter::RaidRunAway, false,
     {"`2Your Island has been attacked by `7" + Stored("`%Anne"), Stored("`%Anne") + "`2 Ran away! `7"}},
    {"raid won, mailbox new", GameLetter::RaidWon, false,
     {Stored("`%Anne") + "`2 attempted to attack your island.", Stored("`%Anne") + "`2 defeated you on your island!"}},
    {"raid won, mailbox there", GameLetter::RaidWon, true,
     {Stored("`%Anne") + "`2 attempted to attack your island.",
      Stored("`%Anne") + "`2 has defeated you on your island!"}},
    {"slain", GameLetter::Slain, false, {"`2You have Been `@Slain `2By `7" + Stored("`%Anne")}},
    {"attack run away", GameLetter::AttackRunAway, false,
     {"`%Anne `2attempted to `@Kill `2you!", "`%Anne `@Ran `2away!"}},
    {"duel lost", GameLetter::DuelLost, false, {"`2You have been `@Bested `2in a `@Duel `2by `7`%Anne`2!"}},
    {"duel run away", GameLetter::DuelRunAway, false,
     {"`2ou have been `@challenged `2by `%Anne`2 to a `@Duel`2!", "`2`%Anne `@Ran `2away!"}},
};

TEST(GameLetters, EachKindAsTheRecipientFindsIt) {
  for (const GameLetterCase& c : kGameLetters) {
    Post post;
    if (c.existed) post.WriteMailbox(kMark, PlayerLetter({"an older letter"}, "Bess"));
    SendGameLetter(post.v(), PlayerKeyOf(post.v().roster, kMark), c.kind, Stored("`%Anne"));
    std::vector<std::string> expected = Join({Stored("Mark")}, c.body);
    expected.push_back("`2END");
    expected.push_back("COMPUTER");
    std::vector<std::string> lines = post.Mailbox(kMark);
    if (c.existed) lines.erase(lines.begin(), lines.begin() + 4);
    EXPECT_THAT(lines, ElementsAreArray(expected)) << c.name;
  }
}

TEST(GameLetters, AHandleGivenTrimmedIsWrittenAsStored) {
  Post post;
  SendGameLetter(post.v(), PlayerKeyOf(post.v().roster, kMark), GameLetter::Slain, "`%Anne");
  EXPECT_EQ(post.Mailbox(kMark)[1], "`2You have Been `@Slain `2By `7" + Stored("`%Anne"));
}

TEST(Letters, ALetterFollowsItsRecipientToHisSlotOnDisk) {
  Post post;
  // Another node purged Anne meanwhile: Mark and Bess moved down a slot,
  // but this visit's roster still has them where they were.
  PlayerRoster disk = post.v().roster;
  RemovePlayer(".", disk, kAnne);
  WriteRosterFiles(".", disk);
  SendGameLetter(post.v(), PlayerKeyOf(post.v().roster, kMark), GameLetter::Slain, "Bess");
  EXPECT_EQ(post.Mailbox(1).front(), Stored("Mark"));
  EXPECT_FALSE(post.HasMailbox(kMark)) << "Bess's mailbox now";
  // A player no longer on the roster gets nothing.
  SendGameLetter(post.v(), PlayerKeyOf(post.v().roster, kAnne), GameLetter::Slain, "Bess");
  EXPECT_EQ(post.Mailbox(1).size(), 4u);
  EXPECT_FALSE(post.HasMailbox(3));
}

TEST(Letters, ATypedTerminatorIsStoredSoThatItEndsNothing) {
  // The reader ends a letter at a line exactly equal to "`2END", so one more character is enough
  // to make it ordinary text. Near matches, such as one with a blank after it, end nothing and are
  // left alone.
  EXPECT_EQ(SafeBodyLine("`2END"), "`2END`");
  for (const char* kept : {"`2END ", "`2end", "END", "`2ENDS", "COMPUTER", "-EMark"}) EXPECT_EQ(SafeBodyLine(kept), kept);
  // It shows as the terminator would: "END" in colour 2.
  consoletest::ConsoleVisit shown;
  WriteColoured(shown.v(), SafeBodyLine("`2END"));
  // The added backquote has no colour character after it and shows nothing, so the reader sees
  // what was typed.
  EXPECT_THAT(shown.Screen().runs, ElementsAre(consoletest::ColourRun{2, "END"}));
}

TEST(Letters, ATypedSenderLineCannotPassForTheGames) {
  const std::pair<const char*, const char*> marked[] = {
      {"`2SENT FROM: `%Carol", "`7> SENT FROM: Carol"},
      {"SENT FROM: Carol", "`7> SENT FROM: Carol"},
      {"  `4sent  From:`% Carol", "`7>   sent  From: Carol"},
      {"S`2ENT FROM: x", "`7> SENT FROM: x"},
  };
  for (const auto& [typed, stored] : marked) EXPECT_EQ(SafeBodyLine(typed), stored) << typed;
  for (const char* kept : {"I was SENT FROM: home", "SENTINEL", "`2SENT FOR: `%Carol", ""})
    EXPECT_EQ(SafeBodyLine(kept), kept);
  // It shows grey behind its mark, never as "SENT FROM: " in colour 2.
  consoletest::ConsoleVisit shown;
  WriteColoured(shown.v(), SafeBodyLine("`2SENT FROM: `%Carol"));
  EXPECT_THAT(shown.Screen().runs, ElementsAre(consoletest::ColourRun{7, "> SENT FROM: Carol"}));
}

TEST(Letters, AppendSaysWhetherTheMailboxWasThereAndKeepsWhatItHeld) {
  Post post;
  EXPECT_FALSE(AppendLetter(kMark, {"one", "`2END", "COMPUTER"}));
  EXPECT_TRUE(AppendLetter(kMark, {"two", "`2END", "COMPUTER"}));
  EXPECT_EQ(post.dir.Read(MailboxName(kMark)), "one\r\n`2END\r\nCOMPUTER\r\ntwo\r\n`2END\r\nCOMPUTER\r\n");
}

TEST(Letters, AMailboxInAnotherCaseIsTheSameMailbox) {
  Post post;
  // The lower-case name is written by hand. Where file names are case-sensitive, opening "M2.TXT"
  // blindly would start a second mailbox beside this one.
  post.dir.Write("m2.txt", "old\r\n`2END\r\nCOMPUTER\r\n");
  EXPECT_TRUE(AppendLetter(kMark, {"new", "`2END", "COMPUTER"}));
  EXPECT_EQ(post.dir.Read("m2.txt"), "old\r\n`2END\r\nCOMPUTER\r\nnew\r\n`2END\r\nCOMPUTER\r\n");
}

TEST(Letters, ALetterLeavesTheMailboxOnlyWhenCutAndLaterOnesStayInOrder) {
  Post post;
  EXPECT_FALSE(OpenMailboxOf("Mary", "Read"));
  AppendLetter(kMark, {"first", "`2END", "COMPUTER"});
  AppendLetter(kMark, {"second", "`2END", "COMPUTER"});
  std::unique_ptr<MailFile> in = OpenMailboxOf("Mary", "Read");
  ASSERT_TRUE(in);
  std::string line;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(in->ReadLine(line));
  EXPECT_EQ(line, "COMPUTER");
  // A letter that arrives while the first is shown comes after the second.
  AppendLetter(kMark, {"third", "`2END", "COMPUTER"});
  EXPECT_THAT(post.Mailbox(kMark).front(), "first") << "nothing leaves before it is cut";
  CutShownLetter("Mary", "Read", *in);
  in.reset();
  EXPECT_THAT(post.Mailbox(kMark), ElementsAre("second", "`2END", "COMPUTER", "third", "`2END", "COMPUTER"));
  // The last one cut leaves no mailbox, and no file of the cut behind.
  in = OpenMailboxOf("Mary", "Read");
  ASSERT_TRUE(in);
  while (in->ReadLine(line)) {
  }
  CutShownLetter("Mary", "Read", *in);
  in.reset();
  EXPECT_THAT(post.Files(), ElementsAre());
}

TEST(Letters, TheCutWritesThroughNoLinkLeftWhereItsTemporaryFileGoes) {
  Post post;
  post.dir.Write("outside.txt", "keep me");
  ASSERT_EQ(::symlink((post.dir.path() / "outside.txt").c_str(), "M2.CUT"), 0);
  AppendLetter(kMark, {"first", "`2END", "COMPUTER"});
  AppendLetter(kMark, {"second", "`2END", "COMPUTER"});
  std::unique_ptr<MailFile> in = OpenMailboxOf("Mary", "Read");
  ASSERT_TRUE(in);
  std::string line;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(in->ReadLine(line));
  CutShownLetter("Mary", "Read", *in);
  EXPECT_EQ(post.dir.Read("outside.txt"), "keep me");
  EXPECT_THAT(post.Mailbox(kMark), ElementsAre("second", "`2END", "COMPUTER"));
  EXPECT_FALSE(post.dir.Has("M2.CUT"));
}

TEST(Letters, AMailboxIsReadNoFurtherThanItWasWhenOpened) {
  Post post;
  AppendLetter(kMark, {"torn at the end"});
  std::unique_ptr<MailFile> in = OpenMailboxOf("Mary", "Read");
  ASSERT_TRUE(in);
  AppendLetter(kMark, {"later", "`2END", "COMPUTER"});
  std::string line;
  ASSERT_TRUE(in->ReadLine(line));
  EXPECT_FALSE(in->ReadLine(line)) << "the letter that came later is not read into the torn one";
  CutShownLetter("Mary", "Read", *in);
  EXPECT_THAT(post.Mailbox(kMark), ElementsAre("later", "`2END", "COMPUTER"));
}

TEST(Letters, TheReaderFindsThePlayerByHisNamesAtEveryStep) {
  Post post;
  post.WriteMailbox(kMark, {"for Mark", "`2END", "COMPUTER", "again for Mark", "`2END", "COMPUTER"});
  post.WriteMailbox(kBess, {"for Bess", "`2END", "COMPUTER"});
  std::unique_ptr<MailFile> in = OpenMailboxOf("Mary", "Read");
  ASSERT_TRUE(in);
  std::string line;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(in->ReadLine(line));
  // Another node purges Anne: Mark is in slot 1 now, Bess in slot 2.
  PlayerRoster disk = post.v().roster;
  RemovePlayer(".", disk, kAnne);
  WriteRosterFiles(".", disk);
  CutShownLetter("Mary", "Read", *in);
  in.reset();
  EXPECT_THAT(post.Mailbox(1), ElementsAre("again for Mark", "`2END", "COMPUTER"));
  EXPECT_THAT(post.Mailbox(2), ElementsAre("for Bess", "`2END", "COMPUTER")) << "Bess's mailbox is whole";
  in = OpenMailboxOf("Mary", "Read");
  ASSERT_TRUE(in);
  ASSERT_TRUE(in->ReadLine(line));
  EXPECT_EQ(line, "again for Mark");
  in.reset();
  // A player no longer on the roster has no mailbox to read.
  EXPECT_FALSE(OpenMailboxOf("Ann", "Bonny"));
}

// ---------------------------------------------------------------- between processes

// Runs `body` in a child process; gives its pid.
template <class Fn>
pid_t Child(Fn body) {
  // The child gets a copy of the whole test process. It must leave through _exit below, or it
  // would return into the test, run its destructors and remove files the parent still uses.
  pid_t pid = ::fork();
  if (pid == 0) {
    int code = 0;
    try {
      body();
    } catch (...) {
      // An exception may not unwind into the copied test either, so it becomes exit code 3, which
      // Exited reports as false.
      code = 3;
    }
    ::_exit(code);
  }
  return pid;
}

bool Exited(pid_t pid) {
  int status = 0;
  // Blocks until that child ends. A signal or a code other than 0 gives false, so a body that
  // threw is not taken for a success.
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Letters, AStrandedCopyOfADeadReaderIsPutBackInFront) {
  Post post;
  // An older door took Mark's mailbox to its own copy and was killed; a
  // letter came later.  A copy of a process that still runs (this one's
  // parent, say) stays where it is.
  pid_t dead = Child([] {});
  int status = 0;
  ASSERT_EQ(::waitpid(dead, &status, 0), dead);
  const std::string stranded = "M2R" + std::to_string(dead) + ".TMP";
  const std::string running = "M2R" + std::to_string(::getppid()) + ".TMP";
  post.dir.Write(stranded, "taken\r\n`2END\r\nCOMPUTER\r\n");
  post.dir.Write(running, "still being read\r\n`2END\r\nCOMPUTER\r\n");
  post.dir.Write("M3R" + std::to_string(dead) + ".TMP", "Bess's\r\n`2END\r\nCOMPUTER\r\n");
  AppendLetter(kMark, {"later", "`2END", "COMPUTER"});
  std::unique_ptr<MailFile> in = OpenMailboxOf("Mary", "Read");
  ASSERT_TRUE(in);
  in.reset();
  EXPECT_THAT(post.Mailbox(kMark), ElementsAre("taken", "`2END", "COMPUTER", "later", "`2END", "COMPUTER"));
  EXPECT_FALSE(post.dir.Has(stranded));
  EXPECT_TRUE(post.dir.Has(running));
  EXPECT_TRUE(post.dir.Has("M3R" + std::to_string(dead) + ".TMP")) << "another slot's copy waits for its owner";
}

// Whether the process `pid` is queued for a flock on the file `inode`, as
// /proc/locks lists it ("1: -> FLOCK ADVISORY WRITE <pid> <dev>:<inode> ...").
bool QueuedOnLock(ino_t inode, pid_t pid) {
  std::ifstream in("/proc/locks");
  const std::string suffix = ":" + std::to_string(inode);
  for (std::string line; std::getline(in, line);) {
    if (line.find("-> FLOCK") == std::string::npos) continue;
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    if (f.size() > 6 && f[5] == std::to_string(pid) && f[6].ends_with(suffix)) return true;
  }
  return false;
}

// Two writers append letters while a reader takes the mailbox away again
// and again, all three at once.  The meetings are built in, not left to the
// scheduler: at every twentieth letter the writer stops in the middle of
// its append (the mailbox open, the letter not yet written), tells the
// reader, and goes on only once the reader is queued behind the mailbox
// lock to read the mailbox, or has read it; then it waits until that take
// is over.  With the lock the letter is in that take or stays for the next;
// without it the reader cuts what it read off the mailbox (a new file in
// its place) under the writer's feet, and the letter is lost.
TEST(Letters, TwoWritersAndAReaderAtOnceLoseAndSplitNothing) {
  Post post;
  constexpr int kEach = 400;
  constexpr int kRound = 20;   // letters from one meeting to the next
  constexpr int kWriters = 2;
  const std::string names[kWriters] = {"A", "B"};
  int atPoint[2] = {-1, -1};                      // writer -> reader: "in the middle of an append"
  int taken[kWriters][2] = {{-1, -1}, {-1, -1}};   // reader -> writer: "taken since"
  ASSERT_EQ(::pipe(atPoint), 0);
  for (auto& p : taken) ASSERT_EQ(::pipe(p), 0);
  const pid_t reader = ::getpid();

  auto writer = [&](int w) {
    ::close(atPoint[0]);
    for (auto& p : taken) ::close(p[1]);
    const std::string& who = names[w];
    for (int i = 0; i < kEach; ++i) {
      std::vector<std::string> letter;
      for (int l = 0; l < 1 + i % 7; ++l) letter.push_back(who + " " + std::to_string(i) + " line " + std::to_string(l));
      letter.push_back("`2END");
      letter.push_back(who);
      if ((i + 1) % kRound != 0) {
        AppendLetter(kMark, letter);
        continue;
      }
      AppendLetter(kMark, [&](bool) {
        const char id = static_cast<char>('0' + w);
        if (::write(atPoint[1], &id, 1) != 1) throw 1;
        struct stat lock {};   // a lock file nobody made: nobody waits behind it
        const bool locking = ::stat(MailboxLockName(kMark).c_str(), &lock) == 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!locking || !QueuedOnLock(lock.st_ino, reader)) {
          pollfd p{taken[w][0], POLLIN, 0};
          if (::poll(&p, 1, 0) == 1) break;   // the reader took the mailbox without waiting for this append
          if (std::chrono::steady_clock::now() > deadline) throw 3;
          std::this_thread::yield();
        }
        return letter;
      });
      char c;
      if (::read(taken[w][0], &c, 1) != 1) throw 4;   // until that take is over
    }
  };
  pid_t pids[kWriters];
  for (int w = 0; w < kWriters; ++w) pids[w] = Child([&] { writer(w); });
  ::close(atPoint[1]);
  for (auto& p : taken) ::close(p[0]);
  ASSERT_EQ(::fcntl(atPoint[0], F_SETFL, O_NONBLOCK), 0);

  // Every letter with the takes that brought it: "A 17" -> take numbers.
  std::map<std::string, std::vector<int>> seen;
  int broken = 0;
  int takes = 0;
  auto take = [&]() {
    std::unique_ptr<MailFile> mailbox = OpenMailboxOf("Mary", "Read");
    if (!mailbox) return;
    ++takes;
    MailFile& in = *mailbox;
    std::vector<std::string> body;
    std::string line;
    while (ReadMailLine(in, line)) {
      if (line != "`2END") {
        body.push_back(line);
        continue;
      }
      std::string address;
      if (!ReadMailLine(in, address) || body.empty()) {
        ++broken;
        break;
      }
      std::istringstream first(body.front());
      std::string who, number;
      first >> who >> number;
      if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        ++broken;
        body.clear();
        continue;
      }
      const int i = std::stoi(number);
      bool whole = who == address && static_cast<int>(body.size()) == 1 + i % 7;
      for (size_t l = 0; whole && l < body.size(); ++l)
        whole = body[l] == who + " " + number + " line " + std::to_string(l);
      if (!whole) ++broken;
      seen[who + " " + number].push_back(takes);
      body.clear();
    }
    if (!body.empty()) ++broken;
    CutShownLetter("Mary", "Read", in);
  };
  int running = kWriters;
  bool waiting[kWriters] = {false, false};
  while (running > 0) {
    // Who is in the middle of an append now: the take below meets them.
    for (char id; ::read(atPoint[0], &id, 1) == 1;) waiting[id - '0'] = true;
    take();
    for (int w = 0; w < kWriters; ++w) {
      if (!waiting[w]) continue;
      waiting[w] = false;
      EXPECT_EQ(::write(taken[w][1], "t", 1), 1);
    }
    for (pid_t& pid : pids) {
      int status = 0;
      if (pid == 0 || ::waitpid(pid, &status, WNOHANG) != pid) continue;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed: " << status;
      pid = 0;
      --running;
    }
  }
  ::close(atPoint[0]);
  for (auto& p : taken) ::close(p[1]);
  take();

  EXPECT_EQ(broken, 0);
  EXPECT_EQ(seen.size(), static_cast<size_t>(kWriters * kEach));
  for (const auto& [letter, when] : seen) EXPECT_EQ(when.size(), 1u) << letter;
  // Every meeting split the writer's letters: the letter appended while the
  // reader waited came with an earlier take than the writer's next one.
  for (const std::string& who : names)
    for (int i = kRound; i < kEach; i += kRound) {
      const auto met = seen.find(who + " " + std::to_string(i - 1));
      const auto next = seen.find(who + " " + std::to_string(i));
      ASSERT_NE(met, seen.end()) << who << " " << i - 1 << " was lost";
      ASSERT_NE(next, seen.end()) << who << " " << i << " was lost";
      EXPECT_LT(met->second.front(), next->second.front()) << who << " " << i;
    }
}

// Waits until some process is blocked on the lock file, found by its inode number. The file must
// exist already, so call this with the lock held. It gives false after ten seconds, so a purge
// that never asks for the lock fails the test instead of hanging it.
bool WaitForWaiter(const std::string& lockFile) {
  struct stat st {};
  if (::stat(lockFile.c_str(), &st) != 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (support::FlockWaiters(st.st_ino) < 1) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// A child process that runs `body` once told to go: it is started before
// the test takes a lock, so that it does not inherit the lock's descriptor
// (which would keep the lock held after the test lets it go).
struct Held {
  // A pipe used as a starting signal: the child blocks reading go[0] until the test writes to
  // go[1].
  int go[2] = {-1, -1};
  pid_t pid = 0;
  template <class Fn>
  explicit Held(Fn body) {
    if (::pipe(go) != 0) return;
    pid = Child([&] {
      ::close(go[1]);
      char c;
      // The child has closed its own writing end, so if the test goes away without a signal the
      // read gives 0. The throw then ends the child with code 3 and the body does not run.
      if (::read(go[0], &c, 1) != 1) throw 1;
      body();
    });
    ::close(go[0]);
  }
  // To be called once, since it closes the writing end after the single byte.
  void Go() {
    (void)!::write(go[1], "g", 1);
    ::close(go[1]);
  }
};

TEST(Purge, RemovingAPlayerWaitsForTheMailboxesItMoves) {
  Post post;
  post.WriteMailbox(kAnne, {"for Anne", "`2END", "COMPUTER"});
  post.WriteMailbox(kMark, {"for Mark", "`2END", "COMPUTER"});
  // The child has its own roster with Anne in slot 1 and Mark in slot 2. Removing slot 1 deletes
  // her mailbox and moves Mark's from slot 2 to slot 1, and that move is what needs Mark's lock.
  Held purge([] {
    PlayerRoster r = BlankRoster();
    SlotOf(r, 1) = NewPlayerSlot(1, "Ann", "Bonny", "ENGLISH", "`%Anne", 1, 500);
    SlotOf(r, 2) = NewPlayerSlot(2, "Mary", "Read", "ENGLISH", "Mark", 0, 500);
    RemovePlayer(".", r, 1);
  });
  {
    MailboxLock held(".", kMark);   // a letter being appended to Mark's mailbox
    purge.Go();
    // The checks below mean something only once the purge is known to be stopped at the lock;
    // earlier, the mailbox might still be there simply because the purge had not got that far.
    ASSERT_TRUE(WaitForWaiter(MailboxLockName(kMark)));
    // Anne's mailbox is gone, Mark's waits for the lock.
    EXPECT_FALSE(post.HasMailbox(kAnne));
    EXPECT_THAT(post.Mailbox(kMark), ElementsAre("for Mark", "`2END", "COMPUTER"));
  }
  // Stands after the inner block on purpose: the lock is released at its end, and waiting for the
  // child with the lock still held would never finish.
  ASSERT_TRUE(Exited(purge.pid));
  EXPECT_THAT(post.Mailbox(kAnne), ElementsAre("for Mark", "`2END", "COMPUTER"));
  EXPECT_FALSE(post.HasMailbox(kMark));
}

TEST(Purge, DeletingASlotsFilesWaitsForItsMailbox) {
  Post post;
  post.WriteMailbox(kBess, {"for Bess", "`2END", "COMPUTER"});
  // Started before the lock is taken, and idle until Go, so that the child does not hold a copy of
  // the lock's descriptor.
  Held purge([] { DeleteSlotFiles(".", kBess); });
  {
    MailboxLock held(".", kBess);
    purge.Go();
    ASSERT_TRUE(WaitForWaiter(MailboxLockName(kBess)));
    // The purge is waiting at this point, so the mailbox must be untouched; it goes only after the
    // block has let the lock go.
    EXPECT_TRUE(post.HasMailbox(kBess));
  }
  ASSERT_TRUE(Exited(purge.pid));
  EXPECT_FALSE(post.HasMailbox(kBess));
}

}  // namespace
