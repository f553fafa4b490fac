#pragma once

// Fetching one file over HTTPS with libcurl. Certificates and host names are
// always verified. Plain HTTP is refused except to the loopback address
// 127.0.0.1 (local servers, tests). Redirects are followed by hand so that
// every hop passes the same address rule, at most five of them.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>

namespace quillmark::net {

struct DownloadLimits {
    std::chrono::seconds connectTimeout{30};
    // A transfer that moves no byte for this long is given up.
    std::chrono::seconds stallTimeout{60};
    std::uint64_t maximumBytes = std::uint64_t{1} << 30;
    int maximumRedirects = 5;
};

struct DownloadResult {
    long status = 0;          // HTTP status of the last response
    std::uint64_t bytes = 0;  // body bytes written
    std::string finalAddress; // the address that answered last
};

// True for an https:// address, and for an http:// address whose host is
// the loopback literal 127.0.0.1 or [::1].
bool isFetchableAddress(std::string_view address);

// Writes the body of the final response (after redirects) to `destination`,
// replacing a file there, and returns its status, whatever it is. Throws
// NetworkError for a refused address, a transport or TLS failure, a time
// limit, too many redirects or a body above the byte limit, and Cancelled
// when `stop` is requested; `destination` may then hold part of a body.
DownloadResult downloadToFile(const std::string& address, const std::filesystem::path& destination,
                              std::stop_token stop, const DownloadLimits& limits = {});

} // namespace quillmark::net
