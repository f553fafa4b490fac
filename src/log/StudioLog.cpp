/*
 * Turns a failure into one log line and sends it to the system log, to an 80-line memory buffer
 * and to the log file. recordFailure gathers the fields (file note, home-relative path, error
 * domain, code and redacted text, user sentence) and hands the Failure to write, which formats it
 * through formatLine. recentLines and diagnostics read the lines back, from the file first and
 * from memory second.
 */
#include "log/StudioLog.h"

#include <deque>
#include <mutex>

#include <fmt/format.h>

#include "platform/foundation/ErrorDetails.h"
#include "platform/system/SystemLog.h"
#include "platform/system/XdgFolders.h"

namespace quillmark::StudioLog {

namespace {

// Process-wide line buffer, oldest first; the mutex guards every push, trim and copy.
struct Memory {
    std::mutex lock;
    std::deque<std::string> lines;
};

Memory& memory() {
    static Memory instance;
    return instance;
}

// A field with every line break written as a space (CR LF counts as one).
std::string onOneLine(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        // A CR LF pair becomes a single space, not two.
        if (c == '\r' && i + 1 < field.size() && field[i + 1] == '\n') {
            out.push_back(' ');
            ++i;
        } else if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            out.push_back(' ');
        } else if (c == 0xC2 && i + 1 < field.size() && static_cast<unsigned char>(field[i + 1]) == 0x85) {
            out.push_back(' '); // U+0085 next line
            ++i;
        } else if (c == 0xE2 && i + 2 < field.size() && static_cast<unsigned char>(field[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(field[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(field[i + 2]) == 0xA9)) {
            out.push_back(' '); // U+2028 line separator, U+2029 paragraph separator
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace

void record(std::string_view step, const std::optional<std::filesystem::path>& url,
            const std::exception& error) {
    // A Failure is passed over, so one thrown on after recordFailure wrote it is not logged twice.
    if (dynamic_cast<const Failure*>(&error) != nullptr)
        return;
    recordFailure(step, url, &error);
}

Failure recordFailure(std::string_view step, const std::optional<std::filesystem::path>& url,
                      const std::exception* error, const std::optional<std::string>& note) {
    Failure failure;
    failure.step = std::string(step);
    // A given note is used as it stands, so the file is not read again.
    if (note)
        failure.fileNote = *note;
    else if (url)
        failure.fileNote = fileNote(*url);
    if (url)
        failure.path = tildePath(*url, homeFolder());
    if (error != nullptr) {
        const ErrorDetails details = errorDetails(*error);
        failure.domain = details.domain;
        failure.code = details.code;
        failure.underlyingMessage = redactingApiKeys(details.description);
        // A sentence that wraps a library's error logs that error's domain,
        // code and text, so the line names the real cause.
        if (const std::optional<ErrorDetails> cause = causeDetails(*error)) {
            failure.domain = cause->domain;
            failure.code = cause->code;
            failure.underlyingMessage =
                redactingApiKeys(fmt::format("{} ({})", details.description, cause->description));
        }
    }
    // The user sentence comes from the finished file note and the original error, not from the
    // cause.
    failure.message = userMessage(failure.fileNote, error);
    write(failure);
    return failure;
}

std::string formatLine(std::string_view step, std::string_view path, std::string_view domain,
                       std::int64_t code, std::string_view detail, std::string_view fileNote, Date at) {
    return fmt::format("{} | {} | {} | {} {} | {} | {}", formatISO8601(at), onOneLine(step), onOneLine(path),
                       onOneLine(domain), code, onOneLine(redactingApiKeys(detail)), onOneLine(fileNote));
}

void write(const Failure& failure) {
    // The detail field holds the error text when there is one and the user sentence otherwise, so
    // a failure without an error still has a detail.
    const std::string& detail =
        failure.underlyingMessage.empty() ? failure.message : failure.underlyingMessage;
    const std::string line =
        formatLine(failure.step, failure.path, failure.domain, failure.code, detail, failure.fileNote);
    SystemLog::error("com.quillmark", "open", line);
    {
        Memory& kept = memory();
        std::lock_guard lock(kept.lock);
        kept.lines.push_back(line);
        // Trimmed from the front, so only the newest 80 lines remain.
        while (kept.lines.size() > memoryLineLimit)
            kept.lines.pop_front();
    }
    // The file append comes last and takes its own lock, outside the memory lock.
    appendToFile(line);
}

std::vector<std::string> memoryLines() {
    Memory& kept = memory();
    std::lock_guard lock(kept.lock);
    return {kept.lines.begin(), kept.lines.end()};
}

std::string recentLines(std::size_t count) {
    // The file is preferred; memory serves when the file is missing, unreadable, not valid UTF-8
    // or without a non-empty line.
    std::string fromFile = logFileTail(count);
    if (!fromFile.empty())
        return fromFile;
    const std::vector<std::string> lines = memoryLines();
    const std::size_t first = lines.size() > count ? lines.size() - count : 0;
    std::string text;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first)
            text.push_back('\n');
        text.append(lines[i]);
    }
    return text;
}

std::string diagnostics(std::string_view selected, std::string_view master, std::string_view masterPath,
                        std::string_view lastError) {
    // Ends with the last 30 log lines after the tilde form of the log file's path.
    return fmt::format("Selected: {}\nMaster: {}\nMaster path: {}\nLast error: {}\nLog: {}\n{}", selected,
                       master, masterPath, lastError, tildePath(logFileURL(), homeFolder()), recentLines(30));
}

} // namespace quillmark::StudioLog
