// Fuzzes the telnet codec as a hostile client drives it: the first byte
// picks a board's socket or the front door's, and where the rest is split
// in two reads.  Split or whole, the caller's data and our answers are the
// same; answers are whole three-byte commands; a subnegotiation never grows
// past its bound and a window size is sane or absent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "doorkit/doorkit.h"

namespace {

struct Outcome {
  std::string data, replies;
  doorkit::TelnetState state;
};

Outcome Run(bool frontDoor, std::string_view wire, size_t split) {
  Outcome o;
  if (frontDoor) (void)doorkit::TelnetFrontDoorOffer(o.state);
  else (void)doorkit::TelnetOffer(o.state);
  doorkit::TelnetDecode(o.state, wire.substr(0, split), o.data, o.replies);
  doorkit::TelnetDecode(o.state, wire.substr(split), o.data, o.replies);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool frontDoor = data[0] & 1;
  const std::string_view wire(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t split = wire.empty() ? 0 : data[1] % (wire.size() + 1);
  const Outcome whole = Run(frontDoor, wire, wire.size());
  const Outcome parts = Run(frontDoor, wire, split);
  if (whole.data != parts.data || whole.replies != parts.replies) std::abort();
  if (whole.state.width != parts.state.width || whole.state.height != parts.state.height) std::abort();
  if (whole.replies.size() % 3 != 0 || whole.data.size() > wire.size()) std::abort();
  for (size_t i = 0; i < whole.replies.size(); i += 3)
    if (static_cast<unsigned char>(whole.replies[i]) != 0xFF) std::abort();
  if (whole.state.sub.size() > doorkit::kTelnetSubBytes + 1) std::abort();
  if (whole.state.width < 0 || whole.state.width > 1000 || whole.state.height < 0 || whole.state.height > 1000)
    std::abort();
  if (!frontDoor && (whole.state.width != 0 || whole.state.height != 0)) std::abort();
  return 0;
}
