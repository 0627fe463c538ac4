// The handle rules.
#include "shared/handles.h"

#include <algorithm>

#include "shared/colourcodes.h"

namespace tesk {
namespace {

// Matched against normalised text, so an entry has to be in capitals, free of colour codes and
// without trailing blanks, or it could match nothing.
constexpr std::string_view kReservedHandles[] = {
    "SHARKY",          "RIDEV IVERID EDURORO", "DP ZAVURED",     "D P ZAVURED",   "D.P. ZAVURED",
    "SHARKEY",         "SHARKY HIMSELF",       "SHARKEY HIMSELF", "ZARER ZAVURED", "RUVOVO ZAVURED",
    "DP. ZAVURED",     "MR. ZAVURED",          "MR ZAVURED",     "MRS. ZAVURED",  "MRS ZAVURED",
    "CAPTAIN ZAVURED", "CAPT. ZAVURED",        "KELBO QUASTELL", "MIRELL QUASTELL", "ZAVURED",
};

std::string HandlesStrip(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A mark as the last character moves i past the end, which closes the loop: the mark is
    // dropped and nothing is read after it.
    if (text[i] == kColourCodeMark) ++i;   // the selector goes with it
    else out.push_back(text[i]);
  }
  return out;
}

std::string HandlesTrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string HandlesUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Whether a typed name (normalised) meets a handle under any of the ways
// the handle screen compares them; `raw` is the name as typed.
bool HandlesLooseMatch(const std::string& typed, std::string_view raw, const std::string& handle) {
  const std::string trimmed = HandlesTrimRight(handle);
  // `typed` is in capitals without codes, so its tests meet handles stored that way or brought to
  // it; the two tests on `raw` keep the colour codes and meet a handle typed codes and all.
  return typed == trimmed || typed == HandlesTrimRight(HandlesStrip(handle)) || typed == NormaliseHandle(handle) ||
         typed == HandlesUpper(trimmed) || raw == trimmed || HandlesUpper(raw) == HandlesUpper(trimmed);
}

}  // namespace

// Blanks are dropped after the codes, so a blank that stood before a closing colour code goes too.
std::string NormaliseHandle(std::string_view handle) {
  std::string out;
  for (size_t i = 0; i < handle.size(); ++i) {
    if (handle[i] == kColourCodeMark) {
      ++i;   // the selector goes with it
      continue;
    }
    char c = handle[i];
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool IsReservedHandle(std::string_view normalised) {
  for (std::string_view reserved : kReservedHandles)
    if (normalised == reserved) return true;
  return false;
}

std::string_view NameKeyPart(std::string_view name) {
  // Cut first and trimmed after: a long name with a blank as its 20th character gives 19
  // characters or fewer. The result is a view into the caller's text, which has to outlive it.
  name = name.substr(0, std::min(name.size(), kPlayerNameLength));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

bool SameNameKey(std::string_view a, std::string_view b) {
  a = NameKeyPart(a);
  b = NameKeyPart(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && NameKeyUpper(a[i]) != NameKeyUpper(b[i])) return false;
  }
  return true;
}

std::string PlayerNameKey(std::string_view first, std::string_view last) {
  std::string key(NameKeyPart(first));
  key += ' ';
  key += NameKeyPart(last);
  for (char& c : key) c = NameKeyUpper(c);
  return key;
}

}  // namespace tesk

namespace tesk {

namespace {

// A ruler's name as rulers compare: a handle's form without the full stop
// the file writes after it.
std::string HandlesRulerKey(std::string_view name) {
  // The stops go after the codes, so one followed by a closing colour code is found as well.
  std::string key = NormaliseHandle(name);
  while (!key.empty() && (key.back() == '.' || key.back() == ' ')) key.pop_back();
  return key;
}

bool HandlesIsFirstRuler(const std::string& key) { return key == "CAPTAIN DEATH" || key == "CAPTIAN DEATH"; }

}  // namespace

bool NamesRuler(std::string_view handle, std::string_view ruler) {
  const std::string typed = HandlesRulerKey(handle);
  const std::string held = HandlesRulerKey(ruler);
  // An empty ruler means there is none; without this test a blank handle would equal him.
  if (typed.empty() || held.empty()) return false;
  return typed == held || (HandlesIsFirstRuler(held) && HandlesIsFirstRuler(typed));
}

HandleVerdict JudgeHandle(std::string_view raw, const std::vector<std::string>& handles, int ownSlot,
                          std::string_view ruler) {
  const std::string typed = NormaliseHandle(raw);
  // The "-" is looked for in the visible text as well, so a colour code before it does not hide
  // it.
  const std::string visible = HandlesStrip(raw);
  if (typed.empty() || (!raw.empty() && raw[0] == '-') || (!visible.empty() && visible[0] == '-'))
    return HandleVerdict::Refused;
  // The ruler is refused in a game of no players too.
  if (NamesRuler(raw, ruler)) return HandleVerdict::TakenByOther;
  // The first slot to give a verdict ends the search. A player's own handle typed again passes the
  // first test through ownSlot and meets the second, so it gives NeedsPrivilege. A blank handle in
  // the list matches nothing, since `typed` is not blank here.
  for (size_t i = 0; i < handles.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    if (typed == NormaliseHandle(handles[i]) && slot != ownSlot) return HandleVerdict::TakenByOther;
    if (HandlesLooseMatch(typed, raw, handles[i]) || IsReservedHandle(typed)) return HandleVerdict::NeedsPrivilege;
  }
  // Counted without codes and trailing blanks, and judged last: a two-letter name that another
  // player holds comes back as TakenByOther.
  if (typed.size() < 3) return HandleVerdict::TooShort;
  return HandleVerdict::Accepted;
}

int PrivilegedRank(std::string_view firstName, std::string_view lastName,
                   const std::vector<std::pair<std::string, std::string>>& otherLines) {
  const std::string first = HandlesUpper(HandlesTrimRight(firstName));
  const std::string last = HandlesUpper(HandlesTrimRight(lastName));
  if (first.empty() && last.empty()) return 0;
  int line = 0;
  for (const auto& [keyword, rest] : otherLines) {
    if (keyword != "PRIVILEGED") continue;
    // Counted before the blank test, so an empty PRIVILEGED line keeps its place: with the first
    // one blank, the next still ranks 2.
    ++line;
    std::string text = HandlesUpper(HandlesTrimRight(rest));
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    text = text.substr(start);
    // Without a blank the whole text is the first name and the last name stays empty. "ANN  VAN
    // DYKE" splits into "ANN" and "VAN DYKE".
    const size_t gap = text.find(' ');
    const std::string pFirst = text.substr(0, gap);
    std::string pLast;
    if (gap != std::string::npos) {
      const size_t lastStart = text.find_first_not_of(' ', gap);
      if (lastStart != std::string::npos) pLast = text.substr(lastStart);
    }
    if (pFirst == first && pLast == last) return line == 2 ? 2 : 1;
  }
  return 0;
}

}  // namespace tesk
