/*
 * Checks the image-edit client from the form it writes to the error each server answer becomes.
 * The pure helpers multipartBody, isImageData, looksLikeVideo, encodeJPEG and editsURL are called
 * directly. edit and testKey go through an ImageEditSession whose apiBase points at a
 * LocalHttpServer that records every request, so a test can count requests and prove when nothing
 * was sent. The fixture's editFailure turns an expected throw into a value that EXPECT_EQ can
 * compare.
 */
#include "stills/rescue/OpenAIImageEditClient.h"

#include <regex>

#include <gtest/gtest.h>

#include <QImage>

#include "platform/foundation/Base64.h"
#include "platform/foundation/ErrorDetails.h"
#include "support/LocalHttpServer.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
namespace Client = OpenAIImageEditClient;

const Bytes jpegBytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x0D, 0x0A};
const Bytes pngBytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D};

std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Every request is built through makeRequest, so its checks run each time. RescueSize::hd is what
// gives the 2048x1152 size part the form test expects, and quality is always high.
ImageEditRequest requestFor(Bytes image, std::string model = "gpt-image-1") {
    return Client::makeRequest(std::move(image), RescueSize::hd, "Redraw this still sharply.", "high",
                               std::move(model));
}

// Wraps the image in the JSON shape the client reads on success: a data array whose first entry
// carries the bytes base64-encoded under b64_json.
std::string b64Answer(const Bytes& image) {
    return R"({"created":1,"data":[{"b64_json":")" + base64Encode(image) + R"("}]})";
}

// Fixes the exact layout with boundary B. The parts come in the order model, prompt, quality, size
// and n, then an optional input_fidelity part, then the image. Each part ends in CRLF, and the
// whole form closes with --B--.
TEST(OpenAIImageEditUpload, WritesTheFormByteForByte) {
    struct Case {
        std::string model;
        std::string fidelityPart;
    };
    // Whether input_fidelity is written, and its value, depends on the model: low for the mini
    // model, high for the chat model and absent for the third. Its expected text is therefore
    // spliced in per case.
    const std::string fidelity = "--B\r\nContent-Disposition: form-data; name=\"input_fidelity\"\r\n\r\n";
    const Case cases[] = {
        {"gpt-image-1-mini", fidelity + "low\r\n"},
        {"chatgpt-image-latest", fidelity + "high\r\n"},
        {"gpt-image-2.5-sunburst", ""}, // the image part follows "n" directly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ImageEditRequest request = requestFor(jpegBytes, c.model);
        // The prompt's quotes are written raw, not escaped, because the expected form carries them
        // unchanged.
        request.prompt = "Keep \"faces\" as they are";
        const std::string expected =
            "--B\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\n" + c.model +
            "\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"prompt\"\r\n\r\n"
            "Keep \"faces\" as they are\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"quality\"\r\n\r\nhigh\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"size\"\r\n\r\n2048x1152\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\n1\r\n" +
            c.fidelityPart +
            "--B\r\nContent-Disposition: form-data; name=\"image[]\"; "
            "filename=\"still.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n" +
            textOf(jpegBytes) + "\r\n--B--\r\n";
        // The image part keeps the name still.jpg and the type image/jpeg, and its raw bytes are
        // compared as text, so any change of encoding fails here.
        EXPECT_EQ(textOf(Client::multipartBody(request, "B")), expected);
    }
}

// The check looks at leading bytes: the full three-byte JPEG prefix passes while its first two
// bytes alone do not, and the PNG bytes cut to three fail too.
TEST(OpenAIImageEditUpload, LetsOnlyStillPicturesThrough) {
    EXPECT_TRUE(Client::isImageData(Bytes{0xFF, 0xD8, 0xFF}));
    EXPECT_FALSE(Client::isImageData(Bytes{0xFF, 0xD8}));
    EXPECT_TRUE(Client::isImageData(pngBytes));
    EXPECT_FALSE(Client::isImageData(Bytes{0x89, 0x50, 0x4E}));
    // makeRequest runs the same check and throws RescueError rather than build a request from
    // bytes matching neither signature.
    EXPECT_THROW(Client::makeRequest(Bytes{'G', 'I', 'F', '8'}, RescueSize::uhd, "p", "high", "m"),
                 RescueError);

    // A movie is recognised either from a twelve-byte header whose second four bytes read ftyp, or
    // from its file name.
    const Bytes movie{0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'q', 't', ' ', ' '};
    EXPECT_TRUE(Client::looksLikeVideo(movie, "still.jpg"));
    // One byte short of twelve, the same header is no longer flagged, so the content alone does
    // not make it video.
    EXPECT_FALSE(Client::looksLikeVideo(Bytes(movie.begin(), movie.end() - 1), "still.jpg")); // 11 bytes
    // An upper-case .MOV name is enough to flag even JPEG bytes.
    EXPECT_TRUE(Client::looksLikeVideo(jpegBytes, "CLIP.MOV"));
    EXPECT_FALSE(Client::looksLikeVideo(jpegBytes, "still.jpg"));

    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // encodeJPEG returns an optional: for a real picture the bytes pass isImageData and decode
    // back to 32x24; for a null QImage it is empty.
    const auto encoded = Client::encodeJPEG(picture, 0.92);
    ASSERT_TRUE(encoded);
    EXPECT_TRUE(Client::isImageData(*encoded));
    EXPECT_EQ(QImage::fromData(encoded->data(), static_cast<int>(encoded->size())).size(), QSize(32, 24));
    EXPECT_FALSE(Client::encodeJPEG(QImage(), 0.92));
}

class OpenAIImageEditClientTest : public ::testing::Test {
  protected:
    test::LocalHttpServer server;
    // server is declared before session, so it is constructed first and its address exists when
    // the session is built on it.
    ImageEditSession session{server.address("")};
    const std::string key = "sk-proj-Abcdefghijklmnop1234";

    // Returns the RescueError that edit throws. If edit returns instead, the test is marked
    // failed, and emptyResult is returned only so the caller has something to compare.
    RescueError editFailure(const ImageEditRequest& request, std::string_view withKey,
                            std::chrono::milliseconds timeout = 5s) {
        try {
            Client::edit(request, withKey, session, timeout);
        } catch (const RescueError& error) {
            return error;
        }
        ADD_FAILURE() << "the edit should fail";
        return RescueError::emptyResult();
    }
};

// The key arrives padded with spaces and a newline and must reach the Bearer header trimmed.
TEST_F(OpenAIImageEditClientTest, PostsTheFormWithTheTrimmedKeyAndReturnsTheImage) {
    const Bytes redrawn{0xFF, 0xD8, 0xFF, 0xDB, 1, 2, 3, 4};
    server.answer("/v1/images/edits", {200, b64Answer(redrawn)});
    // PNG bytes under the JPEG name pass: the signature decides, not the name.
    const ImageEditRequest request = requestFor(pngBytes, "gpt-image-2.5-sunburst");

    // The result is exactly the decoded b64_json payload, and PNG bytes are accepted under the
    // request's JPEG file name.
    EXPECT_EQ(Client::edit(request, "  " + key + "\n", session, 5s), redrawn);

    const auto captured = server.captured();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].method, "POST");
    EXPECT_EQ(captured[0].path, "/v1/images/edits");
    EXPECT_EQ(captured[0].header("Authorization"), "Bearer " + key);
    const std::string type = captured[0].header("Content-Type").value_or("");
    std::smatch match;
    // The boundary changes with every request, so it is read back from Content-Type: a Quillmark-
    // prefix followed by an upper-case hex UUID in 8-4-4-4-12 groups.
    ASSERT_TRUE(
        std::regex_match(type, match,
                         std::regex("multipart/form-data; boundary=(Quillmark-[0-9A-F]{8}-[0-9A-F]{4}-"
                                    "[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})")))
        << type;
    // Rebuilding the body with the captured boundary lets the sent body be compared byte for byte
    // and its length matched against Content-Length.
    const std::string expected = textOf(Client::multipartBody(request, match[1].str()));
    EXPECT_EQ(captured[0].header("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(captured[0].body, expected);
    // This model gets no input_fidelity part, as in the third case of the form test.
    EXPECT_EQ(captured[0].body.find("input_fidelity"), std::string::npos);
    // No Expect header is sent, so the body goes out without a 100 Continue exchange.
    EXPECT_FALSE(captured[0].header("Expect"));
}

// Each case installs a fresh answer on the same path and compares the thrown error, so the table
// reads as the client's map from answers to errors.
TEST_F(OpenAIImageEditClientTest, MapsEveryAnswerToItsError) {
    const std::string quota =
        "OpenAI refused this still because the account quota is used up. The key was not "
        "rejected, and no other image was rendering.";
    struct Case {
        int status;
        std::string body;
        RescueError expected;
    };
    // A URL answer is reported with its host only. An empty or missing b64_json gives emptyResult,
    // and 401 or 403 give unauthorized whatever the body. A 429 carrying insufficient_quota as
    // code or type gets the quota text; otherwise it gets the server's message, or rateLimited
    // when there is none. Other statuses pass the message, or the trimmed plain body, to api, with
    // any key in it masked to its first three and last four characters around an ellipsis.
    const Case cases[] = {
        {200, R"({"data":[{"url":"https://files.example.com/out.png"}]})",
         RescueError::api("OpenAI returned a URL instead of image bytes (files.example.com).")},
        {200, R"({"data":[{"b64_json":""}]})", RescueError::emptyResult()},
        {200, R"({"data":[]})", RescueError::emptyResult()},
        {200, R"({})", RescueError::emptyResult()},
        {401, R"({"error":{"message":"Incorrect API key"}})", RescueError::unauthorized()},
        {403, "", RescueError::unauthorized()},
        {429, R"({"error":{"code":"insufficient_quota","message":""}})", RescueError::api(quota)},
        {429, R"({"error":{"type":"insufficient_quota","message":""}})", RescueError::api(quota)},
        {429, R"({"error":{"message":"Rate limit reached for gpt-image-1. Try again in 20s."}})",
         RescueError::api("Rate limit reached for gpt-image-1. Try again in 20s.")},
        {429, "", RescueError::rateLimited()},
        {500, "Upstream trouble\n", RescueError::api("Upstream trouble")},
        {500, "", RescueError::api("")},
        {400, R"({"error":{"message":"Incorrect API key provided: sk-proj-Abcdefghijklmnop1234."}})",
         RescueError::api("Incorrect API key provided: sk-\u20261234.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.answer("/v1/images/edits", {c.status, c.body, {}});
        const RescueError error = editFailure(requestFor(jpegBytes), key);
        EXPECT_EQ(error, c.expected) << error.what();
    }
    // An empty api message falls back to a fixed sentence, which the empty 500 case and the
    // redirect test rely on.
    EXPECT_EQ(RescueError::api("").what(), std::string("OpenAI could not rescue this still."));
}

// A 200 whose body cannot be read gets one fixed user message, while the JSON reader's own
// description is kept as the error's cause for the log.
TEST_F(OpenAIImageEditClientTest, ASuccessfulAnswerThatIsNotJsonIsWordedForPeople) {
    struct Case {
        std::string body;
        bool readerQuotesTheKey;
    };
    // readerQuotesTheKey marks the one body whose reader message must show the masked key. For the
    // others the masked form must not appear, and for every case the full key never does; even the
    // bare 42 and the empty body get the same wording.
    const Case cases[] = {
        {"<html>" + key + "</html>", false},
        {"{\"data\":\"" + key + "\n", true},
        {"42", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server.answer("/v1/images/edits", {200, c.body});
        try {
            Client::edit(requestFor(jpegBytes), key, session, 5s);
            ADD_FAILURE() << "the edit should fail";
        } catch (const RescueError& error) {
            EXPECT_EQ(error,
                      RescueError::api("The image-edit service sent an answer Quillmark could not read."));
            // The reader's own words stay for the failure log, with the key masked.
            const auto cause = causeDetails(error);
            ASSERT_TRUE(cause);
            const std::string& words = cause->description;
            EXPECT_TRUE(words.starts_with("The answer of OpenAI could not be read as JSON")) << words;
            EXPECT_EQ(words.find(key), std::string::npos) << words;
            EXPECT_EQ(words.find("sk-\u20261234") != std::string::npos, c.readerQuotesTheKey) << words;
        }
    }
}

// A request stops being a still if its bytes, file name or MIME type change after makeRequest, and
// each change is rejected as invalidStill. The zero request count proves these checks, and the
// missing-key check, run before any connection.
TEST_F(OpenAIImageEditClientTest, RefusesWhatIsNoStillBeforeSendingAnything) {
    const Bytes movie{0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0};
    ImageEditRequest faked = requestFor(jpegBytes);
    faked.imageData = movie;
    ImageEditRequest renamed = requestFor(jpegBytes);
    renamed.fileName = "still.png";
    ImageEditRequest retyped = requestFor(jpegBytes);
    retyped.mimeType = "application/octet-stream";
    for (const ImageEditRequest& request : {faked, renamed, retyped})
        EXPECT_EQ(editFailure(request, key), RescueError::invalidStill());
    // Whitespace alone counts as no key at all, because the key is trimmed before use.
    EXPECT_EQ(editFailure(requestFor(jpegBytes), " \n\t"), RescueError::missingKey());
    EXPECT_EQ(server.requests(), 0);
}

// The 302 is not followed. The client reports the generic api error, and the second server's count
// of zero shows it was never contacted.
TEST_F(OpenAIImageEditClientTest, DoesNotFollowARedirectToAnotherServer) {
    test::LocalHttpServer elsewhere;
    elsewhere.answer("/v1/images/edits", {200, b64Answer(jpegBytes)});
    server.answer("/v1/images/edits", {302, "", elsewhere.address("/v1/images/edits")});
    EXPECT_EQ(editFailure(requestFor(jpegBytes), key), RescueError::api(""));
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(elsewhere.requests(), 0);
}

TEST_F(OpenAIImageEditClientTest, TransportFailuresBecomeTimeoutOrUnreachable) {
    // A held answer never arrives, so the 200ms timeout given to edit runs out and maps to
    // timeout.
    test::ScriptedAnswer slow(200, b64Answer(jpegBytes));
    slow.held = true;
    server.answer("/v1/images/edits", slow);
    EXPECT_EQ(editFailure(requestFor(jpegBytes), key, 200ms), RescueError::timeout());

    // closedPort gives a port with nothing listening, so the connection fails, and the error names
    // the host taken from apiBase.
    session.apiBase = "http://127.0.0.1:" + std::to_string(test::LocalHttpServer::closedPort());
    EXPECT_EQ(editFailure(requestFor(jpegBytes), key), RescueError::unreachable("127.0.0.1"));
}

TEST_F(OpenAIImageEditClientTest, APlainHttpAddressOffTheLoopbackIsNeverContacted) {
    for (const std::string& base :
         {"http://localhost:" + server.address("").substr(17), std::string("http://quillmark.invalid"),
          std::string("api.openai.com"), std::string("ftp://127.0.0.1")}) {
        SCOPED_TRACE(base);
        session.apiBase = base;
        EXPECT_EQ(editFailure(requestFor(jpegBytes), key), RescueError::insecureAddress());
        // testKey applies the same address rule before sending anything.
        EXPECT_THROW(Client::testKey(key, session), RescueError);
    }
    EXPECT_EQ(server.requests(), 0);
    EXPECT_EQ(RescueError::insecureAddress().what(), std::string("The image-edit address must use https."));
    // editsURL keeps only the scheme and host of the base and appends the fixed edits path,
    // dropping any path the base had.
    EXPECT_EQ(Client::editsURL({"https://images.example.com/some/path"}),
              "https://images.example.com/v1/images/edits");
}

// testKey sends a GET to /v1/models with the trimmed key and takes a 200 as success, even when the
// body is not JSON.
TEST_F(OpenAIImageEditClientTest, TestsAKeyAgainstTheModelList) {
    server.answer("/v1/models", {200, "not even JSON"});
    EXPECT_NO_THROW(Client::testKey(key + "\n", session));
    const auto captured = server.captured();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].method, "GET");
    EXPECT_EQ(captured[0].header("Authorization"), "Bearer " + key);

    server.answer("/v1/models", {401, ""});
    // The inner catch checks which error was thrown and rethrows it, so EXPECT_THROW still sees a
    // RescueError.
    EXPECT_THROW(
        {
            try {
                Client::testKey(key, session);
            } catch (const RescueError& error) {
                EXPECT_EQ(error, RescueError::unauthorized());
                throw;
            }
        },
        RescueError);
    // A blank key throws without a request, which the total of two requests confirms.
    EXPECT_THROW(Client::testKey("  ", session), RescueError);
    EXPECT_EQ(server.requests(), 2);
}

} // namespace
} // namespace quillmark
