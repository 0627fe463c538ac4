// Numbers as fixed-width digits, without printf: a static program that
// calls snprintf on every visit runs the whole of the C library's
// formatter (some 30 KB of code, its tables beside it) for a date stamp.
#pragma once

#include <string>

namespace tesk {

// `value` in decimal, zero-padded to `width` characters, a minus sign
// counted among them: printf's "%0*d".
inline std::string ZeroPadded(long value, int width) {
  const bool negative = value < 0;
  std::string digits;
  unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  const size_t used = digits.size() + (negative ? 1 : 0);
  if (width > 0 && used < static_cast<size_t>(width)) digits.insert(0, static_cast<size_t>(width) - used, '0');
  if (negative) digits.insert(digits.begin(), '-');
  return digits;
}

// `value` in upper-case hexadecimal, at least `width` digits: printf's
// "%0*X".
inline std::string HexPadded(unsigned long value, int width) {
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[value % 16]);
    value /= 16;
  } while (value != 0);
  if (width > 0 && digits.size() < static_cast<size_t>(width))
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return digits;
}

}  // namespace tesk
