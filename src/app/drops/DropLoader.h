#pragma once

// Reading a drop into local file paths. The entries of a drop are taken out
// of the window system's drag data on the main thread; each is then turned
// into a file path on a worker (bytes that are no file on disk are copied
// into the drops folder there), and the paths go back to the main thread in
// one list.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QUrl>

#include "app/drops/DroppedURLText.h"

class QMimeData;
class QObject;

namespace quillmark {

// The bytes of one media type that a dragging program offers.
struct DroppedRepresentation {
    std::string mimeType;
    std::vector<std::uint8_t> bytes;

    bool operator==(const DroppedRepresentation&) const = default;
};

// One entry of a drop and the forms it offers, tried in this order.
struct DroppedProvider {
    std::optional<QUrl> url;                // a URL object
    std::optional<DroppedItem> fileURLItem; // bytes or text that may name a file
    std::vector<DroppedRepresentation> representations;

    bool operator==(const DroppedProvider&) const = default;
};

// The entries of the drag data: one per URL it lists; without URLs, one
// holding its URL list bytes or its text and the sound or movie bytes it
// offers. Main thread, while the drop is under way.
std::vector<DroppedProvider> droppedProviders(const QMimeData& data);

// The file one entry names: its URL, else the file its item names, else a
// copy of its first movie or sound bytes (MPEG-4 movie, QuickTime movie, any
// movie, MPEG-4 audio, any audio). None when nothing yields a file.
std::optional<std::filesystem::path> loadDroppedURL(const DroppedProvider& provider);

// How one entry becomes a file; loadDroppedURL unless a caller brings its own.
using DroppedURLLoad = std::function<std::optional<std::filesystem::path>(const DroppedProvider&)>;

// Loads every entry on a worker and then runs `completion` once on the main
// thread with the files in the drop's own order (an entry that yields no
// file leaves no gap), whichever load finished first, unless `context` is
// gone by then. Called on the main thread; returns at once.
void loadDroppedURLs(std::vector<DroppedProvider> providers, QObject* context,
                     std::function<void(std::vector<std::filesystem::path>)> completion,
                     DroppedURLLoad load = loadDroppedURL);

} // namespace quillmark
