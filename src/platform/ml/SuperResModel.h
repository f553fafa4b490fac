#pragma once

// A super-resolution network read from an ONNX file and run with OpenCV's
// dnn module. It takes one planar RGB tile of 3 × 256 × 256 values in 0…1
// and returns a planar 8-bit RGB picture (normally twice the size). The file is
// read once; tiles are predicted on several workers at once, each with its
// own network instance running on one thread, which beats one instance
// spread over all cores for networks this small.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark::ml {

class SuperResModelError : public std::runtime_error, public CodedError {
  public:
    enum class Kind { loadFailed, noImageInput, noImageOutput, predictionFailed };

    SuperResModelError(Kind kind, const std::string& sentence) : std::runtime_error(sentence), kind_(kind) {}

    Kind kind() const { return kind_; }
    std::string errorDomain() const override { return "SuperResModel"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }

  private:
    Kind kind_;
};

// A predicted tile: 3 planes of height × width 8-bit values, red, green,
// blue, each the network's 0…1 output as channelByte gives it.
struct SuperResTile {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> planar;
};

// The 8-bit channel of a 0…1 value: value × 255 rounded (halves away from
// zero) and held to 0…255; a value that is not a number gives 0. Written
// without a call to round, so loops over whole tiles stay cheap.
inline std::uint8_t channelByte(float value) {
    const float scaled = value * 255.0F;
    if (!(scaled > 0.0F))
        return 0;
    if (scaled >= 255.0F)
        return 255;
    const int whole = static_cast<int>(scaled);
    return static_cast<std::uint8_t>(whole + (scaled - static_cast<float>(whole) >= 0.5F ? 1 : 0));
}

// What the tiled upscale needs of a network; tests stand in their own.
class SuperResPredictor {
  public:
    static constexpr int tileSide = 256;
    static constexpr std::size_t tileValues = 3 * tileSide * tileSide;

    virtual ~SuperResPredictor() = default;
    // How many tiles one predict call should be given for the best speed.
    virtual std::size_t parallelism() const = 0;
    // One output per input (each 3 × 256 × 256, planar, 0…1), in order.
    // Throws SuperResModelError: noImageInput for a network without an
    // input, noImageOutput when it gives no picture, predictionFailed for a
    // failed run.
    virtual std::vector<SuperResTile> predict(const std::vector<std::vector<float>>& inputs) = 0;
};

class SuperResModel final : public SuperResPredictor {
  public:
    // Reads and checks the file (one trial instance); throws
    // SuperResModelError(loadFailed) with the reason.
    static std::shared_ptr<SuperResModel> load(const std::filesystem::path& file);
    ~SuperResModel() override;

    const std::filesystem::path& file() const { return file_; }
    // The graph's inputs, sorted; the first is fed.
    const std::vector<std::string>& inputNames() const { return inputNames_; }

    // Tiles worth giving one predict call per worker.
    static constexpr std::size_t tilesPerWorker = 3;
    // Workers that predict at once: the cores, at most 8.
    static std::size_t workerCount();

    std::size_t parallelism() const override;
    std::vector<SuperResTile> predict(const std::vector<std::vector<float>>& inputs) override;

  private:
    struct Instances;
    SuperResModel(std::filesystem::path file, std::vector<std::uint8_t> bytes,
                  std::vector<std::string> inputs);

    std::filesystem::path file_;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::string> inputNames_;
    std::unique_ptr<Instances> instances_;
    std::mutex predictLock_;
};

} // namespace quillmark::ml
