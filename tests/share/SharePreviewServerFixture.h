#pragma once

// A Share folder with every kind of entry the preview server must tell apart,
// and the server's three answers spelt out byte for byte.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "share/SharePreviewServerClient.h"
#include "share/SharePreviewServerLoopback.h"
#include "support/TempHome.h"

namespace quillmark::test {

namespace fs = std::filesystem;
inline std::string writeShareFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
}

// The three answers, spelt out here so that a change of order or wording in
// the server shows.
inline std::string found(const std::string& type, const std::string& body) {
    return fmt::format("HTTP/1.1 200 OK\r\n"
                       "X-Robots-Tag: noindex, nofollow, noimageindex\r\n"
                       "Content-Type: {}\r\n"
                       "Content-Length: {}\r\n"
                       "Connection: close\r\n"
                       "\r\n",
                       type, body.size()) +
           body;
}
inline const std::string notFound = "HTTP/1.1 404 Not Found\r\n"
                                    "X-Robots-Tag: noindex, nofollow, noimageindex\r\n"
                                    "Content-Type: text/plain\r\n"
                                    "Connection: close\r\n"
                                    "Content-Length: 9\r\n"
                                    "\r\n"
                                    "Not found";
inline const std::string serverError = "HTTP/1.1 500 Internal Server Error\r\n"
                                       "X-Robots-Tag: noindex, nofollow, noimageindex\r\n"
                                       "Connection: close\r\n"
                                       "Content-Length: 0\r\n"
                                       "\r\n";
inline const std::string html = "text/html; charset=utf-8";
inline const std::string jpeg = "image/jpeg";

// A Share folder inside a pack, with a file beside it that must never be served.
class SharePreviewServerTest : public ::testing::Test {
  protected:
    SharePreviewServerTest() {
        index = writeShareFile(share / "index.html", "<!doctype html><title>Proofs</title>\n");
        robots = writeShareFile(share / "robots.txt", "User-agent: *\nDisallow: /\n");
        picture =
            writeShareFile(share / "stills" / "a b.jpg", std::string("\xFF\xD8\xFF\xE0 jpeg \x00 bytes", 16));
        upper = writeShareFile(share / "stills" / "A.JPG", "upper-case jpeg");
        writeShareFile(share / "a.jpg", "a root jpeg");
        writeShareFile(share / "style.css", "body{}");
        writeShareFile(share / "100%.txt", "a hundred");
        writeShareFile(share / "stills" / "caf\xC3\xA9.gif", "GIF89a");
        writeShareFile(share.parent_path() / "outside.txt", "the pack's own file");
        fs::create_symlink("../../outside.txt", share / "stills" / "out.jpg");
        fs::create_symlink("a b.jpg", share / "stills" / "in.jpg");
        ::mkfifo((share / "stills" / "pipe.jpg").c_str(), 0644);
    }

    // A server on ports that are free now; two spares in case one is taken meanwhile.
    LoopbackSharePreviewServer& started(net::LoopbackLimits limits = {}) {
        SharePreviewServerOptions options;
        options.ports = {test::freePort(), test::freePort(), test::freePort()};
        options.limits = limits;
        server.emplace(share, options);
        server->start();
        return *server;
    }

    std::string host() const { return fmt::format("Host: 127.0.0.1:{}\r\n", server->port()); }

    test::TempDir temp;
    fs::path share = temp.path() / "Pack" / "Share";
    std::string index, robots, picture, upper;
    std::optional<LoopbackSharePreviewServer> server;
};

} // namespace quillmark::test
