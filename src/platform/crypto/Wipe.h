#pragma once

#include <cstdint>
#include <span>

namespace quillmark::crypto {

// Overwrites key material in a way the compiler cannot drop as a dead store.
void wipe(std::span<std::uint8_t> bytes);

} // namespace quillmark::crypto
