#pragma once

// The upload of one Rescue: a JPEG (or PNG) of the still, checked before
// anything leaves the computer, and the multipart form that carries it,
// written byte for byte by hand.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "stills/rescue/RescueSize.h"

namespace quillmark {

struct ImageEditRequest {
    std::vector<std::uint8_t> imageData; // the still's JPEG (or PNG) bytes
    std::string fileName = "still.jpg";
    std::string mimeType = "image/jpeg";
    std::string prompt;
    std::string model;
    std::string quality;
    std::string size; // a RescueSize raw value
    std::optional<std::string> inputFidelity;

    bool operator==(const ImageEditRequest&) const = default;
};

namespace OpenAIImageEditClient {

// The picture as JPEG bytes at `quality` (0...1); none when it cannot be encoded.
std::optional<std::vector<std::uint8_t>> encodeJPEG(const QImage& picture, double quality);

// The bytes begin with a JPEG (FF D8 FF) or PNG (89 50 4E 47) signature.
bool isImageData(std::span<const std::uint8_t> bytes);

// A movie name (".mp4", ".mov", ".m4v", any case), or "ftyp" at bytes 4 to 7
// of more than 11 bytes.
bool looksLikeVideo(std::span<const std::uint8_t> bytes, std::string_view fileName);

// "low" for "gpt-image-1-mini"; "high" for "gpt-image-1", "gpt-image-1.5" and
// "chatgpt-image-latest"; none (the field is not sent) for any other model.
std::optional<std::string> inputFidelity(std::string_view model);

// The request for the bytes; throws RescueError::invalidStill when they are
// neither JPEG nor PNG.
ImageEditRequest makeRequest(std::vector<std::uint8_t> imageData, RescueSize size, std::string prompt,
                             std::string quality, std::string model);

// "Quillmark-" and a new UUID in upper case.
std::string newBoundary();

// The form: the fields model, prompt, quality, size, n = 1 and, when set,
// input_fidelity, then the image as "image[]", then the closing boundary.
// Values and the file name are written as they are.
std::vector<std::uint8_t> multipartBody(const ImageEditRequest& request, std::string_view boundary);

} // namespace OpenAIImageEditClient

} // namespace quillmark
