/*
 * Builds the upload for one image edit: it encodes a picture as JPEG, recognises JPEG and PNG
 * bytes and movie files, and assembles the multipart form body by hand. makeRequest refuses
 * non-image bytes before any member is filled in. multipartBody then writes the text fields in a
 * fixed order and puts the image part last. The same boundary text must also go into the
 * Content-Type header that carries the body.
 */
#include "stills/rescue/ImageEditRequest.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QImageWriter>

#include "platform/foundation/RawValues.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"
#include "stills/rescue/RescueError.h"

namespace quillmark::OpenAIImageEditClient {

namespace {

// True only when the span is at least as long as the signature and its first bytes match it.
bool beginsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void append(std::vector<std::uint8_t>& body, std::string_view text) {
    body.insert(body.end(), text.begin(), text.end());
}

} // namespace

std::optional<std::vector<std::uint8_t>> encodeJPEG(const QImage& picture, double quality) {
    if (picture.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Quality is clamped to 0...1 and rounded onto Qt's 0-100 scale: 0.85 gives 85, 1.7 gives 100
    // and -0.2 gives 0.
    writer.setQuality(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0)));
    // The writer fills the QByteArray through the buffer; a failed write gives none rather than
    // partial bytes.
    if (!writer.write(picture))
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool isImageData(std::span<const std::uint8_t> bytes) {
    return beginsWith(bytes, {0xFF, 0xD8, 0xFF}) || beginsWith(bytes, {0x89, 0x50, 0x4E, 0x47});
}

bool looksLikeVideo(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    // The name is lowercased first, so "CLIP.MOV" counts as a movie whatever its bytes are.
    const std::string name = lowercased(fileName);
    if (endsWith(name, ".mp4") || endsWith(name, ".mov") || endsWith(name, ".m4v"))
        return true;
    // At least 12 bytes are needed before the "ftyp" test at bytes 4 to 7; shorter data is never
    // taken for a movie by its content.
    if (bytes.size() <= 11)
        return false;
    return bytes[4] == 'f' && bytes[5] == 't' && bytes[6] == 'y' && bytes[7] == 'p';
}

std::optional<std::string> inputFidelity(std::string_view model) {
    if (model == "gpt-image-1-mini")
        return "low";
    if (model == "gpt-image-1" || model == "gpt-image-1.5" || model == "chatgpt-image-latest")
        return "high";
    return std::nullopt;
}

ImageEditRequest makeRequest(std::vector<std::uint8_t> imageData, RescueSize size, std::string prompt,
                             std::string quality, std::string model) {
    // Checked before any member is set, so invalid bytes never yield a partly built request.
    if (!isImageData(imageData))
        throw RescueError::invalidStill();
    ImageEditRequest request;
    request.imageData = std::move(imageData);
    request.prompt = std::move(prompt);
    request.quality = std::move(quality);
    request.size = std::string(rawValue(size));
    // inputFidelity reads model before the next line moves it away; swapping the two lines would
    // look up a moved-from string.
    request.inputFidelity = inputFidelity(model);
    request.model = std::move(model);
    return request;
}

std::string newBoundary() {
    return "Quillmark-" + Uuid::random().toString();
}

std::vector<std::uint8_t> multipartBody(const ImageEditRequest& request, std::string_view boundary) {
    const std::string opening = "--" + std::string(boundary) + "\r\n";
    std::vector<std::uint8_t> body;
    // Reserves room for the image plus 1024 bytes for part headers and field values; longer fields
    // only make the vector grow.
    body.reserve(request.imageData.size() + 1024);
    // Each field is written as a boundary line, its Content-Disposition header, a blank line, the
    // value and CRLF.
    auto field = [&](std::string_view name, std::string_view value) {
        append(body, opening);
        append(body, "Content-Disposition: form-data; name=\"");
        append(body, name);
        append(body, "\"\r\n\r\n");
        append(body, value);
        append(body, "\r\n");
    };
    field("model", request.model);
    field("prompt", request.prompt);
    field("quality", request.quality);
    field("size", request.size);
    field("n", "1");
    if (request.inputFidelity)
        field("input_fidelity", *request.inputFidelity);
    // The image part comes after all text fields, with its file name and Content-Type header
    // before the raw bytes.
    append(body, opening);
    append(body, "Content-Disposition: form-data; name=\"image[]\"; filename=\"");
    append(body, request.fileName);
    append(body, "\"\r\n");
    append(body, "Content-Type: ");
    append(body, request.mimeType);
    append(body, "\r\n\r\n");
    body.insert(body.end(), request.imageData.begin(), request.imageData.end());
    append(body, "\r\n");
    // The closing delimiter has "--" on both sides of the boundary; without it the service cannot
    // tell where the form ends.
    append(body, "--" + std::string(boundary) + "--\r\n");
    return body;
}

} // namespace quillmark::OpenAIImageEditClient
