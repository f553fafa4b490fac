#include <filesystem>
#include <stop_token>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Cancelled.h"
#include "platform/net/DownloadChecksum.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/NetworkError.h"
#include "support/LocalHttpServer.h"
#include "support/TempHome.h"

namespace quillmark::net {
namespace {

namespace fs = std::filesystem;

class HttpDownloadTest : public ::testing::Test {
  protected:
    test::LocalHttpServer server;
    test::TempDir dir;
    fs::path file = dir.path() / "body.bin";
};

TEST(HttpAddresses, FetchesHttpsAndLoopbackOnly) {
    struct Case {
        const char* address;
        bool fetched;
    };
    const Case cases[] = {
        {"https://models.example.org/a.zip", true},
        {"HTTPS://models.example.org/a.zip", true},
        {"http://127.0.0.1:8080/a.zip", true},
        {"http://127.0.0.1/a.zip", true},
        {"http://127.0.0.1", true},
        {"http://[::1]:80/", true},
        {"http://%31%32%37.0.0.1/a.zip", true},
        {"http://models.example.org/a.zip", false},
        {"http://localhost:8080/a.zip", false},
        {"http://127.0.0.1.example.org/a.zip", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1:80@evil.example/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://user:127.0.0.1@evil.example/", false},
        {"http://[::1].evil.example/", false},
        {"http://[::2]/", false},
        {"http://evil.example%2F127.0.0.1/", false},
        {"http://evil.example#@127.0.0.1/", false},
        {"ftp://127.0.0.1/a.zip", false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFetchableAddress(c.address), c.fetched) << c.address;
}

TEST_F(HttpDownloadTest, WritesTheBodyAndGivesTheStatus) {
    server.answer("/a", {200, "alpha body"});
    const DownloadResult ok = downloadToFile(server.address("/a"), file, {});
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.bytes, 10U);
    EXPECT_EQ(readFileContents(file), "alpha body");
    EXPECT_EQ(downloadToFile(server.address("/missing"), file, {}).status, 404);
}

TEST_F(HttpDownloadTest, FollowsLoopbackRedirectsUpToFive) {
    server.answer("/end", {200, "arrived"});
    for (int i = 1; i <= 6; ++i)
        server.answer(
            "/hop" + std::to_string(i),
            {302, "", i == 6 ? server.address("/end") : server.address("/hop" + std::to_string(i + 1))});
    const DownloadResult five = downloadToFile(server.address("/hop2"), file, {});
    EXPECT_EQ(five.status, 200);
    EXPECT_EQ(five.finalAddress, server.address("/end"));
    EXPECT_EQ(readFileContents(file), "arrived");
    EXPECT_THROW(downloadToFile(server.address("/hop1"), file, {}), NetworkError);
}

TEST_F(HttpDownloadTest, RefusesToBeSentToPlainHttpElsewhere) {
    server.answer("/away", {302, "", "http://models.example.org/a.zip"});
    try {
        downloadToFile(server.address("/away"), file, {});
        ADD_FAILURE() << "no error";
    } catch (const NetworkError& error) {
        EXPECT_NE(std::string(error.what()).find("not fetched"), std::string::npos) << error.what();
    }
    EXPECT_THROW(downloadToFile("http://models.example.org/a.zip", file, {}), NetworkError);
}

TEST_F(HttpDownloadTest, StopsAtTheByteLimit) {
    server.answer("/big", {200, std::string(5000, 'b')});
    DownloadLimits limits;
    limits.maximumBytes = 4096;
    EXPECT_THROW(downloadToFile(server.address("/big"), file, {}, limits), NetworkError);
}

TEST_F(HttpDownloadTest, AClosedPortIsATransportError) {
    const std::string address =
        "http://127.0.0.1:" + std::to_string(test::LocalHttpServer::closedPort()) + "/a";
    try {
        downloadToFile(address, file, {});
        ADD_FAILURE() << "no error";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.code(), 7) << error.what(); // libcurl: could not connect
    }
}

TEST_F(HttpDownloadTest, AStoppedDownloadIsCancelled) {
    server.answer("/a", {200, "alpha"});
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(downloadToFile(server.address("/a"), file, stop.get_token()), Cancelled);
    EXPECT_EQ(server.requests(), 0);
}

TEST(DownloadChecksum, ComparesTheFileWithItsPin) {
    test::TempDir dir;
    const fs::path file = dir.path() / "abc";
    writeFileAtomically(file, "abc");
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(sha256HexOfFile(file), abc);
    EXPECT_TRUE(matchesSha256(file, " BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\n"));
    EXPECT_FALSE(matchesSha256(file, std::string(64, '0')));
    EXPECT_FALSE(matchesSha256(file, ""));
    EXPECT_FALSE(isSha256Hex(abc.substr(1)));
}

} // namespace
} // namespace quillmark::net
