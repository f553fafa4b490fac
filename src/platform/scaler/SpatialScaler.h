#pragma once

// The spatial scaler the Studio 2× engine runs: our own CPU edge-adaptive
// upscaler behind the shape of a GPU scaler, made for one pair of input and
// output sizes and reused while those sizes repeat.

#include <memory>

#include <QImage>

namespace quillmark {

struct SpatialScalerSizes {
    int inputWidth = 0;
    int inputHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;

    bool operator==(const SpatialScalerSizes&) const = default;
};

class SpatialScaler {
  public:
    // Input sides the scaler accepts, and the largest output side.
    static constexpr int minimumInputSide = 64;
    static constexpr int maximumInputSide = 2048;
    static constexpr int maximumOutputSide = 4096;

    virtual ~SpatialScaler() = default;

    // Whether a device to scale on is present. The CPU scaler always has
    // one; tests switch it off to reach the engine's "not available" path.
    static bool deviceAvailable();
    static void setDeviceAvailableForTesting(bool available);

    // True when the sizes lie inside the limits above and the output is not
    // smaller than the input on either axis.
    static bool supports(const SpatialScalerSizes& sizes);

    // The edge-adaptive scaler for these sizes; none outside the limits.
    static std::shared_ptr<SpatialScaler> make(const SpatialScalerSizes& sizes);

    const SpatialScalerSizes& sizes() const { return sizes_; }

    // The input (which must have the input size) scaled to the output size;
    // a null picture when the input has another size.
    virtual QImage scale(const QImage& input) const;

  protected:
    explicit SpatialScaler(const SpatialScalerSizes& sizes) : sizes_(sizes) {}

  private:
    SpatialScalerSizes sizes_;
};

} // namespace quillmark
