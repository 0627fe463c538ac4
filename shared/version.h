// The version both programs report with --version.
#pragma once

#include <string_view>

namespace tesk {

inline constexpr std::string_view kVersion = "1.0";

}  // namespace tesk
