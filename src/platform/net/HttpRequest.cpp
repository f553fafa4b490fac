/*
 * Sends one in-memory HTTP GET or POST with libcurl. The address is checked first, and the
 * caller's header lines are gathered in one owned curl list. collectBody appends the answer to a
 * buffer up to its byte limit, while stopRequested relays the stop token.
 */
#include "platform/net/HttpRequest.h"

#include <fmt/format.h>

#include "platform/foundation/Cancelled.h"
#include "platform/net/CurlHandle.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/NetworkError.h"

namespace quillmark::net {

namespace {

struct Answer {
    std::vector<std::uint8_t> body;
    std::uint64_t limit = 0;
    bool overLimit = false;
    std::stop_token stop;
};

// Returning 0 makes libcurl stop with a write error. With a 256 MiB limit, a body one byte longer
// than that is cut off, and overLimit tells sendRequest why.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto* answer = static_cast<Answer*>(context);
    const std::size_t length = size * count;
    if (answer->body.size() + length > answer->limit) {
        answer->overLimit = true;
        return 0;
    }
    answer->body.insert(answer->body.end(), data, data + length);
    return length;
}

int stopRequested(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Answer*>(context)->stop.stop_requested() ? 1 : 0;
}

} // namespace

// Compares the CURLcode that sendRequest stores in the error with libcurl's timeout code.
bool isTimeout(const NetworkError& error) {
    return error.code() == CURLE_OPERATION_TIMEDOUT;
}

HttpResponse sendRequest(const HttpRequest& request, std::stop_token stop) {
    if (!isFetchableAddress(request.address))
        throw NetworkError(
            fmt::format("The address {} is not contacted: only https addresses are.", request.address));
    checkStop(stop);

    CurlSlist headers;
    auto addHeader = [&headers](const std::string& line) {
        curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
        if (longer == nullptr)
            throw NetworkError("The network library could not hold the request's headers.");
        (void)headers.release();
        // For a non-empty list curl_slist_append returns the same head, so release comes first to
        // keep reset from freeing the list it is handed back. On failure the old list stays owned
        // and is freed with headers.
        headers.reset(longer);
    };
    for (const std::string& line : request.headers)
        addHeader(line);
    // A body goes at once: no "Expect: 100-continue" round trip.
    if (request.method == HttpMethod::post)
        addHeader("Expect:");

    Answer answer{{}, request.maximumResponseBytes, false, stop};
    const CurlEasy curl = makeCurlEasy();
    CURL* handle = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    setCommonOptions(handle, request.address, errorText);
    // TIMEOUT_MS bounds the whole exchange, connecting included, so a body that trickles in slowly
    // still ends at the limit.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == HttpMethod::post) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // libcurl does not copy POSTFIELDS; request.body is read during curl_easy_perform below,
        // while the request is still held by the caller.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &stopRequested);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &answer);

    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw Cancelled();
    // Checked before the generic failure, since the cut-off body shows up as a write error code.
    if (answer.overLimit)
        throw NetworkError(fmt::format("The answer from {} is larger than {} bytes.", request.address,
                                       request.maximumResponseBytes),
                           code);
    if (code != CURLE_OK) {
        const std::string detail = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(code);
        throw NetworkError(fmt::format("The request to {} failed: {}.", request.address, detail), code);
    }
    HttpResponse response;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(answer.body);
    return response;
}

} // namespace quillmark::net
