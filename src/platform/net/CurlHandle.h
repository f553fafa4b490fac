#pragma once

// The libcurl handle types: an easy handle freed with curl_easy_cleanup,
// made after the library's process-wide set-up has run once, and a header
// list freed with curl_slist_free_all.

#include <memory>
#include <string>

#include <curl/curl.h>

namespace quillmark::net {

struct CurlEasyFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyFree>;

struct CurlSlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlSlist = std::unique_ptr<curl_slist, CurlSlistFree>;

// A fresh easy handle; throws NetworkError when libcurl cannot make one.
CurlEasy makeCurlEasy();

// The options every transfer of ours shares: the address; http and https
// only; no redirect followed by libcurl (a caller that allows one checks it
// itself); TLS verification of peer and host; no signals; progress callbacks
// on (they carry the stop request); libcurl's error text into `errorText`.
void setCommonOptions(CURL* handle, const std::string& address, char (&errorText)[CURL_ERROR_SIZE]);

} // namespace quillmark::net
