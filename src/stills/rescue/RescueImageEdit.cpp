/*
 * Turns a still into the JPEG the engines receive, sends it with the fixed prompt, model and
 * quality to the image-edit client, and decodes the returned bytes into a picture. stillJPEG
 * produces the bytes that redrawWithImageEdit consumes, and the prompt is rebuilt from the wedding
 * flag for each request.
 */
#include "stills/rescue/RescueImageEdit.h"

#include <utility>

#include <QByteArray>

#include "stills/pictures/StillCrop.h"

namespace quillmark::Rescue {

namespace {

constexpr double stillQuality = 0.92;

constexpr std::string_view basePrompt =
    "Upscale and rescue this still so an unusable frame becomes usable. Preserve identity, faces, clothing, "
    "composition, crop, and lighting. Do not add new people, objects, text, or logos. Do not restyle or "
    "invent a different scene.";
constexpr std::string_view weddingSentence =
    " Do not invent a different likeness. Keep jewelry, fabric, and faces as they are.";

} // namespace

std::string prompt(bool isWedding) {
    std::string text(basePrompt);
    // weddingSentence starts with a space, so it follows the base prompt's final full stop as a
    // separate sentence.
    if (isWedding)
        text += weddingSentence;
    return text;
}

std::vector<std::uint8_t> stillJPEG(const QImage& picture, const CandidateFrame& frame) {
    const QImage cut = StillPixels::applyCrop(frame, picture);
    auto jpeg = OpenAIImageEditClient::encodeJPEG(cut, stillQuality);
    // An encoder failure and bytes the client does not accept as image data both end in
    // invalidStill, so callers see one error for an unusable still.
    if (!jpeg || !OpenAIImageEditClient::isImageData(*jpeg))
        throw RescueError::invalidStill();
    return std::move(*jpeg);
}

QImage redrawWithImageEdit(std::vector<std::uint8_t> jpeg, RescueSize size, bool isWedding,
                           std::string_view key, const ImageEditSession& session, std::stop_token stop) {
    const ImageEditRequest request = OpenAIImageEditClient::makeRequest(
        std::move(jpeg), size, prompt(isWedding), std::string(editQuality), std::string(editModel));
    const std::vector<std::uint8_t> answer =
        OpenAIImageEditClient::edit(request, key, session, editTimeout, std::move(stop));
    QImage picture;
    // Any answer Qt cannot decode, an empty one included, is reported as emptyResult rather than
    // as a decoding failure.
    if (!picture.loadFromData(answer.data(), static_cast<int>(answer.size())))
        throw RescueError::emptyResult();
    return picture;
}

} // namespace quillmark::Rescue
