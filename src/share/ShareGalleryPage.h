#pragma once

// The text of a Share folder's "index.html": one self-contained page that
// shows the pictures once the visitor's passcode opens them, or a closed
// notice once the share has expired. Pure; any thread.

#include "platform/foundation/HtmlEscape.h"
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "share/ShareExpiry.h"
#include "share/ShareGalleryItem.h"

namespace quillmark {

class ShareGate;

namespace ShareComposer {

// The robots, googlebot and googlebot-image meta lines, without a final line feed.
extern const std::string_view robotsMetaTags;

// "&", "<", ">", the double quote and "'" as entities, in that order.
using quillmark::htmlEscaped;

// The text in double quotes with backslash, double quote, line feed, carriage
// return, "<" (as "\u003C"), U+2028 and U+2029 escaped, so any text is one
// string in a script block and cannot end it.
std::string scriptStringLiteral(std::string_view text);

// Compact JSON with sorted keys, "/" left alone and every "<" written as
// "\u003c", so no text can close the script block it sits in. Text that is
// not valid UTF-8 is written with U+FFFD in place of each broken sequence.
std::string scriptJSON(const nlohmann::json& value);

// The page. Without a gate the data line lists the items and `seal` is null;
// with one, `items` is empty and `seal` holds the salt, the iteration count
// and the item list sealed under the gate's key, so neither names nor
// captions are in clear. Title and studio are trimmed and escaped.
std::string galleryHTML(std::string_view title, std::string_view studio,
                        const std::vector<ShareGalleryItem>& items, const ShareGate* gate, ShareExpiry expiry,
                        std::chrono::system_clock::time_point now);

} // namespace ShareComposer

} // namespace quillmark
