/*
 * Folds everything the preview depends on into one dash-joined string: still id, engine, strength
 * percent, fill flag, rescued path, rescue acceptance and creative choice. Requests with equal
 * keys share a run.
 */
#include "ui/sheets/InspectorPreviewKey.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/foundation/RawValues.h"

namespace quillmark {

StillUpscale inspectorPreviewEngine(const ExportOptions& options, bool creativeSelected) {
    return creativeSelected ? StillUpscale::original : options.stillUpscale;
}

std::string inspectorPreviewKey(const CandidateFrame& still, const ExportOptions& options, bool fillsWindow,
                                bool creativeSelected) {
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    // Rounding to whole percent means, for example, 0.496 and 0.504 both give 50.
    const long percent = std::lround(options.upscaleIntensity * 100.0);
    return fmt::format("{}-{}-{}-{}-{}-{}-{}", still.id.toString(),
                       rawValue(inspectorPreviewEngine(options, creativeSelected)), percent,
                       flag(fillsWindow), still.rescuedPath, flag(still.rescueAccepted),
                       flag(creativeSelected));
}

} // namespace quillmark
