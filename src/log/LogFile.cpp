#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QStringDecoder>

#include "log/StudioLog.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UniqueFd.h"
#include "platform/system/XdgFolders.h"

namespace quillmark::StudioLog {

namespace fs = std::filesystem;

namespace {

// Guards every change of the log file: appends and cuts never overlap, so no
// line is torn or lost to a cut that read the file before it was written.
std::mutex& fileLock() {
    static std::mutex lock;
    return lock;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Keeps the last bytes of the file, starting at a whole line, so the file
// stays valid UTF-8 and its first line is not a fragment that a reader
// would miscount.
void cutToTail(const fs::path& path) {
    std::string content;
    try {
        content = readFileContents(path);
    } catch (const std::exception&) {
        content.clear();
    }
    std::string_view kept(content);
    if (kept.size() > logFileKeptBytes) {
        const std::size_t start = kept.size() - logFileKeptBytes;
        kept.remove_prefix(start);
        if (content[start - 1] != '\n') {
            const std::size_t lineBreak = kept.find('\n');
            if (lineBreak != std::string_view::npos && lineBreak + 1 < kept.size())
                kept.remove_prefix(lineBreak + 1);
            else // one line longer than the whole kept part: at least start at a whole character
                while (!kept.empty() && (static_cast<unsigned char>(kept.front()) & 0xC0) == 0x80)
                    kept.remove_prefix(1);
        }
    }
    try {
        writeFileAtomically(path, kept);
    } catch (const std::exception&) {
    }
}

bool isValidUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

} // namespace

fs::path logFileURL() {
    return logsFolder() / "quillmark.log";
}

void appendToFile(std::string_view line) {
    const fs::path path = logFileURL();
    std::lock_guard lock(fileLock());
    ensureDirectory(path.parent_path());
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.isOpen())
        return;
    std::string record(line);
    record.push_back('\n');
    writeAll(fd.get(), record); // one write of the whole line at the end of the file
    struct stat status {};
    const bool tooLarge =
        ::fstat(fd.get(), &status) == 0 && static_cast<std::uintmax_t>(status.st_size) > logFileCutThreshold;
    fd.reset();
    if (tooLarge)
        cutToTail(path);
}

std::string logFileTail(std::size_t count) {
    std::string content;
    try {
        std::lock_guard lock(fileLock());
        content = readFileContents(logFileURL());
    } catch (const std::exception&) {
        return {};
    }
    if (!isValidUtf8(content))
        return {};
    std::vector<std::string_view> lines;
    std::string_view rest(content);
    while (!rest.empty()) {
        const std::size_t lineBreak = rest.find('\n');
        const std::string_view line = rest.substr(0, lineBreak);
        if (!line.empty())
            lines.push_back(line);
        if (lineBreak == std::string_view::npos)
            break;
        rest.remove_prefix(lineBreak + 1);
    }
    const std::size_t first = lines.size() > count ? lines.size() - count : 0;
    std::string tail;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (!tail.empty())
            tail.push_back('\n');
        tail.append(lines[i]);
    }
    return tail;
}

} // namespace quillmark::StudioLog
