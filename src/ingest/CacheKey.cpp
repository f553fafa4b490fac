/*
 * Builds a file's cache key. It standardizes the path, reads the size and modification time with
 * fallbacks, joins them into text and hashes that with SHA-256 down to 24 hexadecimal characters.
 * audioProxyURL turns the key into a file name under the cache folder's Proxies directory.
 */
#include "ingest/CacheKey.h"

#include <array>
#include <charconv>
#include <chrono>
#include <system_error>

#include <QCryptographicHash>
#include <fmt/format.h>

#include "platform/foundation/Text.h"

namespace quillmark::MasterOpen {

namespace {

// 0001-01-01 00:00 UTC, for a file whose modification time cannot be read.
constexpr double distantPastSeconds = -62135596800.0;

// Normalization is purely lexical, so links are not resolved. A trailing separator leaves an empty
// filename, so "/a/b/" becomes "/a/b", while the root itself is kept.
std::filesystem::path standardized(const std::filesystem::path& url) {
    std::filesystem::path path = std::filesystem::absolute(url).lexically_normal();
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path())
        path = path.parent_path();
    return path;
}

} // namespace

std::string cacheKeyText(const std::filesystem::path& standardizedPath, std::uintmax_t size, double seconds) {
    // Fixed notation in its shortest form that reads back as the same double.
    std::array<char, 400> digits{};
    const auto written =
        std::to_chars(digits.data(), digits.data() + digits.size(), seconds, std::chars_format::fixed);
    // If to_chars fails, the time text starts empty and becomes ".0". A whole number such as
    // 1700000000 becomes "1700000000.0", while 1700000000.5 stays as it is.
    std::string time(digits.data(), written.ec == std::errc{} ? written.ptr : digits.data());
    if (time.find('.') == std::string::npos)
        time += ".0";
    // For example, "/m/a.mov|1024|1700000000.5".
    return fmt::format("{}|{}|{}", standardizedPath.string(), size, time);
}

double secondsSince1970(std::filesystem::file_time_type time) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<nanoseconds>(file_clock::to_sys(time).time_since_epoch());
    // floor rounds toward negative infinity, so the nanosecond part is always between 0 and one
    // second, even before 1970. For example, -1.5 s becomes -2 plus 0.5.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const auto nanosecondPart = sinceEpoch - wholeSeconds;
    return static_cast<double>(wholeSeconds.count()) + static_cast<double>(nanosecondPart.count()) / 1e9;
}

std::string cacheKey(const std::filesystem::path& url) {
    const std::filesystem::path path = standardized(url);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A missing file gives no error code, only a not-found status. It is turned into an error here
    // so that both cases throw the same exception.
    if (!error && !std::filesystem::exists(status))
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error)
        throw std::filesystem::filesystem_error("Could not read the file's attributes", path, error);
    // Size and time failures do not stop the key: size falls back to 0 and the time to
    // distantPastSeconds.
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        size = 0;
    double seconds = distantPastSeconds;
    const auto written = std::filesystem::last_write_time(path, error);
    if (!error)
        seconds = secondsSince1970(written);
    const std::string text = cacheKeyText(path, size, seconds);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                 QCryptographicHash::Sha256)
            .toHex();
    // toHex gives lower-case digits; 24 of them keep 96 bits of the digest.
    return digest.left(24).toStdString();
}

std::optional<std::filesystem::path> audioProxyURL(const std::string& path,
                                                   const std::filesystem::path& cacheFolder) {
    const std::string file = trimmed(path);
    if (file.empty())
        return std::nullopt;
    // Any exception while computing the key, from path handling or attribute reading, gives none
    // instead.
    try {
        return cacheFolder / "Proxies" / (cacheKey(file) + "-audio.mp4");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace quillmark::MasterOpen
