// The island location service of the Gutted Shark's bartender, and the
// island locations file of each player that it fills.
//
// For 50000 g.p. the bartender tells where another player's island lies;
// for a player who owns none he keeps 10000 of it as his service charge.
// Every location bought is appended to the buyer's file "I" + slot +
// ".TXT": a heading line, then one line per purchase (the owner's handle,
// the location, the island's name), never trimmed, so the same island
// bought twice is there twice.  The peek at the bar shows the file without
// its heading (PeekIslandLocations).
//
// The player is picked from the roster this visit read, which can be old
// by the time the money changes hands: the sale is one change of the two
// players (ChangeOtherPlayer), the owner looked up again on disk by name,
// the price taken from the buyer's record there and the line appended to
// the buyer's file of his slot at that moment, all under the roster lock.
// A player purged since is no longer there to be found, and costs nothing;
// one who has lost the island since is told as one who owns none.
#include "game/town/town.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/play.h"
#include "game/visit.h"

namespace {

constexpr int32_t kLocationPrice = 50000;
constexpr int32_t kServiceCharge = 10000;

// The owner as the roster on disk has them when the location is sold.
struct IslandOwnerNow {
  bool found = false;
  bool owns = false;
  int32_t location = 0;
  std::string handle;
  std::string islandName;
};

void IslandWriteAll(int fd, const std::string& bytes, const std::string& name) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : 0;
      ::close(fd);
      FileError(err, FileOp::Write, "append " + name);
    }
    done += static_cast<size_t>(n);
  }
}

// Appends one line to the file of `slot`, in one write, with the heading
// first in a new file.
void IslandAppend(int slot, const std::string& line) {
  const std::string name = IslandFileName(slot);
  const int fd = ::open(GamePath(name).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) FileError(errno, FileOp::Write, "open " + name);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    FileError(err, FileOp::Write, "open " + name);
  }
  std::string bytes;
  if (st.st_size == 0) bytes += std::string(kIslandLocationsHeading) + "\r\n";
  bytes += line + "\r\n";
  IslandWriteAll(fd, bytes, name);
  if (::close(fd) != 0) FileError(errno, FileOp::Write, "close " + name);
}

// The sale, one change of the buyer and the owner on disk: the price (the
// full one for an island, the service charge for none) taken from the
// buyer, and for an island the line appended to the buyer's file, so that
// the money and the line are committed together.  Nothing for a player who
// is gone.
IslandOwnerNow IslandSell(Visit& v, int slot) {
  IslandOwnerNow now;
  const auto sale = [&](PlayerRecord& buyer, PlayerRecord& owner) {
    now.owns = owner.Get(Stat::IslandOwned) != 0;
    now.location = owner.Get(Purse::IslandLocation);
    now.handle = owner.Get(NameField::Handle);
    now.islandName = owner.Get(NameField::IslandName);
    buyer.Add(Purse::Gold, -(now.owns ? kLocationPrice : kServiceCharge));
    if (now.owns)
      IslandAppend(buyer.Get(Stat::SlotNumber), IslandLocationLine(now.handle, now.location, now.islandName));
  };
  // A buyer may ask after his own island.
  now.found = slot == v.slot ? ChangeOwnRecord(v, [&](PlayerRecord& me, const PlayerRoster&) { sale(me, me); })
                             : ChangeOtherPlayer(v, PlayerKeyOf(v.roster, slot), sale);
  return now;
}

}  // namespace

std::string IslandLocationLine(std::string_view handle, int32_t location, std::string_view islandName) {
  std::string name(handle);
  if (name.size() < static_cast<size_t>(kNameLength)) name.resize(kNameLength, ' ');
  std::string where = LongToText(location);
  if (where.size() < 10) where.resize(10, ' ');
  return WidenForCodes(name) + " `7:" + where + "  `7:" + std::string(islandName);
}

void IslandLocationService(Visit& v) {
  Header(v, "GUTTED SHARK BAR");
  Divider(v, "=+", 7);
  v.door.SetColour(11);
  WriteColouredLine(v, "       So, You want to know the location of another players island do you?");
  WriteColouredLine(v, "       Well, That information does not come cheap. It will cost you `%$50000");
  WriteColouredLine(v, "`!       to learn the location of another players island. ");
  WriteColouredLine(v, "");
  WriteColoured(v, "`!       Well, do you want the information or not? [y/N]: ");
  const char answer = UpperKey(v.door.WaitKey());
  WriteColouredLine(v, "");
  if (answer != 'Y') return;
  if (GetPurse(v, Purse::Gold) < kLocationPrice) {
    WriteColouredLine(v, "");
    WriteColouredLine(v, "");
    WriteColouredLine(v, "`@      Get out of here!!! You do not have that kind of money!");
    Pause(v);
    return;
  }
  WriteColouredLine(v, "");
  const std::optional<int> picked = FindPlayerByHandle(v, v.count);
  if (!picked) return;
  const IslandOwnerNow owner = IslandSell(v, *picked);
  if (!owner.found) {
    WriteColouredLine(v, "       Sorry, Unable to locate explorer");
    Pause(v);
    return;
  }
  WriteColouredLine(v, "");
  WriteColoured(v, "`7       The Island is Located somewhere around this Location: ");
  if (!owner.owns) {
    WriteColouredLine(v, "`7 NONE");
    WriteColouredLine(v, "`7       Only people level 6 and higher can own Islands! ");
    WriteColouredLine(v, "`7       Heres your money, minus a service charge of 10000!");
    Pause(v);
    return;
  }
  WriteColouredLine(v, LongToText(owner.location));
  WriteColouredLine(v, "`7       They have named it " + owner.islandName);
  // Written with the price, before the wait, so that a caller who hangs up
  // there still has what was paid for.
  Pause(v);
}
