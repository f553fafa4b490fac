// The gallery page in a real browser, served by the real preview server on
// 127.0.0.1: the passcode opens the sealed pictures through Web Crypto, and
// nothing else does.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "share/SharePreviewServerClient.h"
#include "share/SharePreviewServerLoopback.h"
#include "share/ShareWriter.h"
#include "support/ChromiumDriver.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Mixed case, so that the all-lowercase attempt below shows the passcode is case-sensitive.
const std::string passcode = "Zq7Vx9Kp";

// The ASSERT returns only from this helper, but a failed save still marks the test as failed.
void writePicture(const fs::path& path, int width, int height, QColor color, const char* format) {
    fs::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format));
}

// A script promise that settles once `condition` holds, woken by changes to
// the page rather than by a timer.
std::string once(const std::string& condition) {
    // check() runs once straight away, so a condition that already holds settles at once. Later
    // checks run only when the page changes, and the observer is disconnected once the condition
    // holds.
    return "new Promise((resolve) => { const observer = new MutationObserver(() => check());"
           " const check = () => { if (" +
           condition +
           ") { observer.disconnect(); resolve(true); } };"
           " observer.observe(document.documentElement, { attributes: true, childList: true, subtree: true,"
           " characterData: true }); check(); })";
}

// Every picture of the grid, decoded (a picture that cannot be decoded fails the script).
const std::string decodedPictures =
    "Promise.all([...document.querySelectorAll('#grid figure')].map((figure) => {"
    " const img = figure.querySelector('a > img');"
    " return img.decode().then(() => ({ caption: figure.querySelector('figcaption').textContent, alt: "
    "img.alt,"
    " width: img.naturalWidth, height: img.naturalHeight, scheme: new URL(img.src).protocol,"
    " sameTarget: figure.querySelector('a').href === img.src })); }))";

// A snapshot of which panels are open, the figure count, the visible error text (null when hidden)
// and the page text.
const std::string pageState = "({ header: getComputedStyle(document.getElementById('live')).display,"
                              " gate: document.getElementById('gate').classList.contains('open'),"
                              " dead: document.getElementById('dead').classList.contains('open'),"
                              " grid: document.getElementById('grid').classList.contains('open'),"
                              " figures: document.querySelectorAll('figure').length,"
                              " error: document.getElementById('gateError').classList.contains('open')"
                              "   ? document.getElementById('gateError').textContent : null,"
                              " text: document.body.innerText })";

// One browser serves the whole suite: it takes seconds to start.
class ShareGalleryBrowserTest : public test::TempHomeTest {
  protected:
    // A browser that is not installed leaves browser_ null, so each test is skipped. A browser
    // that fails to start stores its message, and that makes each SetUp fail.
    static void SetUpTestSuite() {
        if (test::ChromiumDriver::browserPath().empty())
            return;
        try {
            browser_ = std::make_unique<test::ChromiumDriver>();
        } catch (const std::exception& error) {
            startFailure_ = error.what();
        }
    }
    static void TearDownTestSuite() { browser_.reset(); }

    void SetUp() override {
        ASSERT_EQ(startFailure_, "");
        if (!browser_)
            GTEST_SKIP() << "Chromium is not installed (Debian package chromium).";
        // Two of the three pictures sit in a subfolder. The expected order puts "frame 2" before
        // "frame 10".
        writePicture(pack / "07_Proofs" / "Bride & Groom #1.jpg", 64, 48, Qt::blue, "JPG");
        writePicture(pack / "07_Proofs" / "set" / "frame 10.png", 40, 30, Qt::red, "PNG");
        writePicture(pack / "07_Proofs" / "set" / "frame 2.JPG", 32, 24, Qt::green, "JPG");
    }

    // Shares the 07_Proofs folder of the pack, with the given passcode and expiry, as if written
    // at time `now`.
    ShareWriteResult share(const ShareOptions& options, std::chrono::system_clock::time_point now) {
        return ShareComposer::writeShare(pack, {"07_Proofs", "", ""}, "Velvet Harbor", "Studio North",
                                         options, now);
    }

    // The real preview server on the Share folder, on ports free now.
    void serve(const fs::path& folder) {
        SharePreviewServerOptions options;
        // The server is offered three ports that are free at this moment.
        options.ports = {test::freePort(), test::freePort(), test::freePort()};
        server.emplace(folder, options);
        server->start();
        ASSERT_TRUE(server->previewURL().has_value());
    }

    // The page's address under the server's own link ("http://127.0.0.1:<port>/").
    std::string address(const std::string& path) const { return *server->previewURL() + path.substr(1); }

    // Kept for a look when QM_SHOT_DIR names a folder.
    void keepScreenshot(const std::string& name) {
        // The screenshot must start with the PNG signature even when it is not kept.
        const std::string png = browser().screenshotPng();
        EXPECT_TRUE(png.starts_with("\x89PNG"));
        if (const char* folder = std::getenv("QM_SHOT_DIR"))
            writeFileAtomically(fs::path(folder) / name, png);
    }

    static test::ChromiumDriver& browser() { return *browser_; }

    // Shared by every test in the suite and released in TearDownTestSuite.
    static inline std::unique_ptr<test::ChromiumDriver> browser_;
    static inline std::string startFailure_;
    // The pack lives under the temporary home, so each test writes its own.
    fs::path pack = temp.home() / "Velvet Harbor";
    std::optional<LoopbackSharePreviewServer> server;
};

TEST_F(ShareGalleryBrowserTest, TheRightPasscodeWithSpacesOpensEveryPicture) {
    serve(share({passcode, ShareExpiry::days7}, std::chrono::system_clock::now()).folderURL);
    browser().open(address("/index.html"));
    // A gated share opens on the passcode panel.
    EXPECT_TRUE(browser().evaluate(pageState).at("gate"));
    keepScreenshot("share-gate.png");

    browser().evaluate("document.getElementById('code').focus()");
    // Spaces are typed around the passcode, and the page must still accept it.
    browser().insertText("  " + passcode + " ");
    browser().pressEnter();
    browser().evaluate(once("document.getElementById('grid').classList.contains('open')"));
    const nlohmann::json pictures = browser().evaluate(decodedPictures);
    // The blob: addresses show the pictures were decrypted in the page. Each link must point at
    // the same address as its image.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"caption": "Bride & Groom #1", "alt": "Bride & Groom #1", "width": 64, "height": 48, "scheme": "blob:", "sameTarget": true},
        {"caption": "frame 2", "alt": "frame 2", "width": 32, "height": 24, "scheme": "blob:", "sameTarget": true},
        {"caption": "frame 10", "alt": "frame 10", "width": 40, "height": 30, "scheme": "blob:", "sameTarget": true}])");
    EXPECT_EQ(pictures, expected);
    const nlohmann::json state = browser().evaluate(pageState);
    EXPECT_FALSE(state.at("gate"));
    EXPECT_EQ(state.at("error"), nullptr);
    keepScreenshot("share-open.png");
}

TEST_F(ShareGalleryBrowserTest, AWrongOrOtherCasePasscodeShowsTheErrorAndNoPicture) {
    serve(share({passcode, ShareExpiry::never}, std::chrono::system_clock::now()).folderURL);
    // A wrong code, the right code in lowercase, and an empty code must all be refused.
    for (const std::string& attempt : {std::string("Wrong123"), std::string("zq7vx9kp"), std::string("")}) {
        SCOPED_TRACE(attempt);
        browser().open(address("/index.html"));
        // The JSON dump quotes the attempt safely as script text before the script clicks the
        // unlock button.
        browser().evaluate("document.getElementById('code').value = " + nlohmann::json(attempt).dump() +
                           "; document.getElementById('unlock').click()");
        browser().evaluate(once("document.getElementById('gateError').classList.contains('open')"));
        const nlohmann::json state = browser().evaluate(pageState);
        EXPECT_EQ(state.at("error"), "That passcode does not match.");
        EXPECT_TRUE(state.at("gate"));
        EXPECT_FALSE(state.at("grid"));
        EXPECT_EQ(state.at("figures"), 0);
    }
    keepScreenshot("share-wrong.png");
    // What the last page fetched, as the browser itself recorded it.
    const nlohmann::json fetched =
        browser().evaluate("performance.getEntriesByType('resource').map((entry) => entry.name)");
    for (const auto& url : fetched)
        EXPECT_FALSE(url.get<std::string>().ends_with(".bin"))
            << "no sealed picture is fetched without the key";
}

TEST_F(ShareGalleryBrowserTest, AnExpiredShareShowsOnlyTheClosedPanel) {
    // A 24-hour share written 25 hours ago has already expired when the page is opened.
    serve(share({passcode, ShareExpiry::hours24}, std::chrono::system_clock::now() - 25h).folderURL);
    browser().open(address("/index.html"));
    const nlohmann::json state = browser().evaluate(pageState);
    // The live header is hidden while the closed panel is shown.
    EXPECT_EQ(state.at("header"), "none");
    EXPECT_TRUE(state.at("dead"));
    EXPECT_FALSE(state.at("gate"));
    EXPECT_FALSE(state.at("grid"));
    EXPECT_EQ(state.at("text"),
              "This share has expired.\n\nAsk the director for a new link. The page is closed.");
    keepScreenshot("share-expired.png");
}

TEST_F(ShareGalleryBrowserTest, AnOpenShareShowsItsGridAtOnce) {
    // A passcode of a single space produces an open share: the grid appears with no gate.
    serve(share({" ", ShareExpiry::days30}, std::chrono::system_clock::now()).folderURL);
    browser().open(address("/index.html"));
    const nlohmann::json state = browser().evaluate(pageState);
    EXPECT_TRUE(state.at("grid"));
    EXPECT_FALSE(state.at("gate"));
    const nlohmann::json pictures = browser().evaluate(decodedPictures);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].at("caption"), "Bride & Groom #1") << "a \"#\" in a name stays part of its address";
    EXPECT_EQ(pictures[0].at("width"), 64);
    // The pictures of an open share are plain files served over http rather than blob: addresses.
    for (const auto& picture : pictures)
        EXPECT_EQ(picture.at("scheme"), "http:");
}

TEST_F(ShareGalleryBrowserTest, AGatedPageOpenedFromDiskAsksForThePreviewLink) {
    const ShareWriteResult result = share({passcode, ShareExpiry::never}, std::chrono::system_clock::now());
    // Opened from disk without the server, a gated page shows no pictures and asks for the preview
    // link instead.
    browser().open("file://" + result.indexURL.string());
    const nlohmann::json state = browser().evaluate(pageState);
    EXPECT_TRUE(state.at("gate"));
    EXPECT_EQ(state.at("error"), "Open the local preview link so the passcode gate can run.");
    EXPECT_EQ(state.at("figures"), 0);
}

} // namespace
} // namespace quillmark
