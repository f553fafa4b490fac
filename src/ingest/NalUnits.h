#pragma once

// H.264/HEVC NAL units: from the start-code form of a byte stream to the
// length-prefixed form that MP4 samples use, and the parameter sets in either form.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillmark {

using NalUnitList = std::vector<std::vector<std::uint8_t>>;

// Bytes that start with 00 00 01 or 00 00 00 01 become NAL units, each preceded by
// its length in `lengthSize` bytes (clamped to 1…4); anything else, and bytes that
// its length fields already cover exactly, are taken to be length-prefixed
// already and returned unchanged.
std::vector<std::uint8_t> lengthPrefixedNALUnits(std::span<const std::uint8_t> bytes, int lengthSize);

// Offset just after the last non-zero byte before `before`; 0 when there is none.
std::size_t nalEnd(std::span<const std::uint8_t> bytes, std::size_t before);

// Parameter sets of an avcC record (sequence, then picture parameter sets).
std::optional<NalUnitList> avcParameterSets(std::span<const std::uint8_t> record);
// Every NAL unit of every array of an hvcC record.
std::optional<NalUnitList> hevcParameterSets(std::span<const std::uint8_t> record);
// NAL units of the wanted types from bytes in sample form (start codes or 4-byte
// lengths). A unit counts when its H.264 type or its HEVC type is wanted.
std::optional<NalUnitList> parameterSetNALUnits(std::span<const std::uint8_t> bytes,
                                                std::span<const int> types);

} // namespace quillmark
