#include "platform/net/CurlHandle.h"

#include <mutex>

#include <fmt/format.h>

#include "platform/net/NetworkError.h"

namespace quillmark::net {

CurlEasy makeCurlEasy() {
    static std::once_flag once;
    static CURLcode setUp = CURLE_OK;
    std::call_once(once, [] { setUp = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (setUp != CURLE_OK)
        throw NetworkError(
            fmt::format("The network library could not be set up: {}.", curl_easy_strerror(setUp)), setUp);
    CurlEasy handle(curl_easy_init());
    if (!handle)
        throw NetworkError("The network library could not start a transfer.");
    return handle;
}

} // namespace quillmark::net
