// Fuzzes one drop-file layout, chosen when the target is built.  Whatever
// the bytes, the reader stays inside them and gives names within 30
// characters and a time left that is not negative.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "doorkit/doorkit.h"
#include "doorkit/dropfiles.h"

namespace {

// The first byte picks a variant where a layout has two.
tesk::DropType FuzzType(uint8_t first) {
#if defined(TESK_FUZZ_LAYOUT_doorsys)
  return (first & 1) ? tesk::DropType::WC30 : tesk::DropType::DoorSys;
#elif defined(TESK_FUZZ_LAYOUT_dorinfo)
  return (first & 1) ? tesk::DropType::Quick : tesk::DropType::RBBS;
#elif defined(TESK_FUZZ_LAYOUT_pcboard)
  return (first & 1) ? tesk::DropType::PCB15 : tesk::DropType::PCB14;
#elif defined(TESK_FUZZ_LAYOUT_pcb12)
  (void)first;
  return tesk::DropType::PCB12;
#elif defined(TESK_FUZZ_LAYOUT_infobbs)
  (void)first;
  return tesk::DropType::Phoenix;
#elif defined(TESK_FUZZ_LAYOUT_sfdoors)
  (void)first;
  return tesk::DropType::Spitfire;
#elif defined(TESK_FUZZ_LAYOUT_chain)
  (void)first;
  return tesk::DropType::WWIV;
#elif defined(TESK_FUZZ_LAYOUT_jumper)
  (void)first;
  return tesk::DropType::TwoAM;
#elif defined(TESK_FUZZ_LAYOUT_tribbs)
  (void)first;
  return tesk::DropType::TriBBS;
#elif defined(TESK_FUZZ_LAYOUT_callinfo)
  (void)first;
  return tesk::DropType::CallInfo;
#elif defined(TESK_FUZZ_LAYOUT_door32)
  (void)first;
  return tesk::DropType::Door32;
#else
#error "TESK_FUZZ_LAYOUT_<layout> is not defined"
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The whole input is the file, so seeds are plain drop files; the first
  // byte also picks the variant and COLOR1.
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  uint8_t first = size > 0 ? data[0] : 0;
  tesk::DoorSettings settings;
  settings.node = static_cast<uint8_t>(size % 256);
  settings.dorinfoColour = (first & 2) != 0;
  std::optional<doorkit::CallerInfo> caller = doorkit::ParseDropFile(FuzzType(first), bytes, settings);
  if (caller) {
    if (caller->firstName.size() > 30 || caller->lastName.size() > 30 || caller->alias.size() > 30) std::abort();
    if (caller->bbsName.size() > 80 || caller->sysopName.size() > 80) std::abort();
    if (caller->firstName.empty() && caller->lastName.empty()) std::abort();
    if (caller->minutesLeft < 0 || caller->node < 1) std::abort();
  }
  return 0;
}
