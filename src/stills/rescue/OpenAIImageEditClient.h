#pragma once

// Sends one still to OpenAI's image-edit web API with the user's own key and
// returns the redrawn picture's bytes, and tests a key against the model
// list. Functions without state; each call blocks its (worker) thread until
// the answer or the failure. The service's address is a setting; any address
// but https (or plain http to 127.0.0.1) is refused before connecting,
// redirects are never followed, and the key never appears in a text.

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "stills/rescue/ImageEditRequest.h"
#include "stills/rescue/OpenAIImageEditAnswers.h"
#include "stills/rescue/RescueError.h"

namespace quillmark {

// Where the image-edit service lives: its scheme and host (and port).
struct ImageEditSession {
    static constexpr const char* defaultAPIBase = "https://api.openai.com";
    // The user-defaults key that names another base.
    static constexpr const char* apiBaseKey = "imageEditAPIBaseURL";

    std::string apiBase = defaultAPIBase;

    // The setting, or the default when it is unset or blank.
    static ImageEditSession fromUserDefaults();
};

namespace OpenAIImageEditClient {

inline constexpr std::chrono::milliseconds keyTestTimeout{20000};

// The base joined with "/v1/images/edits" and "/v1/models". Throw
// RescueError::insecureAddress for a base that is neither https nor
// http://127.0.0.1.
std::string editsURL(const ImageEditSession& session);
std::string modelsURL(const ImageEditSession& session);

// The POST of the form: "Authorization: Bearer <trimmed key>" and
// "Content-Type: multipart/form-data; boundary=<boundary>", no other header.
net::HttpRequest urlRequest(const ImageEditRequest& request, std::string_view key, std::string_view boundary,
                            const ImageEditSession& session, std::chrono::milliseconds timeout);

// The exchange with transport failures mapped: the time limit gives timeout,
// any other transport failure unreachable naming the base's host (the
// library's words kept as the nested cause), and a status that is not 2xx
// the RescueError of responseError.
net::HttpResponse send(const net::HttpRequest& request, std::string_view key, const ImageEditSession& session,
                       std::stop_token stop = {});

// The image bytes of the redrawn still. Fails with missingKey for a blank
// key and with invalidStill, before anything is sent, for a file name other
// than "still.jpg", a type not "image/…", bytes without a JPEG or PNG
// signature, or a movie; then with the errors of send and imageData.
std::vector<std::uint8_t> edit(const ImageEditRequest& request, std::string_view key,
                               const ImageEditSession& session, std::chrono::milliseconds timeout,
                               std::stop_token stop = {});

// Succeeds when the service answers the model list with any 2xx.
void testKey(std::string_view key, const ImageEditSession& session,
             std::chrono::milliseconds timeout = keyTestTimeout, std::stop_token stop = {});

} // namespace OpenAIImageEditClient

} // namespace quillmark
