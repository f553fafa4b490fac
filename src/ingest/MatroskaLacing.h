#pragma once

// Cutting a Matroska block payload into the frames laced into it.

#include <cstdint>
#include <span>
#include <vector>

namespace quillmark {

enum class Lacing { none = 0, xiph = 1, fixedSize = 2, ebml = 3 };

// Frames of a block payload after its flags byte. Damaged lacing gives the whole
// payload as one frame; an empty payload gives none.
std::vector<std::vector<std::uint8_t>> splitLaces(std::span<const std::uint8_t> payload, int lacing);

// Consecutive pieces of the given sizes from `start`; a negative size or a piece
// past the end gives the whole buffer as one piece. No sizes, no pieces.
std::vector<std::vector<std::uint8_t>> splitData(std::span<const std::uint8_t> bytes, std::size_t start,
                                                 std::span<const std::int64_t> sizes);

} // namespace quillmark
