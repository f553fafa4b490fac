/*
 * Makes libcurl easy handles and gives each transfer the same base options. makeCurlEasy runs the
 * process-wide set-up before the first handle, and setCommonOptions is applied to a handle before
 * its own options and curl_easy_perform.
 */
#include "platform/net/CurlHandle.h"

#include <mutex>

#include <fmt/format.h>

#include "platform/net/NetworkError.h"

namespace quillmark::net {

CurlEasy makeCurlEasy() {
    static std::once_flag once;
    static CURLcode setUp = CURLE_OK;
    // call_once runs the set-up a single time even when threads race here. Its result is kept, so
    // after a failed set-up every later call throws the same error.
    std::call_once(once, [] { setUp = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (setUp != CURLE_OK)
        throw NetworkError(
            fmt::format("The network library could not be set up: {}.", curl_easy_strerror(setUp)), setUp);
    CurlEasy handle(curl_easy_init());
    if (!handle)
        throw NetworkError("The network library could not start a transfer.");
    return handle;
}

void setCommonOptions(CURL* handle, const std::string& address, char (&errorText)[CURL_ERROR_SIZE]) {
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
}

} // namespace quillmark::net
