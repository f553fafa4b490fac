#include "platform/ml/SuperResModel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "platform/ml/OnnxGraphInputs.h"

namespace quillmark::ml {

namespace {

using Kind = SuperResModelError::Kind;

cv::dnn::Net readNet(const std::vector<std::uint8_t>& bytes) {
    cv::dnn::Net net = cv::dnn::readNetFromONNX(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    return net;
}

// A network output as a tile, when it has the shape of a planar picture:
// [.., 3, h, w].
std::optional<SuperResTile> pictureOf(const cv::Mat& output) {
    if (output.dims < 3 || output.type() != CV_32F)
        return std::nullopt;
    const int width = output.size[output.dims - 1];
    const int height = output.size[output.dims - 2];
    const std::size_t plane = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (output.size[output.dims - 3] < 3 || plane == 0 || !output.isContinuous())
        return std::nullopt;
    // Read straight into 8-bit channels: a quarter of the bytes of a float
    // copy, and the rounding is done here, on the worker.
    const auto* values = output.ptr<float>();
    SuperResTile tile{width, height, std::vector<std::uint8_t>(3 * plane)};
    std::transform(values, values + 3 * plane, tile.planar.begin(), channelByte);
    return tile;
}

} // namespace

// Network instances, one per worker, made on first need.
struct SuperResModel::Instances {
    std::vector<std::unique_ptr<cv::dnn::Net>> nets;
};

SuperResModel::SuperResModel(std::filesystem::path file, std::vector<std::uint8_t> bytes,
                             std::vector<std::string> inputs)
    : file_(std::move(file)), bytes_(std::move(bytes)), inputNames_(std::move(inputs)),
      instances_(std::make_unique<Instances>()) {}

SuperResModel::~SuperResModel() = default;

std::shared_ptr<SuperResModel> SuperResModel::load(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw SuperResModelError(
            Kind::loadFailed, fmt::format("The super-resolution model {} could not be read.", file.string()));
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    const std::optional<std::vector<std::string>> inputs = onnxGraphInputs(bytes);
    if (!inputs)
        throw SuperResModelError(Kind::loadFailed,
                                 fmt::format("The file {} is not an ONNX model.", file.string()));
    std::vector<std::string> sorted = *inputs;
    std::sort(sorted.begin(), sorted.end());
    std::shared_ptr<SuperResModel> model(new SuperResModel(file, std::move(bytes), std::move(sorted)));
    try {
        auto net = std::make_unique<cv::dnn::Net>(readNet(model->bytes_));
        if (net->empty())
            throw SuperResModelError(Kind::loadFailed,
                                     fmt::format("The ONNX model {} holds no network.", file.string()));
        model->instances_->nets.push_back(std::move(net));
    } catch (const cv::Exception& error) {
        throw SuperResModelError(Kind::loadFailed, fmt::format("The ONNX model {} could not be loaded: {}.",
                                                               file.string(), error.err));
    }
    return model;
}

std::size_t SuperResModel::workerCount() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

std::size_t SuperResModel::parallelism() const {
    // Several tiles per worker, so workers that finish early take the next
    // tile instead of waiting for the slowest one.
    return tilesPerWorker * workerCount();
}

std::vector<SuperResTile> SuperResModel::predict(const std::vector<std::vector<float>>& inputs) {
    if (inputNames_.empty())
        throw SuperResModelError(Kind::noImageInput, "The model has no image input.");
    // One predict call at a time uses the instances.
    const std::lock_guard running(predictLock_);
    const std::size_t workers = std::min(workerCount(), inputs.size());
    std::vector<cv::dnn::Net*> nets;
    try {
        while (instances_->nets.size() < workers)
            instances_->nets.push_back(std::make_unique<cv::dnn::Net>(readNet(bytes_)));
        for (std::size_t i = 0; i < workers; ++i)
            nets.push_back(instances_->nets[i].get());
    } catch (const cv::Exception& error) {
        throw SuperResModelError(Kind::loadFailed, fmt::format("The ONNX model {} could not be loaded: {}.",
                                                               file_.string(), error.err));
    }
    std::vector<std::optional<SuperResTile>> results(inputs.size());
    std::vector<std::exception_ptr> failures(inputs.size());
    const std::string& inputName = inputNames_.front();
    std::atomic<std::size_t> next{0};
    // Each worker owns one network instance and takes tiles until none are
    // left. Predictions nested in this loop run on one thread each: OpenCV
    // does not spread a parallel loop inside another.
    cv::parallel_for_(
        cv::Range(0, static_cast<int>(workers)),
        [&](const cv::Range& range) {
            for (int worker = range.start; worker < range.end; ++worker) {
                cv::dnn::Net& net = *nets[static_cast<std::size_t>(worker)];
                for (std::size_t index = next++; index < inputs.size(); index = next++) {
                    try {
                        const std::vector<float>& values = inputs[index];
                        if (values.size() != tileValues)
                            throw SuperResModelError(
                                Kind::predictionFailed,
                                "A tile for the super-resolution model has the wrong size.");
                        const int shape[] = {1, 3, tileSide, tileSide};
                        const cv::Mat blob(4, shape, CV_32F, const_cast<float*>(values.data()));
                        net.setInput(blob, inputName);
                        // The first output that is a picture, read where the
                        // network left it (forwarding to one output does not
                        // copy it out).
                        for (const std::string& output : net.getUnconnectedOutLayersNames()) {
                            results[index] = pictureOf(net.forward(output));
                            if (results[index])
                                break;
                        }
                    } catch (const cv::Exception& error) {
                        failures[index] = std::make_exception_ptr(SuperResModelError(
                            Kind::predictionFailed,
                            fmt::format("The super-resolution model failed: {}.", error.err)));
                    } catch (...) {
                        failures[index] = std::current_exception();
                    }
                }
            }
        },
        static_cast<double>(workers));
    std::vector<SuperResTile> tiles;
    tiles.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (failures[i])
            std::rethrow_exception(failures[i]);
        if (!results[i])
            throw SuperResModelError(Kind::noImageOutput, "The model returned no image.");
        tiles.push_back(std::move(*results[i]));
    }
    return tiles;
}

} // namespace quillmark::ml
