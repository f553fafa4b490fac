#pragma once

// The eight folders of a content pack. Each has a custom name in the project
// and a default name in the library locations, under the same field names
// (heroFolder, stillsFolder, clipsFolder, deliveryFolder, verticalsFolder,
// stemsFolder, proofsFolder, printFolder).

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class PackFolder { heroes, stills, clips, delivery, verticals, stems, proofs, print };

template <> struct RawValueTable<PackFolder> {
    static constexpr std::array entries{
        std::pair{PackFolder::heroes, std::string_view{"heroes"}},
        std::pair{PackFolder::stills, std::string_view{"stills"}},
        std::pair{PackFolder::clips, std::string_view{"clips"}},
        std::pair{PackFolder::delivery, std::string_view{"delivery"}},
        std::pair{PackFolder::verticals, std::string_view{"verticals"}},
        std::pair{PackFolder::stems, std::string_view{"stems"}},
        std::pair{PackFolder::proofs, std::string_view{"proofs"}},
        std::pair{PackFolder::print, std::string_view{"print"}},
    };
};

} // namespace quillmark
