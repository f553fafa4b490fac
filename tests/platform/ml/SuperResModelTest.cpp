#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/ml/SuperResModel.h"
#include "support/OnnxModels.h"
#include "support/TempHome.h"

namespace quillmark::ml {
namespace {

namespace fs = std::filesystem;

TEST(SuperResModel, PredictsPlanarTilesOfTwiceTheSize) {
    QM_REQUIRE_ONNX();
    test::TempDir dir;
    const fs::path file = test::makeResizeModel(dir.path() / "nearest.onnx", "nearest");
    ASSERT_FALSE(file.empty());
    const auto model = SuperResModel::load(file);
    EXPECT_EQ(model->inputNames(), std::vector<std::string>{"image"});
    std::vector<float> a(SuperResPredictor::tileValues, 0.25F);
    std::vector<float> b(SuperResPredictor::tileValues, 0.0F);
    b[0] = 1.0F;                   // red at (0, 0)
    b[2 * 256 * 256 + 255] = 0.5F; // blue at (255, 0)
    const std::vector<SuperResTile> tiles = model->predict({a, b, a});
    ASSERT_EQ(tiles.size(), 3U);
    for (const SuperResTile& tile : tiles) {
        EXPECT_EQ(tile.width, 512);
        EXPECT_EQ(tile.height, 512);
        ASSERT_EQ(tile.planar.size(), 3U * 512 * 512);
    }
    // As 8-bit channels: 0.25 → 63.75 → 64, 0.5 → 127.5 → 128.
    EXPECT_EQ(tiles[0].planar[12345], 64);
    EXPECT_EQ(tiles[1].planar[513], 255);
    EXPECT_EQ(tiles[1].planar[2 * 512 * 512 + 511], 128);
    EXPECT_EQ(tiles[1].planar[512 * 512], 0);
}

TEST(SuperResModel, ChannelBytesRoundHalvesAwayFromZeroWithinRange) {
    // Every step of 1/200000 from below 0 to above 1, and the halves.
    for (int k = -2000; k <= 202000; ++k) {
        const float value = static_cast<float>(k) / 200000.0F;
        const auto expected = static_cast<int>(std::clamp(std::round(value * 255.0F), 0.0F, 255.0F));
        ASSERT_EQ(channelByte(value), expected) << value;
    }
    for (int half = 0; half < 255; ++half) {
        const float value = (static_cast<float>(half) + 0.5F) / 255.0F;
        ASSERT_EQ(channelByte(value), static_cast<int>(std::round(value * 255.0F))) << half;
    }
    EXPECT_EQ(channelByte(std::nanf("")), 0);
    EXPECT_EQ(channelByte(INFINITY), 255);
    EXPECT_EQ(channelByte(-INFINITY), 0);
}

TEST(SuperResModel, RefusesAFileThatIsNoModel) {
    test::TempDir dir;
    writeFileAtomically(dir.path() / "bad.onnx", "this is not a network");
    try {
        SuperResModel::load(dir.path() / "bad.onnx");
        ADD_FAILURE() << "no error";
    } catch (const SuperResModelError& error) {
        EXPECT_EQ(error.kind(), SuperResModelError::Kind::loadFailed);
    }
    EXPECT_THROW(SuperResModel::load(dir.path() / "absent.onnx"), SuperResModelError);
}

TEST(SuperResModel, AModelWithoutInputsHasNoImageInput) {
    QM_REQUIRE_ONNX();
    test::TempDir dir;
    const fs::path file = dir.path() / "constant.onnx";
    std::string script = R"(
import onnx
from onnx import helper, TensorProto
value = helper.make_tensor("value", TensorProto.FLOAT, [1, 3, 2, 2], [0.5] * 12)
node = helper.make_node("Identity", ["value"], ["out"])
graph = helper.make_graph([node], "constant", [],
    [helper.make_tensor_value_info("out", TensorProto.FLOAT, [1, 3, 2, 2])], [value])
model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
model.ir_version = 7
onnx.save(model, r"@FILE@")
)";
    script.replace(script.find("@FILE@"), 6, file.string());
    ASSERT_TRUE(test::runOnnxScript(script, dir.path()));
    try {
        const auto model = SuperResModel::load(file);
        model->predict({std::vector<float>(SuperResPredictor::tileValues)});
        ADD_FAILURE() << "no error";
    } catch (const SuperResModelError& error) {
        // OpenCV may already refuse such a graph when it loads.
        if (error.kind() != SuperResModelError::Kind::loadFailed) {
            EXPECT_STREQ(error.what(), "The model has no image input.");
        }
    }
}

} // namespace
} // namespace quillmark::ml
