#pragma once
// SHA-256 (FIPS 180-4), for keeping codes as salted hashes instead of in the clear.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace os {

std::array<std::uint8_t, 32> sha256(std::string_view data);

// The digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view data);

// Compares two texts in time that does not depend on where they differ.
bool constant_time_equals(std::string_view a, std::string_view b);

}  // namespace os
