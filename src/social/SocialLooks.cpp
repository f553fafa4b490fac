/*
 * Grades pictures for the social looks. applyLookInPlace turns a look's settings into one lookup
 * table per channel (brightness, then contrast, then white-balance gain), then runs each pixel
 * through a saturation mix around its luminance and through those tables. applyLook does the same
 * on a 32-bit copy. The white-balance gains compare the black-body colours of the 6500 K neutral
 * and the target.
 */
#include "social/SocialLooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace quillmark::SocialComposer {

namespace {

constexpr double kNeutral = 6500;

// Defaults of 1 make an unset gain leave a channel as it is.
struct Rgb {
    double red = 1;
    double green = 1;
    double blue = 1;
};

// The colour of a black body at `kelvin`, 0…255 per channel (a curve fitted
// to the blackbody table; close enough for a grade).
Rgb blackBody(double kelvin) {
    const double t = std::clamp(kelvin, 1000.0, 40000.0) / 100;
    Rgb c;
    c.red = t <= 66 ? 255 : 329.698727446 * std::pow(t - 60, -0.1332047592);
    c.green = t <= 66 ? 99.4708025861 * std::log(t) - 161.1195681661
                      : 288.1221695283 * std::pow(t - 60, -0.0755148492);
    c.blue = t >= 66 ? 255 : t <= 19 ? 0 : 138.5177312231 * std::log(t - 10) - 305.0447927307;
    // The floor of 1 keeps whiteGains from dividing by zero.
    c.red = std::clamp(c.red, 1.0, 255.0);
    c.green = std::clamp(c.green, 1.0, 255.0);
    c.blue = std::clamp(c.blue, 1.0, 255.0);
    return c;
}

// Channel gains that take white light of the neutral to the target's, with
// the luminance of white kept.
Rgb whiteGains(const WhiteShift& shift) {
    const Rgb from = blackBody(kNeutral);
    const Rgb to = blackBody(shift.temperature);
    // At 6500 K every ratio is 1, so only the tint changes anything.
    Rgb gain{to.red / from.red, to.green / from.green, to.blue / from.blue};
    // A positive tint lowers green: a tint of 8 takes it to 0.968.
    gain.green *= 1 - shift.tint * 0.004;
    // Dividing by the gains' Rec. 709 luminance keeps white as bright as before.
    const double luma = 0.2126 * gain.red + 0.7152 * gain.green + 0.0722 * gain.blue;
    return {gain.red / luma, gain.green / luma, gain.blue / luma};
}

using Table = std::array<std::uint8_t, 256>;

Table channelTable(const LookSettings& settings, double gain) {
    Table table{};
    for (int v = 0; v < 256; ++v) {
        // Brightness is added first, then contrast scales around 0.5, then the gain applies.
        // Example: contrast 1.16 maps 255 to 1.08 of full scale, clamped to 255, and 0 to −0.08,
        // clamped to 0.
        double x = v / 255.0 + settings.brightness;
        x = (x - 0.5) * settings.contrast + 0.5;
        x *= gain;
        table[static_cast<std::size_t>(v)] =
            static_cast<std::uint8_t>(std::clamp(std::lround(x * 255), 0L, 255L));
    }
    return table;
}

// Saturation is applied in 8.8 fixed point, at most doubling, so a mixed
// channel lies in -510 … 765; a channel's table over that span clamps to
// 0 … 255 first and so needs no test per pixel.
constexpr int kMixOffset = 512;
using MixTable = std::array<std::uint8_t, 1280>;

MixTable mixTable(const Table& table) {
    MixTable mixed{};
    // Index i stands for the mixed value i − 512; values below 0 or above 255 take the table's end
    // entries.
    for (int i = 0; i < static_cast<int>(mixed.size()); ++i)
        mixed[static_cast<std::size_t>(i)] =
            table[static_cast<std::size_t>(std::clamp(i - kMixOffset, 0, 255))];
    return mixed;
}

} // namespace

std::optional<LookSettings> lookSettings(SocialLook look) {
    switch (look) {
    case SocialLook::natural:
        return std::nullopt;
    case SocialLook::contrast:
        return LookSettings{0, 1.16, 1.08, std::nullopt};
    case SocialLook::film:
        return LookSettings{0, 1.08, 0.86, WhiteShift{5600, 8}};
    case SocialLook::night:
        return LookSettings{-0.04, 1.18, 0.72, WhiteShift{8200, -12}};
    case SocialLook::wash:
        return LookSettings{0.06, 0.88, 0.90, std::nullopt};
    }
    return std::nullopt;
}

QImage applyLook(SocialLook look, const QImage& picture) {
    if (!lookSettings(look) || picture.isNull())
        return picture;
    // copy() and convertToFormat both give a new image, so the caller's picture is left ungraded.
    QImage graded = picture.format() == QImage::Format_RGB32 ? picture.copy()
                                                             : picture.convertToFormat(QImage::Format_RGB32);
    applyLookInPlace(look, graded);
    return graded;
}

void applyLookInPlace(SocialLook look, QImage& picture) {
    const std::optional<LookSettings> settings = lookSettings(look);
    if (!settings || picture.isNull())
        return;
    // Without a white shift, the gains stay at 1.
    const Rgb gain = settings->white ? whiteGains(*settings->white) : Rgb{};
    const MixTable red = mixTable(channelTable(*settings, gain.red));
    const MixTable green = mixTable(channelTable(*settings, gain.green));
    const MixTable blue = mixTable(channelTable(*settings, gain.blue));
    // Saturation around Rec. 709 luminance.
    const int saturation = static_cast<int>(std::lround(std::clamp(settings->saturation, 0.0, 2.0) * 256));

    // Other formats are converted first, as the loop reads every pixel as one 32-bit word with
    // red, green and blue in bits 16, 8 and 0.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            // Integer Rec. 709 weights summing to 256, so the shift by 8 gives luminance in 0 …
            // 255.
            const int luma = (54 * r + 183 * g + 19 * b) >> 8;
            // Saturation 0 sets every channel to the luminance, a grey; 256 leaves the channel as
            // it was.
            const auto mixed = [&](int c) {
                return static_cast<std::size_t>(kMixOffset + luma + (((c - luma) * saturation) >> 8));
            };
            // Alpha is written as 0xFF for every pixel.
            row[x] = 0xFF000000U | (static_cast<std::uint32_t>(red[mixed(r)]) << 16) |
                     (static_cast<std::uint32_t>(green[mixed(g)]) << 8) | blue[mixed(b)];
        }
    }
}

} // namespace quillmark::SocialComposer
