// The mailboxes on disk: appending a letter, reading a mailbox letter by
// letter where it lies, and the letters the game itself sends.
//
// A mailbox "M<n>.Txt" is DOS text holding letters one after another; a
// letter is its body lines, the terminator "`2END" and an address line (the
// sender's handle, "COMPUTER", or "-" + request letter + handle).  Every
// letter is composed in memory and appended in one write under the
// mailbox lock, so a caller who drops the line while typing leaves nothing
// behind and two nodes' letters never interleave.
//
// The reader never takes a mailbox away: it opens it where it lies, shows
// its first letter, and only then cuts that letter off the front under the
// lock (the rest, and whatever arrived meanwhile, copied to a temporary
// file that replaces the mailbox).  A caller who hangs up or a door that is
// killed while reading leaves every letter not yet shown in the mailbox,
// ahead of those that came later, for the next log-on.  Older doors took
// the mailbox away whole to a copy of their own, "M<n>R<pid>.TMP", which a
// door killed while reading left behind; such a copy of a process that no
// longer runs is put back in front of the mailbox before it is read.
//
// Every step looks the player up by his names in the roster on disk under
// the roster lock, then takes his mailbox's lock: another node's purge or
// a sysop's delete may have moved everybody down a slot, mailboxes
// included, since this visit read the roster, and a slot number kept from
// then would open the next player's mailbox.
#include "game/messages/messages.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/messages/maillock.h"
#include "game/visit/visit.h"
#include "shared/fileio.h"
#include "shared/process.h"

namespace {

constexpr size_t kMailLongestLine = 255;

// A handle as a letter writes it untrimmed: as stored, 20 characters.
std::string MailStoredHandle(std::string_view handle) {
  std::string h(handle);
  if (h.size() < static_cast<size_t>(kNameLength)) h.append(static_cast<size_t>(kNameLength) - h.size(), ' ');
  return h;
}

// The slot the player with these names has in the roster on disk now, or
// 0; the caller holds the roster lock.
int MailSlotOnDisk(std::string_view first, std::string_view last) {
  return FindPlayerSlot(ReadRosterFilesForSave("."), first, last);
}

// Copies `fd` from `offset` to its end into `out`, 8 KiB at a time: the
// stack a visit once reaches stays resident to its end, and a buffer of
// 64 KiB here (with the calls beneath it) made it that much deeper.
void MailCopyRest(int fd, off_t offset, FileReplacement& out, const std::string& name) {
  std::array<char, 8192> buffer;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileError(errno, FileOp::Read, "read " + name);
    if (n == 0) return;
    EndOnFailure(out.Write(std::string_view(buffer.data(), static_cast<size_t>(n))));
    offset += n;
  }
}

// Under the mailbox lock of `slot`: writes `parts` (each a file and the
// offset it is copied from) one after the other into the temporary file
// "M<slot>.CUT", flushes it and renames it over the mailbox.  A crash
// leaves the old mailbox or the new one.  Only the holder of the lock
// writes that name: whatever is there (one left by a crash, a link planted
// there) goes, and is never written through.
void MailReplace(int slot, const std::vector<std::pair<int, off_t>>& parts) {
  const std::string name = MailboxName(slot);
  // The mailbox in whatever case it has, or as named.
  FileReplacement out(GamePath(name), {.temporary = GamePath("M" + std::to_string(slot) + ".CUT")});
  EndOnFailure(out.Begin());
  for (const auto& [fd, offset] : parts) MailCopyRest(fd, offset, out, name);
  EndOnFailure(out.Commit());
}

// What a name in the game directory is to the mail, in any case: a
// mailbox "M<slot>.Txt", an older door's copy of one "M<slot>R<pid>.TMP",
// or neither.
enum class MailName { Other, Mailbox, Copy };
MailName MailNameKind(std::string_view name) {
  if (tesk::ParseMailboxCopyName(name)) return MailName::Copy;
  if (name.size() < 6 || (name[0] != 'M' && name[0] != 'm')) return MailName::Other;
  const std::string_view digits = name.substr(1, name.size() - 5);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return MailName::Other;
  return ::strncasecmp(name.data() + name.size() - 4, ".TXT", 4) == 0 ? MailName::Mailbox : MailName::Other;
}

// Whether the game directory holds any mailbox, and any older door's
// copy, for anybody: with none there is nothing to look up.
struct MailThere {
  bool mailbox = false;
  bool copy = false;
};
MailThere MailScan(const GameDirectoryNames& names) {
  if (!names.read) return {true, true};   // cannot tell: look the player up
  MailThere there;
  for (const auto& [name, type] : names.entries) {
    switch (MailNameKind(name)) {
      case MailName::Mailbox: there.mailbox = true; break;
      case MailName::Copy: there.mailbox = there.copy = true; break;
      case MailName::Other: break;
    }
  }
  return there;
}

// Under the roster lock and the mailbox lock of `slot`: the copies that
// older doors killed while reading left of this mailbox go back in front
// of it, oldest first, and are removed.  A copy whose process still runs
// is left alone (a pid that the system has given again keeps a copy until
// that process ends, which loses nothing).
void MailRecoverStrandedCopies(int slot) {
  DIR* dir = ::opendir(".");
  if (!dir) return;
  struct Stranded {
    time_t modified;
    std::string name;
  };
  std::vector<Stranded> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<tesk::MailboxCopy> copy = tesk::ParseMailboxCopyName(entry->d_name);
    if (!copy || copy->slot != slot || copy->pid == ::getpid()) continue;
    const pid_t pid = static_cast<pid_t>(copy->pid);
    if (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) continue;   // still running
    struct stat st {};
    if (::lstat(entry->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back({st.st_mtime, entry->d_name});
  }
  ::closedir(dir);
  if (found.empty()) return;
  std::sort(found.begin(), found.end(),
            [](const Stranded& a, const Stranded& b) { return std::tie(a.modified, a.name) < std::tie(b.modified, b.name); });
  std::vector<int> fds;
  std::vector<std::pair<int, off_t>> parts;
  for (const Stranded& copy : found) {
    const int fd = ::open(copy.name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FileError(errno, FileOp::Read, "open " + copy.name);
    fds.push_back(fd);
    parts.emplace_back(fd, 0);
  }
  const std::string path = GamePath(MailboxName(slot));
  const int current = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (current < 0 && errno != ENOENT) FileError(errno, FileOp::Read, "open " + path);
  if (current >= 0) {
    fds.push_back(current);
    parts.emplace_back(current, 0);
  }
  MailReplace(slot, parts);
  for (int fd : fds) ::close(fd);
  for (const Stranded& copy : found)
    if (std::remove(copy.name.c_str()) != 0 && errno != ENOENT) FileError(errno, FileOp::Write, "delete " + copy.name);
}

}  // namespace

std::string SafeBodyLine(std::string_view typed) {
  // A trailing backtick has no selector and shows nothing, so the line looks
  // the same and is no longer the terminator.
  if (typed == kMailEnd) return std::string(typed) + "`";
  // A line that reads as a sender line, in any colours, case or spacing,
  // would name a sender who never wrote: it is kept, plainly marked as
  // typed, without its colours.
  std::string visible;
  for (char c : StripCodes(typed))
    if (c != ' ') visible.push_back(UpperKey(c));
  if (visible.starts_with("SENTFROM")) return "`7> " + StripCodes(typed);
  return std::string(typed);
}

bool KnownRequestCode(char letter) {
  return letter != 0 && std::string_view(kRequestLetters).find(letter) != std::string_view::npos;
}

bool AppendLetter(int slot, const std::function<std::vector<std::string>(bool existed)>& compose) {
  const std::string name = MailboxName(slot);
  MailboxLock lock(".", slot);
  const std::string path = GamePath(name);
  // The mailbox is there (made empty when it was not) before the letter is
  // composed, so a reader who comes meanwhile waits behind the lock for it.
  bool existed = true;
  int fd = OpenForWriting(path, O_WRONLY | O_APPEND);
  if (fd < 0 && errno == ENOENT) {
    existed = false;
    fd = OpenForWriting(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
  }
  if (fd < 0) FileError(errno, FileOp::Write, "open " + name);
  std::string bytes;
  try {
    for (const std::string& line : compose(existed)) bytes += line + "\r\n";
  } catch (...) {
    ::close(fd);
    throw;
  }
  const int err = WriteAllTo(fd, bytes);
  if (::close(fd) != 0 && err == 0) FileError(errno, FileOp::Write, "close " + name);
  if (err != 0) FileError(err, FileOp::Write, "append " + name);
  return existed;
}

bool AppendLetter(int slot, const std::vector<std::string>& lines) {
  return AppendLetter(slot, [&](bool) { return lines; });
}

GameDirectoryNames ReadGameDirectoryNames() {
  GameDirectoryNames names;
  // The entries straight from the directory: opendir would look at it with
  // an fstat first, for nothing.
  const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return names;
  std::vector<char> buffer(32768);
  for (;;) {
    const ssize_t n = ::getdents64(dir, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(dir);
      names.entries.clear();
      return names;
    }
    if (n == 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer.data() + at);
      names.entries.emplace_back(e->d_name, e->d_type);
      at += e->d_reclen;
    }
  }
  tesk::CloseReadFile(dir);   // at log-on, with the equipment files
  names.read = true;
  return names;
}

std::unique_ptr<MailFile> OpenMailboxOf(std::string_view first, std::string_view last,
                                        const GameDirectoryNames* names) {
  // No mail in the game at all: no lock is needed to know it (a letter that
  // arrives a moment later waits for the next log-on, as it would behind
  // the lock), and the log-on reads the roster no second time.
  const MailThere there = MailScan(names ? *names : ReadGameDirectoryNames());
  if (!there.mailbox) return nullptr;
  // The roster lock before the mailbox lock, as the purge takes them.
  FileLock rosterLock(kRosterLockFile);
  const int slot = MailSlotOnDisk(first, last);
  if (slot == 0) return nullptr;
  MailboxLock lock(".", slot);
  if (there.copy) MailRecoverStrandedCopies(slot);
  const std::string path = GamePath(MailboxName(slot));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return nullptr;
  if (fd < 0) FileError(errno, FileOp::Read, "open " + path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    FileError(err, FileOp::Read, "open " + path);
  }
  if (st.st_size == 0) {
    // Nothing to read: an empty mailbox goes.
    ::close(fd);
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) FileError(errno, FileOp::Write, "delete " + path);
    return nullptr;
  }
  return std::make_unique<MailFile>(fd, path, st.st_ino, st.st_size);
}

void CutShownLetter(std::string_view first, std::string_view last, const MailFile& shown) {
  if (shown.Consumed() == 0) return;
  FileLock rosterLock(kRosterLockFile);
  const int slot = MailSlotOnDisk(first, last);
  if (slot == 0) return;   // the player is gone, and his mailbox with him
  MailboxLock lock(".", slot);
  const std::string path = GamePath(MailboxName(slot));
  struct stat st {};
  // Another mailbox than the one read (the sysop deleted it meanwhile):
  // what it holds was never shown.  The file read is still open, so its
  // number cannot have been given to a new one.
  if (::stat(path.c_str(), &st) != 0 || st.st_ino != shown.Inode()) return;
  if (st.st_size <= static_cast<off_t>(shown.Consumed())) {
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) FileError(errno, FileOp::Write, "delete " + path);
    return;
  }
  MailReplace(slot, {{shown.Descriptor(), static_cast<off_t>(shown.Consumed())}});
}

MailFile::MailFile(int fd, std::string path, ino_t inode, off_t size)
    : fd_(fd), path_(std::move(path)), inode_(inode), limit_(size) {}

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
      size_t want = buffer_.size();
      if (limit_ >= 0) want = std::min(want, static_cast<size_t>(limit_ - static_cast<off_t>(read_)));
      const ssize_t n = want == 0 ? 0 : ::read(fd_, buffer_.data(), want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) FileError(errno, FileOp::Read, "read " + path_);
      at_ = 0;
      filled_ = static_cast<size_t>(n);
      read_ += filled_;
      if (n == 0) {
        ended_ = true;
        break;
      }
    }
    const char c = buffer_[at_++];
    ++consumed_;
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
  const int onDisk = MailSlotOnDisk(first, last);
  if (onDisk == 0) return false;   // purged meanwhile: the mailbox went with the player
  (void)AppendLetter(onDisk, compose);
  return true;
}

bool MailboxThere(Visit& v, int slot) {
  if (slot < 1 || slot > kSlotCount) return false;
  FileLock lock(kRosterLockFile);
  const int onDisk = MailSlotOnDisk(GetName(v.roster, slot, NameField::FirstName),
                                    GetName(v.roster, slot, NameField::LastName));
  return onDisk != 0 && FileIsThere(GamePath(MailboxName(onDisk)));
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
