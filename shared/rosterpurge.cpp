// Removing a slot with the files named after it: the later players move
// down one place and their mailboxes and island files with them, and so do
// the copies of mailboxes that older doors killed while reading left
// ("M<n>R<pid>.TMP"), which hold letters of the slot's player.  The
// purge and teskcfg's player editor both remove players this way, with the
// roster lock held on a freshly read roster that is saved at once.
#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "doorkit/doorkit.h"
#include "shared/roster.h"

namespace {

std::string PurgeJoin(const std::string& dir, const std::string& name) {
  return dir.empty() || dir == "." ? name : dir + "/" + name;
}

void PurgeDelete(const std::string& dir, const std::string& name) {
  const std::string path = doorkit::ResolveFileName(dir, name);
  if (!FileIsThere(path)) return;
  if (std::remove(path.c_str()) != 0) FileError(errno, FileOp::Write, "delete " + path);
}

// Renames the file of one slot to the name of another, deleting any file
// already holding that name (in whatever case).  A moved player with no
// file of their own must not inherit a stale one, so the target goes even
// then.
void PurgeMoveFile(const std::string& dir, const std::string& from, const std::string& to) {
  const std::string source = doorkit::ResolveFileName(dir, from);
  PurgeDelete(dir, to);
  if (!FileIsThere(source)) return;
  const std::string target = PurgeJoin(dir, to);
  if (std::rename(source.c_str(), target.c_str()) != 0) FileError(errno, FileOp::Write, "rename " + source);
}

// The older doors' mailbox copies in `dir` that belong to `slot`.
std::vector<tesk::MailboxCopy> PurgeCopiesOf(const std::string& dir, int slot) {
  std::vector<tesk::MailboxCopy> copies;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return copies;
  while (const dirent* entry = ::readdir(d))
    if (std::optional<tesk::MailboxCopy> copy = tesk::ParseMailboxCopyName(entry->d_name); copy && copy->slot == slot)
      copies.push_back(*copy);
  ::closedir(d);
  return copies;
}

}  // namespace

void DeleteSlotFiles(const std::string& directory, int slot) {
  {
    MailboxLock lock(directory, slot);
    for (const tesk::SlotFilePattern& file : tesk::kSlotFiles) PurgeDelete(directory, tesk::SlotFileName(file, slot));
    for (const tesk::MailboxCopy& copy : PurgeCopiesOf(directory, slot))
      PurgeDelete(directory, tesk::MailboxCopyName(copy.slot, copy.pid));
  }
}

void RemovePlayer(const std::string& directory, PlayerRoster& roster, int slot) {
  const int count = CountPlayers(roster);
  if (slot < 1 || slot > count) return;
  DeleteSlotFiles(directory, slot);
  for (int j = slot + 1; j <= count; ++j) {
    SlotOf(roster, j - 1) = SlotOf(roster, j);
    SetStat(roster, j - 1, Stat::SlotNumber, j - 1);
    {
      MailboxLock to(directory, j - 1);
      MailboxLock from(directory, j);
      for (const tesk::SlotFilePattern& file : tesk::kSlotFiles)
        PurgeMoveFile(directory, tesk::SlotFileName(file, j), tesk::SlotFileName(file, j - 1));
      for (const tesk::MailboxCopy& copy : PurgeCopiesOf(directory, j))
        PurgeMoveFile(directory, tesk::MailboxCopyName(j, copy.pid), tesk::MailboxCopyName(j - 1, copy.pid));
    }
  }
  PlayerSlot& last = SlotOf(roster, count);
  last.names.fill(kBlankName);
  last.stats.fill(0);
  last.purse.fill(0);
  SetStat(roster, count, Stat::SlotNumber, count);
}
