// The handle rules.
#include "shared/handles.h"

#include "shared/colourcodes.h"

namespace tesk {
namespace {

// Entries must be in the form NormaliseHandle returns, upper case without trailing blanks, because
// IsReservedHandle compares them exactly.
constexpr std::string_view kReservedHandles[] = {
    "SHARKY",          "RIDEV IVERID EDURORO", "DP ZAVURED",     "D P ZAVURED",   "D.P. ZAVURED",
    "SHARKEY",         "SHARKY HIMSELF",       "SHARKEY HIMSELF", "ZARER ZAVURED", "RUVOVO ZAVURED",
    "DP. ZAVURED",     "MR. ZAVURED",          "MR ZAVURED",     "MRS. ZAVURED",  "MRS ZAVURED",
    "CAPTAIN ZAVURED", "CAPT. ZAVURED",        "KELBO QUASTELL", "MIRELL QUASTELL", "ZAVURED",
};

}  // namespace

// Blanks are trimmed after the colour codes are dropped, so blanks followed only by a code go too.
// Leading and inner blanks stay.
std::string NormaliseHandle(std::string_view handle) {
  std::string out;
  for (size_t i = 0; i < handle.size(); ++i) {
    if (handle[i] == kColourCodeMark) {
      // A mark at the very end has no selector; the index then passes the end and the loop stops.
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

}  // namespace tesk
