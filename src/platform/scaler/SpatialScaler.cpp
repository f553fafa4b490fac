/*
 * Supplies the scaler's static size check and factory, and sends scale() to the edge-adaptive
 * function. The subclass here adds nothing beyond making the protected constructor reachable. A
 * process-wide atomic flag answers deviceAvailable() and may be read and set from any thread.
 */
#include "platform/scaler/SpatialScaler.h"

#include <atomic>

#include "platform/scaler/EdgeAdaptiveScale.h"

namespace quillmark {

namespace {

std::atomic<bool> deviceSwitch{true};

class EdgeAdaptiveScaler final : public SpatialScaler {
  public:
    explicit EdgeAdaptiveScaler(const SpatialScalerSizes& sizes) : SpatialScaler(sizes) {}
};

} // namespace

bool SpatialScaler::deviceAvailable() {
    return deviceSwitch.load();
}

void SpatialScaler::setDeviceAvailableForTesting(bool available) {
    deviceSwitch.store(available);
}

// Example: 1920 × 1080 to 3840 × 2160 passes. A 32-pixel input side fails the minimum, and any
// downscale on either axis fails.
bool SpatialScaler::supports(const SpatialScalerSizes& sizes) {
    const auto inside = [](int side) { return side >= minimumInputSide && side <= maximumInputSide; };
    return inside(sizes.inputWidth) && inside(sizes.inputHeight) && sizes.outputWidth <= maximumOutputSide &&
           sizes.outputHeight <= maximumOutputSide && sizes.outputWidth >= sizes.inputWidth &&
           sizes.outputHeight >= sizes.inputHeight;
}

std::shared_ptr<SpatialScaler> SpatialScaler::make(const SpatialScalerSizes& sizes) {
    if (!supports(sizes))
        return nullptr;
    return std::make_shared<EdgeAdaptiveScaler>(sizes);
}

QImage SpatialScaler::scale(const QImage& input) const {
    if (input.width() != sizes_.inputWidth || input.height() != sizes_.inputHeight)
        return {};
    return image::edgeAdaptiveScaled(input, sizes_.outputWidth, sizes_.outputHeight);
}

} // namespace quillmark
