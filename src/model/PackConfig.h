#pragma once

// What "Run pack" builds for one project: counts of hero stills, social stills
// and motion clips, and the five optional pieces.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "model/PackPreset.h"
#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {

// The pieces a user can switch on or off, each tied to one switch of PackConfig.
enum class PackIngredient { verticals, stems, lyrics, proofs, print };

template <> struct RawValueTable<PackIngredient> {
    static constexpr std::array entries{
        std::pair{PackIngredient::verticals, std::string_view{"verticals"}},
        std::pair{PackIngredient::stems, std::string_view{"stems"}},
        std::pair{PackIngredient::lyrics, std::string_view{"lyrics"}},
        std::pair{PackIngredient::proofs, std::string_view{"proofs"}},
        std::pair{PackIngredient::print, std::string_view{"print"}},
    };
};

// The word that names an ingredient under a preset: "9:16" or "Stories",
// "stems", "lyrics" or "vows", "proofs", "print".
std::string_view ingredientLabel(PackIngredient ingredient, PackPreset preset);

// The running stage of "Run pack" that a skip ends. Never stored.
enum class PackStepSkip { stemSplit, lyrics, scoring, clips };

struct PackConfig {
    PackPreset preset = PackPreset::full;
    int heroCount = 30;
    int socialCount = 100;
    int motionCount = 15;
    bool includesSocialVerticals = true;
    bool includesStems = true;
    bool includesLyrics = true;
    bool includesProofs = false;
    bool includesPrint = true;

    // The "Full Release Pack" defaults.
    PackConfig() = default;
    // The preset's default configuration.
    explicit PackConfig(PackPreset preset);

    bool includes(PackIngredient ingredient) const;
    void setIncludes(PackIngredient ingredient, bool on);

    // What this configuration builds, for the toolbar, e.g.
    // "20 heroes · 40 stills · 5 clips · print".
    std::string summary() const;

    // How many candidate stills the frame analysis keeps for a master of this
    // duration in seconds.
    int candidateStillTarget(double duration) const;

    bool operator==(const PackConfig&) const = default;
};

// Exactly the nine keys; all are required and strictly typed on reading, and
// nothing is clamped.
void to_json(Json& json, const PackConfig& config);
void from_json(const Json& json, PackConfig& config);

} // namespace quillmark
