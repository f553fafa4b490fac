/*
 * Downloads one address to a file with libcurl and follows redirects itself. downloadToFile checks
 * the address, then calls fetchOnce for each hop. fetchOnce truncates the destination, streams the
 * body through writeBody and reports cancellation through checkProgress. Both callbacks share one
 * Transfer record, which fetchOnce reads afterwards to tell a size overrun or a disk failure from
 * a network one. Each redirect target must pass the same https-or-loopback rule before it is
 * fetched.
 */
#include "platform/net/HttpDownload.h"

#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Text.h"
#include "platform/net/CurlHandle.h"
#include "platform/net/NetworkError.h"

namespace quillmark::net {

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The state of one transfer, handed to libcurl as the user pointer of both callbacks and read back
// after curl_easy_perform returns.
struct Transfer {
    std::FILE* file = nullptr;
    std::uint64_t written = 0;
    std::uint64_t limit = 0;
    bool overLimit = false;
    bool writeFailed = false;
    std::stop_token stop;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t length = size * count;
    // Returning fewer bytes than were given makes libcurl stop with a write error, and the flags
    // record which cause it was. With a limit of 1000, 900 bytes written and a 200-byte chunk,
    // 1100 exceeds the limit and none of the chunk is written.
    if (transfer->written + length > transfer->limit) {
        transfer->overLimit = true;
        return 0;
    }
    if (std::fwrite(data, 1, length, transfer->file) != length) {
        transfer->writeFailed = true;
        return 0;
    }
    transfer->written += length;
    return length;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which fetchOnce
// turns into Cancelled.
int checkProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(context)->stop.stop_requested() ? 1 : 0;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowercased(text.substr(0, prefix.size())) == prefix;
}

// The host is read by libcurl's own URL parser, the one the transfer uses,
// so the text judged is the host connected to: user-info before it, an IPv6
// literal and percent-encoding cannot make another host look like loopback.
// A name, "localhost" included, is refused: only a loopback literal is known
// to stay on this computer without asking a resolver.
bool isLoopbackAddress(std::string_view address) {
    if (!startsWith(address, "http://"))
        return false;
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url)
        return false;
    const std::string text(address);
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return false;
    char* hostPart = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &hostPart, CURLU_URLDECODE) != CURLUE_OK ||
        hostPart == nullptr)
        return false;
    const std::string host = lowercased(hostPart);
    curl_free(hostPart);
    return host == "127.0.0.1" || host == "[::1]";
}

// 300 and 304 are not in this list, so such answers are returned as the final result and not
// followed.
bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One request without following redirects; the body goes to `destination`.
long fetchOnce(const std::string& address, const std::filesystem::path& destination, std::stop_token stop,
               const DownloadLimits& limits, std::string& redirect, std::uint64_t& bytes) {
    // "wb" truncates the file, so each hop replaces the body written by the hop before it.
    const std::unique_ptr<std::FILE, FileClose> file(std::fopen(destination.c_str(), "wb"));
    if (!file)
        throw NetworkError(fmt::format("The download could not be written to {}.", destination.string()));
    Transfer transfer{file.get(), 0, limits.maximumBytes, false, false, stop};
    const CurlEasy curl = makeCurlEasy();
    CURL* handle = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    setCommonOptions(handle, address, errorText);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectTimeout.count()));
    // Together with LOW_SPEED_TIME, this aborts the transfer when fewer than one byte per second
    // arrives for stallTimeout seconds.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallTimeout.count()));
    // Lets libcurl refuse a body whose announced size is too large before it is received;
    // writeBody still enforces the limit for bodies that announce no size.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maximumBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &checkProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw Cancelled();
    // Checked before the generic failure, because writeBody's zero return surfaces as a plain
    // write error code.
    if (transfer.overLimit || code == CURLE_FILESIZE_EXCEEDED)
        throw NetworkError(
            fmt::format("The download from {} is larger than {} bytes.", address, limits.maximumBytes), code);
    if (transfer.writeFailed)
        throw NetworkError(fmt::format("The download could not be written to {}.", destination.string()),
                           code);
    if (code != CURLE_OK) {
        const std::string detail = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(code);
        throw NetworkError(fmt::format("The download from {} failed: {}.", address, detail), code);
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // libcurl reports the Location target here even though it does not follow it; the pointer
    // stays null when the answer named no target.
    char* location = nullptr;
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
    redirect = location != nullptr ? location : "";
    bytes = transfer.written;
    // Flushing here surfaces a write error in buffered data, which the close in the file's deleter
    // would not report.
    if (std::fflush(file.get()) != 0)
        throw NetworkError(fmt::format("The download could not be written to {}.", destination.string()));
    return status;
}

} // namespace

bool isFetchableAddress(std::string_view address) {
    return startsWith(address, "https://") || isLoopbackAddress(address);
}

DownloadResult downloadToFile(const std::string& address, const std::filesystem::path& destination,
                              std::stop_token stop, const DownloadLimits& limits) {
    if (!isFetchableAddress(address))
        throw NetworkError(fmt::format("The address {} is not fetched: only https addresses are.", address));
    DownloadResult result;
    std::string current = address;
    // hops counts the redirects already followed. With maximumRedirects 5, a sixth redirect answer
    // (hops equal to 5) throws, so at most five are followed.
    for (int hops = 0;; ++hops) {
        checkStop(stop);
        std::string redirect;
        result.status = fetchOnce(current, destination, stop, limits, redirect, result.bytes);
        result.finalAddress = current;
        // A redirect status without a target is returned as it stands, with its body left in
        // destination.
        if (!isRedirect(result.status) || redirect.empty())
            return result;
        if (hops >= limits.maximumRedirects)
            throw NetworkError(fmt::format("The download from {} was redirected more than {} times.", address,
                                           limits.maximumRedirects));
        // Plain HTTP stays on the loopback address: a remote answer may not
        // send the download there, nor may any hop leave HTTPS for HTTP.
        const bool allowed =
            startsWith(redirect, "https://") || (isLoopbackAddress(redirect) && isLoopbackAddress(current));
        if (!allowed)
            throw NetworkError(fmt::format("The download from {} was redirected to {}, which is not fetched.",
                                           address, redirect));
        current = redirect;
    }
}

} // namespace quillmark::net
