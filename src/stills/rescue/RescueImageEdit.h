#pragma once

// The image-edit side of a Rescue: the still as the engines are given it,
// the fixed request (prompt, model, quality) and the redraw itself.

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "model/CandidateFrame.h"
#include "stills/rescue/OpenAIImageEditClient.h"
#include "stills/rescue/RescueSize.h"

namespace quillmark::Rescue {

inline constexpr std::string_view editModel = "gpt-image-2.5-sunburst";
inline constexpr std::string_view editQuality = "high";
inline constexpr std::chrono::seconds editTimeout{180};

// Banner and status line while the image-edit service redraws a still.
inline constexpr std::string_view upscalingWithService = "Creatively upscaling this still\u2026";

// The fixed prompt, with the wedding sentence for a wedding project.
std::string prompt(bool isWedding);

// The master's picture cut to the still's own crop (auto counts as source,
// a manual window of the mode is used) as JPEG at quality 0.92. Throws
// RescueError::invalidStill when that gives no JPEG.
std::vector<std::uint8_t> stillJPEG(const QImage& picture, const CandidateFrame& frame);

// Sends the still to the service and decodes its answer. Throws the
// client's errors, and RescueError::emptyResult when the answer is no
// picture.
QImage redrawWithImageEdit(std::vector<std::uint8_t> jpeg, RescueSize size, bool isWedding,
                           std::string_view key, const ImageEditSession& session, std::stop_token stop = {});

} // namespace quillmark::Rescue
