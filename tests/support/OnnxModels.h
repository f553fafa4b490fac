#pragma once

// Tiny ONNX networks written at test time by python3-onnx.

#include <filesystem>
#include <string>

namespace quillmark::test {

// The Python interpreter that has the onnx module; empty when none has.
std::filesystem::path onnxPython();

// A 2× super-resolution stand-in: input "image" [1, 3, 256, 256] → Resize
// ×2 (mode "nearest" or "linear", half-pixel centres) → output [1, 3, 512,
// 512]. Fails the current test and returns an empty path when it cannot be
// written.
std::filesystem::path makeResizeModel(const std::filesystem::path& file, const std::string& mode);

// Runs a Python script with the onnx interpreter; false when it fails.
bool runOnnxScript(const std::string& script, const std::filesystem::path& folder);

} // namespace quillmark::test

// Skips the current test with a reason when python3-onnx is missing.
#define QM_REQUIRE_ONNX()                                                                                    \
    do {                                                                                                     \
        if (::quillmark::test::onnxPython().empty())                                                         \
            GTEST_SKIP() << "python3-onnx is needed to make test models";                                    \
    } while (false)
