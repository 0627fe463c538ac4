// Player mail: the reader that shows a caller's mailbox at log-on, the mail
// writer of the Mended Net's bartender and the post office, and the
// ordinary reply.
//
// The reader opens the mailbox where it lies (OpenMailboxOf) and reads it
// letter by letter, never whole.  Each letter is shown on a fresh screen,
// pausing every 20 lines; its body lines, less the sender line and lines
// quoted already, are kept in memory as the quote a reply may use.  Once
// the whole letter is on the caller's screen it is cut off the mailbox
// (CutShownLetter), before the key wait: a caller who hangs up there has
// read it, one who hangs up in the middle of a long letter finds it again
// at the next log-on.  Then the next letter is looked for, the player found
// by his names once more, until the mailbox is empty.  The address line
// after the terminator says what follows: a player's letter offers a
// reply, a special delivery whose request letter the reader knows starts
// the special reply, and anything else ("COMPUTER", an unknown code)
// offers nothing.  The end of the file ends a letter wherever it comes: a
// last letter without its terminator is shown without a reply offer.
//
// Every stored line reaches the screen through the colour writers, which
// show control bytes as ".".
#include "game/messages/messages.h"

#include <cerrno>
#include <cstdio>

#include "game/console/console.h"
#include "game/data/roster.h"
#include "game/visit/play.h"
#include "game/visit/visit.h"

namespace {

constexpr int kMailPageLines = 20;
constexpr std::string_view kMailCancelled = "       You decide not to send a message at this time";

// The reader's header: "Gullwrack: " and "MAIL", the 67-character divider in
// colour 7, then the letter's colour.
void MailReaderHeader(Visit& v) {
  v.door.ClearScreen();
  v.door.SetColour(9);
  WriteColoured(v, "Gullwrack: ");
  v.door.SetColour(15);
  WriteColouredLine(v, "MAIL");
  v.door.SetColour(7);
  WriteColouredLine(v, DividerText("=+").substr(7));
  v.door.SetColour(2);
}

// The ordinary reply to the sender of the letter just read.
void MailReply(Visit& v, std::string_view handle, const std::vector<std::string>& quote) {
  const std::optional<int> sender = SlotOfHandle(v, handle);
  if (!sender) {
    WriteColouredLine(v, "Sorry, Unable to locate player");
    WriteColouredLine(v, "They have probably left the island");
    Pause(v);
    return;
  }
  if (*sender == v.slot) {
    WriteColouredLine(v, "       Sorry, you cannot send mail to yourself");
    Pause(v);
    return;
  }
  WriteColouredLine(v, "");
  const bool quoting = AskYesNo(v, "`7       QUOTE WHAT THEY SAID? [Y/N]");
  MailWritingHeader(v, "`7");
  v.door.SetColour(11);
  std::vector<std::string> letter;
  if (quoting) {
    for (const std::string& line : quote) {
      v.door.SetColour(15);
      WriteColoured(v, "       ");
      WriteColouredLine(v, line);
      letter.push_back(line);
    }
    letter.emplace_back();
  }
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`3       BLANK LINE QUITS (YOU MAY USE COLOR CODES)");
  std::vector<std::string> typed = TypeLetterLines(v);
  if (typed.empty()) {
    WriteColouredLine(v, kMailCancelled);
    Pause(v);
    letter.emplace_back("       They have decided not to respond!");
  } else {
    letter.insert(letter.end(), typed.begin(), typed.end());
  }
  const std::string& own = GetName(v.roster, v.slot, NameField::Handle);
  CloseLetter(letter, own, own);
  if (!DeliverLetter(v, *sender, letter)) MailNotDelivered(v);
}

// What the address line after a letter's terminator asks for.
void MailAnswer(Visit& v, const std::string& address, const std::vector<std::string>& quote) {
  if (address == kGameSender) return;
  if (!address.empty() && address[0] == '-') {
    // A special delivery only with a request letter the reader knows; an
    // address line of any other shape is a letter nobody can answer.
    if (address.size() >= 2 && KnownRequestCode(address[1])) SpecialReply(v, address.substr(2), address[1], quote);
    return;
  }
  WriteColouredLine(v, "");
  WriteColoured(v, "       Reply? [y/N] :");
  if (UpperKey(v.door.WaitKey()) == 'Y') MailReply(v, address, quote);
}

}  // namespace

std::optional<int> SlotOfHandle(Visit& v, std::string_view handle) {
  for (int slot = 1; slot <= v.count; ++slot)
    if (GetName(v.roster, slot, NameField::Handle) == handle) return slot;
  return std::nullopt;
}

std::vector<std::string> TypeLetterLines(Visit& v) {
  std::vector<std::string> lines;
  for (;;) {
    WriteColoured(v, "       ");
    std::string line = v.door.ReadLine(70);
    if (line.empty()) {
      if (!lines.empty()) lines.emplace_back();
      return lines;
    }
    lines.push_back(SafeBodyLine(line));
  }
}

bool AskYesNo(Visit& v, std::string_view question) {
  for (;;) {
    WriteColoured(v, question);
    const char key = UpperKey(v.door.WaitKey());
    WriteColouredLine(v, "");
    if (key == 'Y' || key == 'N') return key == 'Y';
  }
}

void MailNotDelivered(Visit& v) {
  WriteColouredLine(v, "");
  WriteColouredLine(v, "       Sorry, your letter could not be delivered:");
  WriteColouredLine(v, "       they have left the island.");
  Pause(v);
}

void CloseLetter(std::vector<std::string>& letter, std::string_view handle, std::string_view address) {
  letter.push_back(std::string(kSentFrom) + std::string(handle));
  letter.emplace_back(kMailEnd);
  letter.emplace_back(address);
}

void MailWritingHeader(Visit& v, std::string_view dividerCode) {
  Header(v, "MAIL");
  std::string divider = "       ";
  for (int i = 0; i < 35; ++i) divider += "=+";
  if (dividerCode == "`6") {
    v.door.SetColour(6);
    WriteColouredLine(v, divider);
  } else {
    WriteColouredLine(v, std::string(dividerCode) + divider);
  }
}

bool ReadMailbox(Visit& v, int slot, const GameDirectoryNames* names) {
  if (slot < 1 || slot > kSlotCount) return false;
  const std::string first = GetName(v.roster, slot, NameField::FirstName);
  const std::string last = GetName(v.roster, slot, NameField::LastName);
  bool any = false;
  // The log-on's read of the directory serves the first look only: the
  // next ones come after letters were shown, and look again.
  while (std::unique_ptr<MailFile> in = OpenMailboxOf(first, last, std::exchange(names, nullptr))) {
    any = true;
    std::string line;
    if (!ReadMailLine(*in, line)) break;   // cannot be: an empty mailbox is not opened
    std::vector<std::string> quote;
    MailReaderHeader(v);
    WriteColouredLine(v, line);
    int counter = 1;
    bool terminated = false;
    for (;;) {
      if (line == kMailEnd) {
        terminated = true;
        break;
      }
      if (line.find(kSentFrom) == std::string::npos && (line.empty() || line[0] != '^')) quote.push_back("^" + line);
      if (!ReadMailLine(*in, line)) break;
      if (line != kMailEnd) WriteColouredLine(v, line);
      if (++counter == kMailPageLines) {
        Pause(v);
        counter = 0;
      }
    }
    std::string address;
    const bool addressed = terminated && ReadMailLine(*in, address);
    // The letter has reached the caller (a dropped line stops here, and the
    // letter stays): now it leaves the mailbox.
    v.door.Flush();
    CutShownLetter(first, last, *in);
    in.reset();
    Pause(v);
    if (addressed) MailAnswer(v, address, quote);
  }
  return any;
}

void WriteMail(Visit& v) {
  MailWritingHeader(v, "`6");
  v.door.SetColour(11);
  WriteColouredLine(v, "       To whom do you wish to write mail?");
  WriteColoured(v, "       Enter NAME : ");
  const std::string typed = v.door.ReadLine(20);
  const std::optional<int> to = FindPlayerByTyped(v, v.count, typed);
  if (!to) return;
  if (*to == v.slot) {
    WriteColouredLine(v, "       Sorry, you cannot send mail to yourself");
    Pause(v);
    return;
  }
  WriteColouredLine(v, "");
  WriteColouredLine(v, "`7       BLANK LINE QUITS (YOU MAY USE COLOR CODES)");
  std::vector<std::string> letter = TypeLetterLines(v);
  if (letter.empty()) {
    WriteColouredLine(v, kMailCancelled);
    Pause(v);
    return;
  }
  const std::string& own = GetName(v.roster, v.slot, NameField::Handle);
  CloseLetter(letter, own, own);
  if (!DeliverLetter(v, *to, letter)) MailNotDelivered(v);
}
