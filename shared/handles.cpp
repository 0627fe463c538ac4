// The handle rules.
#include "shared/handles.h"

#include <algorithm>

#include "shared/colourcodes.h"

namespace tesk {
namespace {

constexpr std::string_view kReservedHandles[] = {
    "SHARKY",          "RIDEV IVERID EDURORO", "DP ZAVURED",     "D P ZAVURED",   "D.P. ZAVURED",
    "SHARKEY",         "SHARKY HIMSELF",       "SHARKEY HIMSELF", "ZARER ZAVURED", "RUVOVO ZAVURED",
    "DP. ZAVURED",     "MR. ZAVURED",          "MR ZAVURED",     "MRS. ZAVURED",  "MRS ZAVURED",
    "CAPTAIN ZAVURED", "CAPT. ZAVURED",        "KELBO QUASTELL", "MIRELL QUASTELL", "ZAVURED",
};

}  // namespace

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
