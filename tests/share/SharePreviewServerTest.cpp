/*
 * Drives a running share preview server over raw loopback sockets and compares each reply, byte
 * for byte, with what the fixture's found, notFound and serverError helpers build. The exchange
 * helper sends the given segments on a fresh connection, optionally half-closes, and returns the
 * reply as an optional string. The tests cover request parsing and path resolution case by case,
 * holding back the answer until a split head is whole, streaming a multi-megabyte file, and a link
 * swapped under the server while requests run.
 */
#include <chrono>
#include <cstdio>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>

#include "share/SharePreviewServerFixture.h"

namespace quillmark::test {
namespace {

TEST_F(SharePreviewServerTest, AnswersEachRequestWithItsExactBytes) {
    started();
    const std::string h = host();
    const std::string text = "text/plain; charset=utf-8";
    // The header value alone is 16384 bytes, so this head is larger than fullHead, which the cases
    // treat as exactly at the limit.
    const std::string hugeHead =
        "GET /robots.txt HTTP/1.1\r\n" + h + "X: " + std::string(16384, 'a') + "\r\n\r\n";
    std::string fullHead = "GET /robots.txt HTTP/1.1\r\n" + h + "X: ";
    // The pad is 16384 minus the prefix minus the 4 bytes of the closing CRLF pair, so the whole
    // head is exactly 16384 bytes; with a 60-byte prefix that is 16320 'b's plus 4.
    fullHead += std::string(16384 - fullHead.size() - 4, 'b') + "\r\n\r\n";
    struct Case {
        std::string name;
        std::vector<std::string> segments;
        std::optional<std::string> answer; // none: closed without an answer
        // When set, the client stops writing after the segments, so the server sees end of input;
        // the "head ended by the half-close" and "empty" cases depend on it.
        bool halfClose = false;
    };
    // Paths that climb out, whether plainly, through encoded dots or slashes, a NUL or a link, and
    // FIFOs, get notFound; a folder, an empty segment or a dot gets serverError; an unparsable or
    // oversized head gets an empty reply; a Host header with another name or port, or a second
    // Host, gets notFound, while a missing Host is still answered.
    const std::vector<Case> cases{
        {"root", {"GET / HTTP/1.1\r\n" + h + "\r\n"}, found(html, index)},
        {"root with a query", {"GET /?anything HTTP/1.1\r\n" + h + "\r\n"}, found(html, index)},
        {"encoded space", {"GET /stills/a%20b.jpg HTTP/1.1\r\n\r\n"}, found(jpeg, picture)},
        {"upper-case extension", {"GET /stills/A.JPG HTTP/1.1\r\n\r\n"}, found(jpeg, upper)},
        {"text", {"GET /robots.txt HTTP/1.1\r\n\r\n"}, found("text/plain; charset=utf-8", robots)},
        {"type outside the table",
         {"GET /style.css HTTP/1.1\r\n\r\n"},
         found("application/octet-stream", "body{}")},
        {"malformed escape kept as sent", {"GET /100%.txt HTTP/1.1\r\n\r\n"}, found(text, "a hundred")},
        {"encoded UTF-8 name", {"GET /stills/caf%C3%A9.gif HTTP/1.1\r\n\r\n"}, found("image/gif", "GIF89a")},
        {"Unicode line separator",
         {"GET /100%.txt\xE2\x80\xA8/robots.txt HTTP/1.1\r\n\r\n"},
         found(text, "a hundred")},
        {"missing file", {"GET /nothing.txt HTTP/1.1\r\n\r\n"}, notFound},
        {"folder", {"GET /stills/ HTTP/1.1\r\n\r\n"}, serverError},
        {"double slash", {"GET // HTTP/1.1\r\n\r\n"}, serverError},
        {"dot", {"GET /. HTTP/1.1\r\n\r\n"}, serverError},
        {"encoded slash", {"GET /%2F HTTP/1.1\r\n\r\n"}, serverError},
        {"parent", {"GET /../outside.txt HTTP/1.1\r\n\r\n"}, notFound},
        {"encoded parent", {"GET /%2E%2E/outside.txt HTTP/1.1\r\n\r\n"}, notFound},
        {"encoded parent and slash", {"GET /%2e%2e%2fx HTTP/1.1\r\n\r\n"}, notFound},
        {"parent inside the folder", {"GET /stills/../index.html HTTP/1.1\r\n\r\n"}, notFound},
        {"encoded NUL", {"GET /a.jpg%00.txt HTTP/1.1\r\n\r\n"}, notFound},
        {"link out of the folder", {"GET /stills/out.jpg HTTP/1.1\r\n\r\n"}, notFound},
        {"link inside the folder", {"GET /stills/in.jpg HTTP/1.1\r\n\r\n"}, found(jpeg, picture)},
        {"FIFO", {"GET /stills/pipe.jpg HTTP/1.1\r\n\r\n"}, notFound},
        {"POST", {"POST /index.html HTTP/1.1\r\n" + h + "\r\n"}, found(html, index)},
        {"HEAD gets the body too", {"HEAD /index.html HTTP/1.1\r\n\r\n"}, found(html, index)},
        {"method only", {"GET\r\n\r\n"}, found(html, index)},
        {"double spaces", {"GET  /robots.txt  HTTP/1.1\r\n\r\n"}, found("text/plain; charset=utf-8", robots)},
        {"bare line feeds",
         {"GET /robots.txt HTTP/1.1\nHost: localhost:" + std::to_string(server->port()) + "\n\n"},
         found("text/plain; charset=utf-8", robots)},
        {"split request line",
         {"GE", "T /robots.txt HT", "TP/1.1\r\n", h, "\r\n"},
         found("text/plain; charset=utf-8", robots)},
        {"head ended by the half-close",
         {"GET /robots.txt HTTP/1.0"},
         found("text/plain; charset=utf-8", robots),
         true},
        {"head of exactly the limit", {fullHead}, found("text/plain; charset=utf-8", robots)},
        {"oversized head", {hugeHead}, std::string()},
        {"not UTF-8", {"GET /\xFF.txt HTTP/1.1\r\n\r\n"}, std::string()},
        {"empty", {}, std::string(), true},
        {"foreign host",
         {"GET / HTTP/1.1\r\nHost: gallery.example:" + std::to_string(server->port()) + "\r\n\r\n"},
         notFound},
        {"other port", {"GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n"}, notFound},
        {"host without port", {"GET / HTTP/1.1\r\nHost: localhost\r\n\r\n"}, notFound},
        {"two hosts", {"GET / HTTP/1.1\r\n" + h + "Host: evil.example\r\n\r\n"}, notFound},
    };
    // The case name is streamed into the failure message, so a mismatch names the request that
    // caused it.
    for (const Case& c : cases)
        EXPECT_EQ(exchange(server->port(), c.segments, c.halfClose), c.answer) << c.name;
}

TEST_F(SharePreviewServerTest, AnswersOnlyOnceTheSplitHeadIsWhole) {
    started();
    RawClient client(server->port());
    client.send("GET /robots.txt HT");
    // Nothing may be readable until the blank line ends the head; a reply after either partial
    // piece fails here.
    EXPECT_FALSE(client.readableWithin(std::chrono::milliseconds(100)));
    client.send("TP/1.1\r\n");
    EXPECT_FALSE(client.readableWithin(std::chrono::milliseconds(100)));
    client.send("\r\n");
    EXPECT_EQ(client.readToEnd(), found("text/plain; charset=utf-8", robots));
}

TEST_F(SharePreviewServerTest, StreamsALargeFileWhole) {
    // The size is 3 MiB plus 17, so it is not a whole number of mebibytes, and the byte pattern
    // from (i * 131) >> 3 varies along the file, so a dropped, repeated or reordered piece changes
    // the comparison.
    std::string large(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 131) >> 3);
    writeShareFile(share / "stills" / "large.png", large);
    started();
    EXPECT_EQ(exchange(server->port(), {"GET /stills/large.png HTTP/1.1\r\n\r\n"}),
              found("image/png", large));
}

TEST_F(SharePreviewServerTest, ALinkSwappedInDuringARequestNeverServesAFileOutside) {
    // The served name flips between a file inside and a link out of the
    // folder as fast as the kernel exchanges them; whichever the server
    // finds when it opens the file must still lie inside.
    const std::string inside = writeShareFile(share / "stills" / "swap.jpg", "inside the share");
    // Relative to stills, the link points two folders up, at outside.txt beside the share folder
    // rather than inside it.
    fs::create_symlink("../../outside.txt", share / "stills" / "spare.jpg");
    started();
    // Swaps the two names atomically in a loop until stopped; a failed rename ends only this
    // lambda, not the test body.
    std::jthread swapper([&](std::stop_token stop) {
        const std::string a = (share / "stills" / "swap.jpg").string();
        const std::string b = (share / "stills" / "spare.jpg").string();
        while (!stop.stop_requested())
            ASSERT_EQ(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0);
    });
    int served = 0, refused = 0, escaped = 0;
    // Each answer must be the inside file, notFound, or the outside file recognised by its text;
    // the loop stops at the first escape, so one is enough to fail.
    for (int i = 0; i < 3000 && escaped == 0; ++i) {
        const auto answer = exchange(server->port(), {"GET /stills/swap.jpg HTTP/1.1\r\n\r\n"});
        if (answer == found(jpeg, inside))
            ++served;
        else if (answer == notFound)
            ++refused;
        else if (answer && answer->find("the pack's own file") != std::string::npos)
            ++escaped;
        else
            ADD_FAILURE() << (answer ? *answer : "no answer");
    }
    // The swapping is stopped and joined before the counts are checked, so no rename runs after
    // the test body ends.
    swapper.request_stop();
    swapper.join();
    EXPECT_EQ(escaped, 0) << served << " served, " << refused << " refused before the escape";
    // Both counts above zero show that requests met both states of the swap, not just one.
    EXPECT_GT(served, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
} // namespace quillmark::test
