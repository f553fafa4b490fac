/*
 * Sends image-edit requests and key tests to the configured service and turns every failure into a
 * RescueError. ImageEditSession supplies the base address, and baseOrigin cuts it down to scheme,
 * host and port. baseOrigin refuses the base when the fetchability check fails, and editsURL and
 * modelsURL append fixed paths to it. edit checks the key and the still, builds the POST through
 * urlRequest with a fresh boundary, passes it to send and reads the image with imageData. testKey
 * uses the same send path against the model list.
 */
#include "stills/rescue/OpenAIImageEditClient.h"

#include <exception>

#include <QUrl>

#include "platform/foundation/Text.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/NetworkError.h"
#include "platform/system/UserDefaults.h"

namespace quillmark {

ImageEditSession ImageEditSession::fromUserDefaults() {
    const std::string base = trimmed(UserDefaults::standard().stringValue(apiBaseKey).value_or(""));
    // A blank or unset setting falls back to the struct's default base.
    if (base.empty())
        return {};
    return {base};
}

namespace OpenAIImageEditClient {

namespace {

// Scheme and authority of the base, whatever path it carries; refused
// unless the address may be contacted.
std::string baseOrigin(const ImageEditSession& session) {
    const QUrl base(QString::fromStdString(trimmed(session.apiBase)), QUrl::StrictMode);
    // Only scheme, host and port remain: path, query, fragment and user info are dropped, so a
    // base carrying a path still addresses the root. An invalid or hostless base gives the empty
    // text.
    const std::string origin = base.isValid() && !base.host().isEmpty()
                                   ? base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery |
                                                   QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                         .toString()
                                         .toStdString()
                                   : std::string();
    // A "/" is appended so the check sees a full address; an empty origin and a refused address
    // both give insecureAddress.
    if (origin.empty() || !net::isFetchableAddress(origin + "/"))
        throw RescueError::insecureAddress();
    return origin;
}

std::string hostOf(const ImageEditSession& session) {
    // Parsed leniently, unlike baseOrigin; used only to name the host in the unreachable message.
    return QUrl(QString::fromStdString(trimmed(session.apiBase))).host().toStdString();
}

} // namespace

std::string editsURL(const ImageEditSession& session) {
    return baseOrigin(session) + "/v1/images/edits";
}

std::string modelsURL(const ImageEditSession& session) {
    return baseOrigin(session) + "/v1/models";
}

net::HttpRequest urlRequest(const ImageEditRequest& request, std::string_view key, std::string_view boundary,
                            const ImageEditSession& session, std::chrono::milliseconds timeout) {
    net::HttpRequest http;
    http.method = net::HttpMethod::post;
    http.address = editsURL(session);
    http.timeout = timeout;
    // Only the key is trimmed. The boundary here must be the same one given to multipartBody
    // below, or the service cannot split the form.
    http.headers = {"Authorization: Bearer " + trimmed(key),
                    "Content-Type: multipart/form-data; boundary=" + std::string(boundary)};
    http.body = multipartBody(request, boundary);
    return http;
}

net::HttpResponse send(const net::HttpRequest& request, std::string_view key, const ImageEditSession& session,
                       std::stop_token stop) {
    net::HttpResponse response;
    try {
        response = net::sendRequest(request, stop);
    } catch (const net::NetworkError& error) {
        // Checked first, so a time limit is never reported as unreachable.
        if (net::isTimeout(error))
            std::throw_with_nested(RescueError::timeout());
        if (error.code() == 0) // the layer's own refusal: its words, masked
            throw RescueError::api(maskingKey(error.what(), key));
        // The catch block is still active, so the NetworkError is nested as the cause.
        std::throw_with_nested(RescueError::unreachable(hostOf(session)));
    }
    // Runs only after the transport succeeds; an answer outside 2xx throws its mapped error and no
    // response is returned.
    if (auto failure = responseError(response.status, response.body, key))
        throw *failure;
    return response;
}

std::vector<std::uint8_t> edit(const ImageEditRequest& request, std::string_view key,
                               const ImageEditSession& session, std::chrono::milliseconds timeout,
                               std::stop_token stop) {
    // Both checks run before any URL is built, so a blank key or a bad still fails without
    // touching the network or the address setting.
    if (trimmed(key).empty())
        throw RescueError::missingKey();
    // makeRequest leaves fileName at "still.jpg" for JPEG and PNG alike, so requests it builds
    // pass the name test.
    if (request.fileName != "still.jpg" || !request.mimeType.starts_with("image/") ||
        !isImageData(request.imageData) || looksLikeVideo(request.imageData, request.fileName))
        throw RescueError::invalidStill();
    // A new boundary for each call; inside urlRequest the same value feeds both the header and the
    // body.
    const net::HttpRequest http = urlRequest(request, key, newBoundary(), session, timeout);
    const net::HttpResponse response = send(http, key, session, stop);
    return imageData(response.body, key);
}

void testKey(std::string_view key, const ImageEditSession& session, std::chrono::milliseconds timeout,
             std::stop_token stop) {
    const std::string trimmedKey = trimmed(key);
    if (trimmedKey.empty())
        throw RescueError::missingKey();
    net::HttpRequest http;
    // No body and no method are set here. Success only means that send did not throw, and the
    // model list itself is discarded.
    http.address = modelsURL(session);
    http.timeout = timeout;
    http.headers = {"Authorization: Bearer " + trimmedKey};
    send(http, key, session, stop);
}

} // namespace OpenAIImageEditClient

} // namespace quillmark
