/*
 * Checks that the super-resolution model store downloads a zipped ONNX network from the address in
 * the user defaults, verifies it against the configured SHA-256 and installs it as one flat file
 * beside the kept archive. Before each test the fixture builds a linear resize network and zips it
 * with a resource-fork entry and a readme. It then serves the archive on a local HTTP server and
 * writes that address and checksum into the settings, which single tests overwrite. The tests
 * cover two first loads sharing one installation, a redirect, the message for each bad setting,
 * and a closed port surfacing as a network error.
 */
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/net/DownloadChecksum.h"
#include "platform/net/NetworkError.h"
#include "platform/system/UserDefaults.h"
#include "stills/upscale/LocalUpscaler.h"
#include "stills/upscale/LocalUpscalerError.h"
#include "stills/upscale/SuperResModelStore.h"
#include "support/LocalHttpServer.h"
#include "support/MediaFixtures.h"
#include "support/OnnxModels.h"
#include "support/TempHome.h"
#include "support/ZipBuilder.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// The checksum helper hashes files, so the bytes are written out first; the file sits directly in
// the folder given, outside the models folder, so the checks that the models folder is empty still
// hold.
std::string checksumOf(const std::string& bytes, const fs::path& folder) {
    const fs::path file = folder / "checksum.bin";
    writeFileAtomically(file, bytes);
    return net::sha256HexOfFile(file);
}

// Mean grey level of one column, used to compare the brightness of an edge before and after
// doubling.
double columnMean(const QImage& picture, int x) {
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        sum += qGray(picture.pixel(x, y));
    return sum / picture.height();
}

double rowMean(const QImage& picture, int y) {
    double sum = 0;
    for (int x = 0; x < picture.width(); ++x)
        sum += qGray(picture.pixel(x, y));
    return sum / picture.width();
}

// A linear ×2 network zipped the way a studio would publish it, served from
// 127.0.0.1, with the settings pointing at it.
class SuperResModelStoreTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        QM_REQUIRE_ONNX();
        const fs::path model = test::makeResizeModel(temp.home() / "made" / "linear.onnx", "linear");
        ASSERT_FALSE(model.empty());
        // The network sits inside a folder next to a readme, and a resource-fork entry lies
        // outside it, so the store must pick the one .onnx file and ignore the rest; the first
        // test checks that neither the folder nor __MACOSX remains.
        archive = test::zipArchive({{"__MACOSX/._superres.onnx", "fork"},
                                    {"SuperRes-x2/", ""},
                                    {"SuperRes-x2/superres.onnx", readFileContents(model)},
                                    {"SuperRes-x2/README.txt", "a linear test network"}});
        // The checksum covers these exact archive bytes, so the server must answer with the same
        // string for the download to pass verification.
        checksum = checksumOf(archive, temp.home());
        server.answer("/model.zip", {200, archive});
        setSettings(server.address("/model.zip"), checksum);
    }

    static void setSettings(const std::string& address, const std::string& sha256) {
        UserDefaults defaults = UserDefaults::standard();
        defaults.setString(SuperResModelSettings::addressKey, address);
        defaults.setString(SuperResModelSettings::checksumKey, sha256);
    }

    fs::path models() const { return temp.dataHome() / "Quillmark" / "Models"; }

    // The detail of the LocalUpscalerError that loading throws.
    std::string failureDetail(SuperResModelStore& store) {
        // Another exception type escapes to the test; when nothing is thrown the fixed text makes
        // the comparison fail with a readable value.
        try {
            store.loadModel({});
        } catch (const LocalUpscalerError& error) {
            return error.detail();
        }
        return "no LocalUpscalerError";
    }

    test::LocalHttpServer server;
    std::string archive;
    std::string checksum;
};

// Both loads start at once on one store, so one request, one started installation and equal
// results show that the second load waited for the first instead of downloading again.
TEST_F(SuperResModelStoreTest, TwoFirstUsesShareOneInstallationThenPrint2xRunsIt) {
    SuperResModelStore store;
    auto first = std::async(std::launch::async, [&] { return store.loadModel({}); });
    auto second = std::async(std::launch::async, [&] { return store.loadModel({}); });
    const auto a = first.get();
    const auto b = second.get();
    EXPECT_EQ(a, b);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(store.installationsStarted(), 1);
    // The network is kept as a flat file and the archive is kept too, while the extracted folder
    // and the resource-fork folder are gone.
    EXPECT_TRUE(fs::exists(models() / "SuperRes-x2.onnx"));
    EXPECT_TRUE(fs::exists(models() / "SuperRes-x2.zip"));
    EXPECT_FALSE(fs::exists(models() / "SuperRes-x2" / "superres.onnx"));
    EXPECT_FALSE(fs::exists(models() / "__MACOSX"));

    QM_REQUIRE_FFMPEG();
    const fs::path still = test::makeMedia(temp.home(), "still.png",
                                           {"-f", "lavfi", "-i", "testsrc2=size=300x200", "-frames:v", "1"});
    const QImage picture(QString::fromStdString(still.string()));
    ASSERT_FALSE(picture.isNull());
    // The upscaler is called without the store above, so it finds the installed model in the
    // models folder; the request count below shows nothing was fetched.
    const QImage result = LocalUpscaler::upscale(picture, StillUpscale::realESRGAN, 1.0);
    // A 300×200 still doubles to 600×400, so column 599 and row 399 are the last ones, matched
    // against column 299 and row 199 of the source.
    ASSERT_EQ(result.size(), QSize(600, 400));
    // The network blends the last pixels with the padding beyond them: a
    // padding that repeats the edge keeps the edge as bright as it was.
    EXPECT_NEAR(columnMean(result, 599), columnMean(picture, 299), 3.0);
    EXPECT_NEAR(rowMean(result, 399), rowMean(picture, 199), 3.0);
    // Away from the edges it is the still, enlarged.
    const QImage back = result.scaled(300, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double difference = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            difference += std::abs(qGray(back.pixel(x, y)) - qGray(picture.pixel(x, y)));
    EXPECT_LT(difference / (300 * 200), 8.0);
    EXPECT_EQ(server.requests(), 1); // the installed model is loaded, not fetched again
}

TEST_F(SuperResModelStoreTest, FollowsARedirectToTheArchive) {
    // The 302 answer points at the real archive; the count on /model.zip alone shows the redirect
    // was followed once.
    server.answer("/latest", {302, "", server.address("/model.zip")});
    setSettings(server.address("/latest"), checksum);
    SuperResModelStore store;
    EXPECT_TRUE(store.loadModel({}));
    EXPECT_EQ(server.requests("/model.zip"), 1);
}

TEST_F(SuperResModelStoreTest, ANotFoundArchiveLeavesTheModelsFolderUntouched) {
    setSettings(server.address("/gone.zip"), checksum);
    try {
        LocalUpscaler::upscale(QImage(40, 30, QImage::Format_RGB32), StillUpscale::realESRGAN, 1.0);
        ADD_FAILURE() << "no error";
    } catch (const LocalUpscalerError& error) {
        // The store's detail carries the HTTP status and reaches the user inside the upscaler's
        // own message.
        EXPECT_STREQ(error.what(), "Print 2× could not run: Model download failed (404).");
    }
    // An empty models folder after the failure means no partial download or extracted file was
    // left there.
    EXPECT_TRUE(fs::is_empty(models()));
}

// Each case gets a fresh store, so no installation or failure from an earlier case carries over.
TEST_F(SuperResModelStoreTest, ReportsEachInstallationFault) {
    server.answer("/empty.zip", {200, test::zipArchive({{"notes.txt", "no network here"}})});
    const std::string emptyChecksum =
        checksumOf(test::zipArchive({{"notes.txt", "no network here"}}), temp.home());
    const struct {
        std::string address;
        std::string sha256;
        std::string detail;
    } cases[] = {
        {"", checksum, "No model archive is set."},
        {server.address("/model.zip"), "", "No SHA-256 checksum is set for the model archive."},
        {server.address("/model.zip"), std::string(64, 'a'),
         "The model archive does not match its SHA-256 checksum."},
        {server.address("/empty.zip"), emptyChecksum, "The ONNX model was missing after download."},
    };
    for (const auto& c : cases) {
        setSettings(c.address, c.sha256);
        SuperResModelStore store;
        EXPECT_EQ(failureDetail(store), c.detail);
        EXPECT_FALSE(fs::exists(models() / "SuperRes-x2.onnx")) << c.detail;
    }
}

// Nothing listens on this port, so the connection fails before any HTTP answer and the error is
// the network's own type, not a LocalUpscalerError.
TEST_F(SuperResModelStoreTest, AClosedPortIsANetworkError) {
    setSettings("http://127.0.0.1:" + std::to_string(test::LocalHttpServer::closedPort()) + "/model.zip",
                checksum);
    SuperResModelStore store;
    EXPECT_THROW(store.loadModel({}), net::NetworkError);
    EXPECT_TRUE(fs::is_empty(models()));
}

// A fresh temp home has no settings, so the address and checksum read back empty and Print 2×
// fails at its first check.
TEST(SuperResModelSettings, AreEmptyByDefault) {
    test::TempHome home;
    const SuperResModelSettings settings = SuperResModelSettings::fromUserDefaults();
    EXPECT_TRUE(settings.archiveAddress.empty());
    EXPECT_TRUE(settings.archiveSha256.empty());
    try {
        LocalUpscaler::upscale(QImage(40, 30, QImage::Format_RGB32), StillUpscale::realESRGAN, 1.0);
        ADD_FAILURE() << "no error";
    } catch (const LocalUpscalerError& error) {
        EXPECT_STREQ(error.what(), "Print 2× could not run: No model archive is set.");
    }
}

} // namespace
} // namespace quillmark
