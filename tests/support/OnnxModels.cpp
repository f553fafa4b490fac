/*
 * Writes small ONNX models at test time by running a Python script through ChildProcess.
 * onnxPython finds, once per process, an interpreter that can import onnx. runOnnxScript saves a
 * script into a folder and runs it with that interpreter. makeResizeModel fills a fixed Resize
 * graph template with a mode and output path.
 */
#include "support/OnnxModels.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/system/ChildProcess.h"

namespace quillmark::test {

namespace fs = std::filesystem;

namespace {

// True only when the child reports success. Any exception from starting or waiting counts as
// failure rather than propagating.
bool runPython(const fs::path& python, const std::vector<std::string>& arguments) {
    try {
        ChildProcess child(
            ChildProcess::Options{python, arguments, {}, -1, -1, std::chrono::milliseconds(1000)});
        return child.wait().succeeded();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

fs::path onnxPython() {
    // The immediately called lambda in a static checks the candidates once per process. The first
    // one that exists and imports onnx wins.
    static const fs::path found = [] {
        for (const fs::path candidate : {"/usr/bin/python3", "/bin/python3"})
            if (fs::exists(candidate) && runPython(candidate, {"-c", "import onnx"}))
                return candidate;
        return fs::path();
    }();
    return found;
}

bool runOnnxScript(const std::string& script, const fs::path& folder) {
    const fs::path file = folder / "make-model.py";
    // The script file is overwritten on every call and is written even when no interpreter exists.
    writeFileAtomically(file, script);
    // When no interpreter was found, nothing runs and the result is false.
    return !onnxPython().empty() && runPython(onnxPython(), {file.string()});
}

fs::path makeResizeModel(const fs::path& file, const std::string& mode) {
    // fmt fills the two {} placeholders with the mode and the path. Any other brace in the script
    // would have to be doubled. The r"" prefix keeps backslashes in the path literal.
    const std::string script = fmt::format(R"(
import onnx
from onnx import helper, TensorProto
scales = helper.make_tensor("scales", TensorProto.FLOAT, [4], [1.0, 1.0, 2.0, 2.0])
roi = helper.make_tensor("roi", TensorProto.FLOAT, [0], [])
node = helper.make_node("Resize", ["image", "roi", "scales"], ["upscaled"], mode="{}",
                        coordinate_transformation_mode="half_pixel", nearest_mode="floor")
graph = helper.make_graph([node], "resize2x",
    [helper.make_tensor_value_info("image", TensorProto.FLOAT, [1, 3, 256, 256])],
    [helper.make_tensor_value_info("upscaled", TensorProto.FLOAT, [1, 3, 512, 512])],
    [scales, roi])
model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
model.ir_version = 7
onnx.checker.check_model(model)
onnx.save(model, r"{}")
)",
                                           mode, file.string());
    // The folder must exist before the script file is written into it.
    fs::create_directories(file.parent_path());
    // Success of the script alone is not enough: the model file must also exist.
    if (!runOnnxScript(script, file.parent_path()) || !fs::exists(file)) {
        ADD_FAILURE() << "python3-onnx could not write " << file;
        return {};
    }
    return file;
}

} // namespace quillmark::test
