/*
 * Builds the single HTML page of a Share gallery. galleryHTML writes the head with the robots tags
 * and the style, then the header, the gate and closed panels and an empty grid, then a script that
 * defines SHARE and PREFIX ahead of the fixed gallery script. With a gate, the item list is
 * serialised, sealed and base64-encoded, and SHARE.items is left empty; without one, the items
 * appear in plain form and seal is null. Each value placed in the script is escaped so that no
 * text can end the script block.
 */
#include "share/ShareGalleryPage.h"

#include <cstdint>
#include <span>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Text.h"
#include "share/ShareGalleryAssets.h"
#include "share/ShareGate.h"
#include "share/SharePasscode.h"

namespace quillmark::ShareComposer {

// Asks search engines not to index the page, follow its links or index its images.
const std::string_view robotsMetaTags =
    "<meta name=\"robots\" content=\""
    "noindex, nofollow, noimageindex"
    "\">\n<meta name=\"googlebot\" content=\""
    "noindex, nofollow, noimageindex"
    "\">\n<meta name=\"googlebot-image\" content=\"noindex, noimageindex\">";

namespace {

// The item list sealed under the gate's key, with what the page needs to
// derive that key again.
nlohmann::json sealedList(const std::vector<ShareGalleryItem>& items, const ShareGate& gate) {
    // Invalid UTF-8 in a name is replaced instead of throwing, so one bad file name cannot stop
    // the page from being written.
    const std::string list =
        nlohmann::json(items).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto box = gate.seal(std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size()));
    // The salt and the iteration count travel beside the box so the page can derive the same key
    // from the passcode.
    return {
        {"iterations", gate.iterations()}, {"list", base64Encode(box)}, {"salt", base64Encode(gate.salt())}};
}

constexpr std::string_view gatePanel = R"(<div id="gate" class="panel gate">
  <p>Enter the passcode from the director.</p>
  <label for="code">Passcode</label>
  <input id="code" type="text" autocomplete="off" autocapitalize="off" spellcheck="false">
  <div><button type="button" id="unlock">Open gallery</button></div>
  <p id="gateError" class="error">That passcode does not match.</p>
</div>
)";

constexpr std::string_view deadPanel = R"(<div id="dead" class="panel dead">
  <h1>This share has expired.</h1>
  <p>Ask the director for a new link. The page is closed.</p>
</div>
)";

} // namespace

std::string scriptStringLiteral(std::string_view text) {
    std::string literal = "\"";
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // "<" so that no text can close the script block ("</script") or open
        // a comment in it; CR and U+2028/U+2029 because they end a line inside
        // a script string, which is a syntax error there.
        if (c == '\\')
            literal += "\\\\";
        else if (c == '"')
            literal += "\\\"";
        else if (c == '\n')
            literal += "\\n";
        else if (c == '\r')
            literal += "\\r";
        else if (c == '<')
            literal += "\\u003C";
        else if (text.substr(at).starts_with("\xE2\x80\xA8") || text.substr(at).starts_with("\xE2\x80\xA9")) {
            literal += text[at + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            at += 2;
        } else
            literal += c;
    }
    return literal + "\"";
}

std::string scriptJSON(const nlohmann::json& value) {
    const std::string json = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string safe;
    safe.reserve(json.size());
    for (const char c : json) {
        if (c == '<')
            safe += "\\u003c";
        else
            safe += c;
    }
    return safe;
}

std::string galleryHTML(std::string_view title, std::string_view studio,
                        const std::vector<ShareGalleryItem>& items, const ShareGate* gate, ShareExpiry expiry,
                        std::chrono::system_clock::time_point now) {
    std::string heading = htmlEscaped(trimmed(title));
    // A blank title falls back to "Proofs"; the window title uses the studio name when there is
    // one, else the heading.
    if (heading.empty())
        heading = "Proofs";
    const std::string studioName = htmlEscaped(trimmed(studio));
    const std::string windowTitle = studioName.empty() ? heading : studioName;

    const auto expires = expiresAt(now, expiry);
    // An expiry is printed as a bare number, and no expiry as null, which isExpired in the script
    // treats as never expiring.
    const std::string expiresText = expires ? fmt::format("{}", *expires) : "null";
    const std::string seal = gate ? scriptJSON(sealedList(items, *gate)) : "null";
    // A sealed page puts no item in the clear: items stays an empty list, and the names travel
    // only inside seal.
    const std::string itemsText = gate ? "[]" : scriptJSON(nlohmann::json(items));

    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += robotsMetaTags;
    page += fmt::format("\n<title>{} — Private share</title>\n", windowTitle);
    page += galleryStyle;
    page += "</head>\n<body>\n<header id=\"live\">\n  <h1>";
    page += fmt::format(
        "{}</h1>\n  <p>Private proofs from {}. Not for publication. Not a public gallery.</p>\n</header>\n",
        heading, studioName.empty() ? "the studio" : studioName);
    page += gatePanel;
    page += deadPanel;
    page += "<main id=\"grid\" class=\"grid\"></main>\n<script>\n";
    // Doubled braces are literal braces in fmt; the passcode prefix goes through
    // scriptStringLiteral so that it becomes a quoted script string.
    page += fmt::format("const SHARE = {{ seal: {}, expiresAt: {}, items: {} }};\nconst PREFIX = {};\n", seal,
                        expiresText, itemsText, scriptStringLiteral(passcodePrefix));
    page += galleryScript;
    page += "</script>\n</body>\n</html>";
    return page;
}

} // namespace quillmark::ShareComposer
