/*
 * Derives colour words from a picture. It shrinks the picture to a small premultiplied raster and
 * unpremultiplies each visible pixel. Those samples give brightness, contrast and warmth, and each
 * sample votes for its nearest entry of the named-colour table. merge joins three word lists into
 * one lower-cased list without repeats.
 */
#include "analysis/frames/SceneColorTags.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/foundation/Text.h"

namespace quillmark::ColorTags {

namespace {

constexpr int sampleSide = 40;
// Pixels with alpha at most 0.15 are skipped, which also keeps the unpremultiply division away
// from tiny alphas.
constexpr double visibleAlpha = 0.15;
// A colour after the first is named only when it covers this share.
constexpr double laterColourShare = 0.12;

} // namespace

std::vector<ColorSample> sampleColors(const QImage& picture, int maxDimension) {
    std::vector<ColorSample> samples;
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return samples;
    const int longer = std::max(picture.width(), picture.height());
    // The picture is only ever shrunk. For example, 1920×1080 with a limit of 40 gives 40×23.
    const double scale = maxDimension < longer ? static_cast<double>(maxDimension) / longer : 1.0;
    // Each side keeps at least 1 pixel, so a very thin picture still yields samples.
    const int width = std::max(1, static_cast<int>(std::lround(picture.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.height() * scale)));
    // Premultiplied RGBA, drawn without smoothing, as the samples are few.
    const QImage raster = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                              .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (raster.isNull())
        return samples;
    samples.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < raster.height(); ++y) {
        const uchar* row = raster.constScanLine(y);
        for (int x = 0; x < raster.width(); ++x) {
            const uchar* p = row + 4 * x;
            const double alpha = p[3] / 255.0;
            if (alpha <= visibleAlpha)
                continue;
            // Dividing by alpha undoes premultiplication, and the cap holds components that
            // rounding pushes past 1.
            samples.push_back({std::min(p[0] / 255.0 / alpha, 1.0), std::min(p[1] / 255.0 / alpha, 1.0),
                               std::min(p[2] / 255.0 / alpha, 1.0)});
        }
    }
    return samples;
}

ToneMetrics toneMetrics(const QImage& picture) {
    const std::vector<ColorSample> samples = sampleColors(picture, sampleSide);
    if (samples.empty())
        return {};
    const double n = static_cast<double>(samples.size());
    double lumaSum = 0;
    double redSum = 0;
    double blueSum = 0;
    std::vector<double> lumas;
    lumas.reserve(samples.size());
    for (const ColorSample& s : samples) {
        const double luma = 0.2126 * s.red + 0.7152 * s.green + 0.0722 * s.blue;
        lumas.push_back(luma);
        lumaSum += luma;
        redSum += s.red;
        blueSum += s.blue;
    }
    const double brightness = lumaSum / n;
    double variance = 0;
    for (double luma : lumas)
        variance += (luma - brightness) * (luma - brightness);
    variance /= n;
    ToneMetrics metrics;
    metrics.brightness = brightness;
    // Contrast is the luma standard deviation, full at 0.22.
    metrics.contrast = std::min(std::sqrt(variance) / 0.22, 1.0);
    // Warmth is 0.5 plus 0.9 × the mean of red − blue, clamped. For example, mean red 0.7 and blue
    // 0.3 give 0.86.
    metrics.warmth = std::clamp((redSum - blueSum) / n * 0.9 + 0.5, 0.0, 1.0);
    return metrics;
}

std::vector<std::string> colorNames(const QImage& picture, int limit) {
    const std::vector<ColorSample> samples = sampleColors(picture, sampleSide);
    if (samples.empty() || limit <= 0)
        return {};
    const std::vector<NamedColor>& table = namedColors();
    std::map<std::string, int> counts;
    for (const ColorSample& s : samples) {
        std::size_t nearest = 0;
        double nearestDistance = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const double dr = s.red - table[i].r;
            const double dg = s.green - table[i].g;
            const double db = s.blue - table[i].b;
            const double distance = dr * dr + dg * dg + db * db;
            // Nearest by squared RGB distance. Only a strictly smaller distance replaces the
            // current pick, so the earlier table entry wins ties.
            if (i == 0 || distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
            }
        }
        ++counts[table[nearest].name];
    }
    // The map walks names alphabetically, and the stable sort keeps that
    // order among equal counts.
    std::vector<std::pair<std::string, int>> ordered(counts.begin(), counts.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> names;
    const double total = static_cast<double>(samples.size());
    for (const auto& [name, count] : ordered) {
        if (static_cast<int>(names.size()) >= limit)
            break;
        // The first name is kept at any share, and each later one needs 12 % of all samples.
        if (names.empty() || count / total >= laterColourShare)
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> merge(const std::vector<std::string>& first, const std::vector<std::string>& second,
                               const std::vector<std::string>& third) {
    std::vector<std::string> merged;
    std::set<std::string> seen;
    for (const std::vector<std::string>* list : {&first, &second, &third}) {
        for (const std::string& word : *list) {
            // Cleaning happens before the duplicate test, so "Red " and "red" count as one word,
            // placed where it first appears.
            std::string cleaned = lowercased(trimmed(word));
            // Short words are rejected before the insert, so they are never marked as seen.
            if (characterCount(cleaned) < 2 || !seen.insert(cleaned).second)
                continue;
            merged.push_back(std::move(cleaned));
        }
    }
    return merged;
}

} // namespace quillmark::ColorTags
