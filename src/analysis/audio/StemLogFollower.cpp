/*
 * Polls the split tool's stderr and stdout logs while it runs and forwards the newest progress as
 * a StemSplitSignal. Each pass reads the last 12000 bytes of both files. When the combined
 * character count has changed, it parses every line and keeps the last reading
 * DemucsProgressParser accepts. That reading becomes a byte, media-time or fraction signal,
 * preferred in that order.
 */
#include "analysis/audio/VocalStemSplitter.h"

#include <chrono>
#include <fstream>

#include "analysis/audio/StemProgressParser.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeText.h"

namespace fs = std::filesystem;

namespace quillmark::VocalStemSplitter {

namespace {

// Treats \n and \r alike, so carriage-return redraws of a progress bar become separate lines;
// empty lines are dropped.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            if (i > start)
                lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

std::optional<StemSplitSignal> signalOf(const DemucsProgressParser::Reading& reading) {
    // A zero total can give no share, so such a byte or media pair falls through to the next kind
    // of signal.
    if (reading.bytesDone && reading.bytesTotal && *reading.bytesTotal >= 1)
        return StemSplitBytes{*reading.bytesDone, *reading.bytesTotal};
    if (reading.mediaCurrent && reading.mediaTotal && *reading.mediaTotal > 0)
        return StemSplitMediaTime{*reading.mediaCurrent, *reading.mediaTotal};
    if (reading.fraction)
        return StemSplitFraction{*reading.fraction};
    return std::nullopt;
}

} // namespace

std::string readTail(const fs::path& file, std::size_t maxBytes) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return {};
    std::streamoff start = 0;
    if (stream.seekg(0, std::ios::end)) {
        const std::streamoff size = stream.tellg();
        // Starts maxBytes before the end; e.g. a 50000-byte file read with 12000 starts at byte
        // 38000.
        if (size > 0 && static_cast<std::uintmax_t>(size) > maxBytes)
            start = size - static_cast<std::streamoff>(maxBytes);
    }
    // Clears any failure state left by the end seek, so the read from start still happens.
    stream.clear();
    stream.seekg(start, std::ios::beg);
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return utf8Text(unicodeScalars(bytes));
}

void followLogs(const fs::path& stdoutFile, const fs::path& stderrFile, const UpdateHandler& onUpdate,
                std::stop_token stop, const Clock& clock) {
    std::size_t lastLength = 0;
    while (!stop.stop_requested()) {
        const std::string text = readTail(stderrFile, 12000) + "\n" + readTail(stdoutFile, 12000);
        const std::size_t length = characterCount(text);
        // Parsing only when the length differs skips the work on polls where nothing was written.
        if (length != lastLength) {
            lastLength = length;
            std::optional<DemucsProgressParser::Reading> newest;
            for (std::string_view line : linesOf(text))
                if (auto reading = DemucsProgressParser::parse(line))
                    newest = reading;
            if (newest && onUpdate)
                if (auto signal = signalOf(*newest))
                    onUpdate(*signal);
        }
        // Waits 400 ms between polls with the stop token, and the loop checks the token again
        // before the next read.
        clock.sleepFor(std::chrono::milliseconds(400), stop);
    }
}

} // namespace quillmark::VocalStemSplitter
