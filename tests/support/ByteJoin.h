#pragma once

// Byte strings for hand-made fixtures, and joining them.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace quillmark::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace quillmark::test
