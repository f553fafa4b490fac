#pragma once

// The names of an ONNX model's graph inputs, read straight from the file's
// protocol-buffer bytes: the inputs that are not weights (initialisers).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillmark::ml {

// The input names in file order; none when the bytes are not a readable
// ONNX model.
std::optional<std::vector<std::string>> onnxGraphInputs(std::span<const std::uint8_t> model);

} // namespace quillmark::ml
