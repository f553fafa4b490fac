/*
 * Names, parses and lists a still's upscale files. upscaleFileName joins the id, engine setting
 * name, crop token and strength percent with dashes and may add a crop-window suffix.
 * parseUpscaleFileName reads back only the three fields after the id. rescueFiles lists the
 * upscale folder by id prefix and image extension, oldest first. upscaleFiles puts the rescued
 * file in front without listing it twice.
 */
#include "stills/pictures/UpscaleFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/Text.h"
#include "stills/pictures/StillPaths.h"

namespace fs = std::filesystem;

namespace quillmark::StillPixels {

namespace {

// Each crop mode has one token, and the same table serves writing and reading, so the two
// directions agree.
constexpr std::array<std::pair<FrameCropMode, std::string_view>, 5> cropTokens{{
    {FrameCropMode::autoCrop, "auto"},
    {FrameCropMode::source, "source"},
    {FrameCropMode::square, "1x1"},
    {FrameCropMode::portrait, "4x5"},
    {FrameCropMode::story, "9x16"},
}};

std::string_view cropToken(FrameCropMode crop) {
    for (auto [mode, token] : cropTokens)
        if (mode == crop)
            return token;
    return "auto";
}

std::optional<FrameCropMode> cropFromToken(std::string_view token) {
    for (auto [mode, text] : cropTokens)
        if (text == token)
            return mode;
    return std::nullopt;
}

// Clamps to 0–100 and rounds: 0.456 gives 46, 1.7 gives 100, and NaN or a negative value gives 0.
long strengthPercent(double strength) {
    if (!(strength > 0))
        return 0;
    return std::lround(std::min(strength, 1.0) * 100);
}

// A file whose date cannot be read gets the earliest time, so it sorts first.
fs::file_time_type modificationDate(const fs::path& path) {
    std::error_code error;
    const auto date = fs::last_write_time(path, error);
    return error ? fs::file_time_type::min() : date;
}

bool listedExtension(const fs::path& name) {
    static constexpr std::array<std::string_view, 6> extensions{".jpg",  ".jpeg", ".png",
                                                                ".heic", ".tif",  ".tiff"};
    const std::string extension = lowercased(name.extension().string());
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// The file manager's order: letters without regard to case, runs of digits
// by their value ("copy-9" before "copy-10").
bool naturalLess(const std::string& first, const std::string& second) {
    // Digit runs that differ only in leading zeros compare equal, so "a07" and "a7" tie both ways.
    std::size_t i = 0, j = 0;
    while (i < first.size() && j < second.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(first[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(second[j])) != 0;
        if (digitA && digitB) {
            std::size_t endA = i, endB = j;
            while (endA < first.size() && std::isdigit(static_cast<unsigned char>(first[endA])))
                ++endA;
            while (endB < second.size() && std::isdigit(static_cast<unsigned char>(second[endB])))
                ++endB;
            std::string_view a(first.data() + i, endA - i), b(second.data() + j, endB - j);
            while (a.size() > 1 && a.front() == '0')
                a.remove_prefix(1);
            while (b.size() > 1 && b.front() == '0')
                b.remove_prefix(1);
            // Once leading zeros are stripped, a longer run is the larger number: "10" beats "9"
            // by length. Runs of equal length compare as text.
            if (a.size() != b.size())
                return a.size() < b.size();
            if (a != b)
                return a < b;
            i = endA;
            j = endB;
            continue;
        }
        // Characters other than paired digits compare by their lower-case character code, so a
        // digit facing a letter sorts by code.
        const int a = std::tolower(static_cast<unsigned char>(first[i]));
        const int b = std::tolower(static_cast<unsigned char>(second[j]));
        if (a != b)
            return a < b;
        ++i;
        ++j;
    }
    // With one string a prefix of the other, the one with fewer characters left sorts first.
    return first.size() - i < second.size() - j;
}

} // namespace

// A rescued path wins even when its file is missing. Example: thumbnail
// "/c/Stills/Thumbnails/ab/x.jpg" gives "/c/Stills/Rescues".
std::optional<fs::path> rescuesFolder(const CandidateFrame& frame) {
    if (!trimmed(frame.rescuedPath).empty())
        return fs::path(frame.rescuedPath).parent_path();
    const std::string thumbnail = trimmed(frame.thumbnailPath);
    if (thumbnail.empty())
        return std::nullopt;
    return fs::path(thumbnail).parent_path().parent_path().parent_path() / "Rescues";
}

// Example: a strength of 0.5 with crop square gives "<id>-<engine>-1x1-50.jpg".
std::string upscaleFileName(const CandidateFrame& frame, StillUpscale engine, FrameCropMode crop,
                            double strength) {
    std::string name = fmt::format("{}-{}-{}-{}", frame.id.toString(), settingName(engine), cropToken(crop),
                                   strengthPercent(strength));
    // A window of x 0.5 and width −0.25 is written as x 0.250 and width 0.250, three decimals
    // each.
    if (const auto window = frame.manualCrop(crop)) {
        // The window as a standardised rectangle: least corner, absolute sides.
        const double x = window->width < 0 ? window->x + window->width : window->x;
        const double y = window->height < 0 ? window->y + window->height : window->y;
        name += fmt::format("-{:.3f}-{:.3f}-{:.3f}-{:.3f}", x, y, std::abs(window->width),
                            std::abs(window->height));
    }
    return name + ".jpg";
}

std::optional<ParsedUpscaleName> parseUpscaleFileName(std::string_view nameOrPath) {
    // The stem drops the folder and the extension, so a full path and a bare name parse alike.
    const std::string base = fs::path(std::string(nameOrPath)).stem().string();
    // Needs 36 characters for the id, a dash at index 36, and at least one character after it.
    if (base.size() < 38 || base[36] != '-')
        return std::nullopt;
    const auto id = Uuid::fromString(base.substr(0, 36));
    if (!id)
        return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view rest = std::string_view(base).substr(37);
    // Splits on every dash; the last piece is everything after the final dash.
    while (true) {
        const auto dash = rest.find('-');
        pieces.push_back(rest.substr(0, dash));
        if (dash == std::string_view::npos)
            break;
        rest.remove_prefix(dash + 1);
    }
    // Fields after the third, such as a window suffix, are never read.
    if (pieces.size() < 3)
        return std::nullopt;
    const auto engine = stillUpscaleFromSettingName(pieces[0]);
    const auto crop = cropFromToken(pieces[1]);
    if (!engine || !crop)
        return std::nullopt;
    std::string_view digits = pieces[2];
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    long strength = 0;
    // The number must use the whole field: "50" parses, while "5x" and an empty field are
    // rejected.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), strength);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return ParsedUpscaleName{*id, *engine, *crop, negative ? -strength : strength};
}

std::optional<std::string> versionTitle(std::string_view path) {
    const auto parsed = parseUpscaleFileName(path);
    if (!parsed)
        return std::nullopt;
    const std::string title(menuTitle(parsed->engine));
    // Full strength (100) shows the engine title alone; 50 gives "<title> · 50%".
    if (parsed->strength > 99)
        return title;
    return fmt::format("{} \u00b7 {}%", title, parsed->strength);
}

std::vector<fs::path> rescueFiles(const CandidateFrame& frame) {
    const auto folder = rescuesFolder(frame);
    if (!folder)
        return {};
    // Both the id prefix and each name are lower-cased before comparing, so letter case on either
    // side does not matter.
    const std::string prefix = lowercased(frame.id.toString());
    std::vector<std::pair<fs::path, fs::file_time_type>> listed;
    std::error_code error;
    // A read error at any entry ends the loop, and the whole result is then empty rather than
    // partial.
    for (fs::directory_iterator entry(*folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::string lower = lowercased(name);
        if (!lower.starts_with(prefix) || lower.find("local-input") != std::string::npos ||
            lower.find("local-output") != std::string::npos || !listedExtension(lower))
            continue;
        const fs::path path = *folder / name;
        listed.emplace_back(path, modificationDate(path));
    }
    if (error)
        return {};
    // Entries with the same modification date fall back to natural order of the full path, so
    // copy-9 comes before copy-10.
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second < b.second;
        return naturalLess(a.first.string(), b.first.string());
    });
    std::vector<fs::path> files;
    for (auto& [path, date] : listed)
        files.push_back(std::move(path));
    return files;
}

std::vector<fs::path> upscaleFiles(const CandidateFrame& frame) {
    std::vector<fs::path> files;
    const std::string rescued = trimmed(frame.rescuedPath);
    if (!rescued.empty() && existsQuietly(rescued))
        files.emplace_back(rescued);
    // Listed files are compared by standardised path, so a differently spelled path to the rescued
    // file does not add it a second time.
    const std::string rescuedStandard = standardizedPath(frame.rescuedPath);
    for (auto& path : rescueFiles(frame))
        if (rescuedStandard.empty() || standardizedPath(path.string()) != rescuedStandard)
            files.push_back(std::move(path));
    return files;
}

} // namespace quillmark::StillPixels
