/*
 * Sets a pack's counts and ingredients from its preset, names and toggles the ingredients, and
 * writes the one-line summary. It also works out how many candidate stills analysis should
 * propose. stillDefaults repeats the constructor's hero and still counts for the non-full presets,
 * so candidateStillTarget can tell how far the user raised them. Counts read from JSON are clamped
 * into int range rather than rejected.
 */
#include "model/PackConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "model/StillSampleBudget.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

struct StillDefaults {
    int stills;
    int heroes;
    int extraAllowance;
};

StillDefaults stillDefaults(PackPreset preset) {
    switch (preset) {
    case PackPreset::full:
        return {100, 30, 120};
    case PackPreset::press:
        return {40, 20, 64};
    case PackPreset::social:
        return {75, 25, 90};
    case PackPreset::wedding:
        return {80, 24, 140};
    }
    // Reached only for a value outside the enum's cases; the full preset's numbers are used then.
    return {100, 30, 120};
}

// A count past the range of int is held at the nearest end so that the
// project's own clamp still applies.
int readCount(const Json& object, std::string_view key) {
    // For example, 5000000000 becomes 2147483647 instead of failing or wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(required<std::int64_t>(object, key),
                                                     std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

std::string_view ingredientLabel(PackIngredient ingredient, PackPreset preset) {
    // Only the wedding preset renames: verticals show as "Stories" and lyrics as "vows".
    const bool wedding = preset == PackPreset::wedding;
    switch (ingredient) {
    case PackIngredient::verticals:
        return wedding ? "Stories" : "9:16";
    case PackIngredient::stems:
        return "stems";
    case PackIngredient::lyrics:
        return wedding ? "vows" : "lyrics";
    case PackIngredient::proofs:
        return "proofs";
    case PackIngredient::print:
        return "print";
    }
    return {};
}

// Each preset starts from the member defaults and overrides only what it lists; social keeps every
// ingredient flag as defaulted.
PackConfig::PackConfig(PackPreset preset) : preset(preset) {
    switch (preset) {
    case PackPreset::full:
        break; // the member defaults
    case PackPreset::press:
        heroCount = 20;
        socialCount = 40;
        motionCount = 5;
        includesSocialVerticals = false;
        includesStems = false;
        includesLyrics = false;
        break;
    case PackPreset::social:
        heroCount = 25;
        socialCount = 75;
        motionCount = 10;
        break;
    case PackPreset::wedding:
        heroCount = 24;
        socialCount = 80;
        motionCount = 8;
        includesStems = false;
        includesProofs = true;
        break;
    }
}

bool PackConfig::includes(PackIngredient ingredient) const {
    switch (ingredient) {
    case PackIngredient::verticals:
        return includesSocialVerticals;
    case PackIngredient::stems:
        return includesStems;
    case PackIngredient::lyrics:
        return includesLyrics;
    case PackIngredient::proofs:
        return includesProofs;
    case PackIngredient::print:
        return includesPrint;
    }
    return false;
}

void PackConfig::setIncludes(PackIngredient ingredient, bool on) {
    switch (ingredient) {
    case PackIngredient::verticals:
        includesSocialVerticals = on;
        break;
    case PackIngredient::stems:
        includesStems = on;
        break;
    case PackIngredient::lyrics:
        includesLyrics = on;
        break;
    case PackIngredient::proofs:
        includesProofs = on;
        break;
    case PackIngredient::print:
        includesPrint = on;
        break;
    }
}

std::string PackConfig::summary() const {
    std::vector<std::string> parts{fmt::format("{} heroes", heroCount), fmt::format("{} stills", socialCount),
                                   fmt::format("{} clips", motionCount)};
    // Ingredients follow allCases order, each included one adding its preset's label. A fresh
    // press config starts "20 heroes · 40 stills · 5 clips".
    for (PackIngredient ingredient : allCases<PackIngredient>())
        if (includes(ingredient))
            parts.emplace_back(ingredientLabel(ingredient, preset));
    return joined(parts, " \u00B7 ");
}

int PackConfig::candidateStillTarget(double duration) const {
    const StillDefaults defaults = stillDefaults(preset);
    // A NaN or shorter duration counts as half a second, so the length term is at least 1.
    const double seconds = std::isnan(duration) ? 0.5 : std::max(duration, 0.5);
    const double lengthTerm = std::ceil(seconds / 2.4);
    // The cap grows by however far stills and heroes were raised above the preset's defaults, and
    // lowering them never shrinks it. For example, full with 150 stills gives excess 50 and cap
    // 170. The maths is in int64, so subtracting from an int cannot overflow.
    const std::int64_t excess = std::max<std::int64_t>(std::int64_t{socialCount} - defaults.stills, 0) +
                                std::max<std::int64_t>(std::int64_t{heroCount} - defaults.heroes, 0);
    const std::int64_t cap = defaults.extraAllowance + excess;
    const std::int64_t rateTerm = stillSampleBudget(seconds, 24.0);
    // The count term is the largest of heroes plus eight, the still count and the sampled budget.
    const std::int64_t countTerm =
        std::max({std::int64_t{heroCount} + 8, std::int64_t{socialCount}, rateTerm});
    // The length term stays a real until it is compared with the cap, so a
    // very long duration cannot overflow an integer.
    const std::int64_t wanted = lengthTerm >= static_cast<double>(cap)
                                    ? cap
                                    : std::max(countTerm, static_cast<std::int64_t>(lengthTerm));
    // Very large counts can push the cap past int, hence the clamp before narrowing.
    return static_cast<int>(std::clamp<std::int64_t>(std::min(wanted, cap), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void to_json(Json& json, const PackConfig& config) {
    json = Json{{"preset", config.preset},
                {"heroCount", config.heroCount},
                {"socialCount", config.socialCount},
                {"motionCount", config.motionCount},
                {"includesSocialVerticals", config.includesSocialVerticals},
                {"includesStems", config.includesStems},
                {"includesLyrics", config.includesLyrics},
                {"includesProofs", config.includesProofs},
                {"includesPrint", config.includesPrint}};
}

void from_json(const Json& json, PackConfig& config) {
    PackConfig read;
    read.preset = required<PackPreset>(json, "preset");
    read.heroCount = readCount(json, "heroCount");
    read.socialCount = readCount(json, "socialCount");
    read.motionCount = readCount(json, "motionCount");
    read.includesSocialVerticals = required<bool>(json, "includesSocialVerticals");
    read.includesStems = required<bool>(json, "includesStems");
    read.includesLyrics = required<bool>(json, "includesLyrics");
    read.includesProofs = required<bool>(json, "includesProofs");
    read.includesPrint = required<bool>(json, "includesPrint");
    // Assigned only after every required key was read, so if a read throws, `config` keeps its old
    // contents.
    config = read;
}

} // namespace quillmark
