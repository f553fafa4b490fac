#include "share/ShareTexts.h"

#include <fmt/format.h>

#include "platform/foundation/Text.h"

namespace quillmark::ShareComposer {

const std::string_view robotsText = "User-agent: *\n"
                                    "Disallow: /\n"
                                    "Noindex: /\n"
                                    "\n"
                                    "User-agent: Googlebot\n"
                                    "Disallow: /\n"
                                    "\n"
                                    "User-agent: Googlebot-Image\n"
                                    "Disallow: /";

namespace {

// The port the preview server tries first; the demo names it whatever port a
// running server has bound.
constexpr int demoPort = 8765;

} // namespace

std::string readme(std::string_view studio, bool sealed) {
    std::string name = trimmed(studio);
    if (name.empty())
        name = "the studio";
    // The demo server binds to loopback only, where the tunnel reaches it; a
    // plain http.server would offer the client's pictures to the whole local
    // network.
    std::string text =
        fmt::format("SHARE PACK\n"
                    "From {}. Not for publication.\n"
                    "\n"
                    "Drop this folder on your host or tunnel it. Quillmark does not upload the master.\n"
                    "\n"
                    "Local preview: open index.html, or use the in-app Copy link.\n"
                    "Tunnel demo:\n"
                    "  python3 -m http.server --bind 127.0.0.1 {}\n"
                    "  cloudflared tunnel --url http://127.0.0.1:{}\n"
                    "\n"
                    "robots.txt and the gallery page are noindex, nofollow, noimageindex.\n"
                    "Do not add a sitemap. This is a director-to-client delivery link, not a public "
                    "gallery.\n"
                    "\n"
                    "Expiry closes the gallery page only; these files stay on the host until you "
                    "delete them.",
                    name, demoPort, demoPort);
    if (sealed)
        text += "\nThe pictures in stills are encrypted; only the passcode opens them.";
    return text;
}

std::string missingFolderMessage(std::string_view packPath) {
    if (trimmed(packPath).empty())
        return "Write the Share folder first.";
    return "No Share folder yet. Share pack… writes one inside this pack.";
}

} // namespace quillmark::ShareComposer
