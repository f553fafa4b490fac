/*
 * Keeps per-key failure counts for picture conversions in a string dictionary in the user
 * defaults. Each call reloads and rewrites the whole dictionary while holding one mutex for the
 * process. When no positive count is stored, priorCount scans the log file instead and saves any
 * count it finds there, so later calls skip the scan. record and clear each change one key and
 * write the dictionary back. countLoggedFailures is the parser that the fallback uses, and it
 * touches no stored state.
 */
#include "ingest/PictureConvertFailures.h"

#include <charconv>
#include <map>
#include <mutex>

#include "platform/system/XdgFolders.h"
#include "log/StudioLog.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/system/UserDefaults.h"

namespace quillmark::PictureConvertFailures {

namespace {

using Counts = std::map<std::string, int>;

// The mutex is a function-local static, so it exists before the first lock from any thread,
// whatever the order of static initialisation.
std::mutex& memoryLock() {
    static std::mutex lock;
    return lock;
}

// Entries whose value is not a whole number are dropped.
Counts load() {
    Counts counts;
    const auto stored = UserDefaults::standard().stringDictionary(defaultsKey);
    if (!stored)
        return counts;
    for (const auto& [key, text] : *stored) {
        int value = 0;
        // from_chars must use up the whole text: "3" loads as 3, while "3x", "", or a number
        // outside the range of int is skipped.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size())
            counts[key] = value;
    }
    return counts;
}

void save(const Counts& counts) {
    std::map<std::string, std::string> stored;
    for (const auto& [key, value] : counts)
        stored[key] = std::to_string(value);
    UserDefaults::standard().setStringDictionary(defaultsKey, stored);
}

// A missing or unreadable log becomes empty text, so the fallback yields 0 instead of throwing.
std::string readLog() {
    try {
        return readFileContents(StudioLog::logFileURL());
    } catch (...) {
        return {};
    }
}

} // namespace

int countLoggedFailures(std::string_view logText, std::string_view pathField) {
    if (pathField.empty())
        return 0;
    int count = 0;
    std::size_t start = 0;
    // The scan stops at the second match, so the result is 0, 1 or 2 however many lines match.
    while (start < logText.size() && count < 2) {
        std::size_t end = logText.find('\n', start);
        if (end == std::string_view::npos)
            end = logText.size();
        const std::string_view line = logText.substr(start, end - start);
        // On a last line without a newline, start becomes size + 1, which ends the loop.
        start = end + 1;
        // time | step | path | domain code | detail | note: the step and path
        // fields follow the first separator.
        const std::size_t first = line.find(" | ");
        if (first == std::string_view::npos)
            continue;
        const std::string_view rest = line.substr(first + 3);
        for (std::string_view step : {remuxStep, reencodeStep}) {
            // The trailing separator makes the whole path match: for "~/a.mkv", a line with "remux
            // | ~/a.mkv.bak | " is not counted.
            const std::string expected = std::string(step) + " | " + std::string(pathField) + " | ";
            if (rest.starts_with(expected)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

int priorCount(const std::string& key, const std::filesystem::path& master) {
    std::lock_guard guard(memoryLock());
    Counts counts = load();
    // A stored value of 0 or less falls through to the log scan.
    if (auto found = counts.find(key); found != counts.end() && found->second > 0)
        return found->second;
    const int logged = countLoggedFailures(readLog(), tildePath(master, homeFolder()));
    if (logged > 0) {
        counts[key] = logged;
        save(counts);
    }
    return logged;
}

int record(const std::string& key) {
    std::lock_guard guard(memoryLock());
    Counts counts = load();
    // operator[] inserts 0 for an unknown key, so the first failure stores 1.
    const int count = counts[key] + 1;
    counts[key] = count;
    save(counts);
    return count;
}

void clear(const std::string& key) {
    std::lock_guard guard(memoryLock());
    Counts counts = load();
    counts.erase(key);
    save(counts);
}

} // namespace quillmark::PictureConvertFailures
