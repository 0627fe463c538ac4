// The mailboxes on disk: appending a letter, taking a mailbox away to read
// it, reading it line by line, and the letters the game itself sends.
//
// A mailbox "M<n>.Txt" is DOS text holding letters one after another; a
// letter is its body lines, the terminator "`2END" and an address line (the
// sender's handle, "COMPUTER", or "-" + request letter + handle).  Every
// letter is composed in memory and appended in one write under the
// mailbox lock, so a caller who drops the line while typing leaves nothing
// behind and two nodes' letters never interleave.  A reader takes the whole
// mailbox away under the lock by renaming it to a name of its own, and
// letters that arrive meanwhile start a fresh mailbox for the next log-on.
//
// A letter for a player goes to the mailbox of that player's slot as it is
// on disk, looked up by the player's names under the roster lock: another
// node's purge may have moved everybody down a slot, mailboxes included,
// since this visit read the roster.
#include "game/messages/messages.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/messages/maillock.h"
#include "game/visit.h"

namespace {

constexpr size_t kMailLongestLine = 255;

void MailWriteAll(int fd, const std::string& bytes, const std::string& name) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = errno;
      ::close(fd);
      FileError(n < 0 ? err : 0, FileOp::Write, "append " + name);
    }
    done += static_cast<size_t>(n);
  }
}

// A handle as a letter writes it untrimmed: as stored, 20 characters.
std::string MailStoredHandle(std::string_view handle) {
  std::string h(handle);
  if (h.size() < static_cast<size_t>(kNameLength)) h.append(static_cast<size_t>(kNameLength) - h.size(), ' ');
  return h;
}

}  // namespace

std::string SafeBodyLine(std::string_view typed) {
  // A trailing backtick has no selector and shows nothing, so the line looks
  // the same and is no longer the terminator.
  if (typed == kMailEnd) return std::string(typed) + "`";
  return std::string(typed);
}

bool KnownRequestCode(char letter) {
  return letter != 0 && std::string_view(kRequestLetters).find(letter) != std::string_view::npos;
}

bool AppendLetter(int slot, const std::function<std::vector<std::string>(bool existed)>& compose) {
  const std::string name = MailboxName(slot);
  MailboxLock lock(".", slot);
  const std::string path = GamePath(name);
  bool existed = true;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    existed = false;
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  }
  if (fd < 0) FileError(errno, FileOp::Write, "open " + name);
  std::string bytes;
  for (const std::string& line : compose(existed)) bytes += line + "\r\n";
  MailWriteAll(fd, bytes, name);
  if (::close(fd) != 0) FileError(errno, FileOp::Write, "close " + name);
  return existed;
}

bool AppendLetter(int slot, const std::vector<std::string>& lines) {
  return AppendLetter(slot, [&](bool) { return lines; });
}

std::optional<std::string> TakeMailbox(int slot) {
  const std::string name = MailboxName(slot);
  // No mailbox: nothing to take, and no lock needed to know it (a letter
  // that arrives a moment later waits for the next log-on, as it would
  // behind the lock).
  const std::string path = GamePath(name);
  if (!FileIsThere(path)) return std::nullopt;
  MailboxLock lock(".", slot);
  if (!FileIsThere(path)) return std::nullopt;
  const std::string taken = GamePath("M" + std::to_string(slot) + "R" + std::to_string(::getpid()) + ".TMP");
  if (std::rename(path.c_str(), taken.c_str()) != 0) FileError(errno, FileOp::Write, "rename " + name);
  return taken;
}

MailFile::MailFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) FileError(errno, FileOp::Read, "open " + path);
}

MailFile::~MailFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool MailFile::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (at_ == filled_) {
      if (ended_) break;
      const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) FileError(errno, FileOp::Read, "read " + path_);
      at_ = 0;
      filled_ = static_cast<size_t>(n);
      if (n == 0) {
        ended_ = true;
        break;
      }
    }
    const char c = buffer_[at_++];
    any = true;
    if (c == '\n') break;
    if (line.size() < kMailLongestLine + 1) line.push_back(c);
  }
  if (!any) return false;   // the end of the file
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMailLongestLine) line.resize(kMailLongestLine);
  return true;
}

std::vector<std::string> GameLetterLines(GameLetter kind, std::string_view recipientHandle,
                                         std::string_view otherHandle, bool mailboxExisted) {
  const std::string own = MailStoredHandle(recipientHandle);
  const std::string other = MailStoredHandle(otherHandle);
  const std::string trimmed = TrimRight(otherHandle);
  std::vector<std::string> lines{own};
  switch (kind) {
    case GameLetter::RaidRunAway:
      lines.push_back("`2Your Island has been attacked by `7" + other);
      lines.push_back(other + "`2 Ran away! `7");
      break;
    case GameLetter::RaidWon:
      lines.push_back(other + "`2 attempted to attack your island.");
      lines.push_back(other + (mailboxExisted ? "`2 has defeated you on your island!" : "`2 defeated you on your island!"));
      break;
    case GameLetter::Slain:
      lines.push_back("`2You have Been `@Slain `2By `7" + other);
      break;
    case GameLetter::AttackRunAway:
      lines.push_back(trimmed + " `2attempted to `@Kill `2you!");
      lines.push_back(trimmed + " `@Ran `2away!");
      break;
    case GameLetter::DuelLost:
      lines.push_back("`2You have been `@Bested `2in a `@Duel `2by `7" + trimmed + "`2!");
      break;
    case GameLetter::DuelRunAway:
      lines.push_back("`2ou have been `@challenged `2by " + trimmed + "`2 to a `@Duel`2!");
      lines.push_back("`2" + trimmed + " `@Ran `2away!");
      break;
  }
  lines.emplace_back(kMailEnd);
  lines.emplace_back(kGameSender);
  return lines;
}

bool DeliverLetter(Visit& v, int slot, const std::function<std::vector<std::string>(bool existed)>& compose) {
  if (slot < 1 || slot > kSlotCount) return false;
  const std::string first = GetName(v.roster, slot, NameField::FirstName);
  const std::string last = GetName(v.roster, slot, NameField::LastName);
  // The roster lock before the mailbox lock, as the purge takes them.
  FileLock lock(kRosterLockFile);
  const int onDisk = FindPlayerSlot(ReadRosterFilesForSave("."), first, last);
  if (onDisk == 0) return false;   // purged meanwhile: the mailbox went with the player
  (void)AppendLetter(onDisk, compose);
  return true;
}

bool DeliverLetter(Visit& v, int slot, const std::vector<std::string>& lines) {
  return DeliverLetter(v, slot, [&](bool) { return lines; });
}

void SendGameLetter(Visit&, const PlayerKey& recipient, GameLetter kind, std::string_view otherHandle) {
  // The recipient's mailbox is his slot's on disk now, his handle his
  // record's there; the roster lock keeps the purge off until it is in.
  (void)WithPlayerOnDisk(recipient, [&](int slot, const PlayerSlot& record) {
    const std::string& handle = record.names[static_cast<size_t>(NameField::Handle)];
    (void)AppendLetter(slot, [&](bool existed) { return GameLetterLines(kind, handle, otherHandle, existed); });
  });
}
