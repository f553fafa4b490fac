#pragma once

// The one libcurl handle type: an easy handle freed with curl_easy_cleanup,
// made after the library's process-wide set-up has run once.

#include <memory>

#include <curl/curl.h>

namespace quillmark::net {

struct CurlEasyFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyFree>;

// A fresh easy handle; throws NetworkError when libcurl cannot make one.
CurlEasy makeCurlEasy();

} // namespace quillmark::net
