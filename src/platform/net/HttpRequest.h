#pragma once

// One HTTP exchange held in memory: a request with its own headers and body,
// and the answer's status and body. Addresses follow the download rule
// (https, or http to 127.0.0.1) and are refused before connecting otherwise.
// Redirects are never followed: a 3xx comes back as the answer, so headers
// such as credentials never reach a host the caller did not name. Nothing
// of the exchange (headers included) is traced or logged.

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace quillmark::net {

class NetworkError;

enum class HttpMethod { get, post };

struct HttpRequest {
    HttpMethod method = HttpMethod::get;
    std::string address;
    std::vector<std::string> headers; // "Name: value" lines, sent as given
    std::vector<std::uint8_t> body;   // sent with a POST
    // The whole exchange, connection included, must end within this time.
    std::chrono::milliseconds timeout{60000};
    std::uint64_t maximumResponseBytes = std::uint64_t{256} << 20;
};

struct HttpResponse {
    long status = 0;
    std::vector<std::uint8_t> body;
};

// Sends the request and returns the answer, whatever its status. Throws
// NetworkError for a refused address, a transport or TLS failure, the time
// limit (see isTimeout) or an answer above the byte limit, and Cancelled when
// `stop` is requested.
HttpResponse sendRequest(const HttpRequest& request, std::stop_token stop = {});

// True when the error is the exchange running out of its time.
bool isTimeout(const NetworkError& error);

} // namespace quillmark::net
