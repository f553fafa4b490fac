#pragma once

// Still file formats, the still upscale engines, and the notes shown beside
// the upscale choices.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class StillFormat { jpeg, png };

template <> struct RawValueTable<StillFormat> {
    static constexpr std::array entries{
        std::pair{StillFormat::jpeg, std::string_view{"JPEG"}},
        std::pair{StillFormat::png, std::string_view{"PNG"}},
    };
};

// The engines that enlarge exported stills. Every engine but `original`
// doubles both sides of the picture.
enum class StillUpscale { original, lanczos, metalFX, realESRGAN };

template <> struct RawValueTable<StillUpscale> {
    static constexpr std::array entries{
        std::pair{StillUpscale::original, std::string_view{"Original"}},
        std::pair{StillUpscale::lanczos, std::string_view{"Lanczos"}},
        std::pair{StillUpscale::metalFX, std::string_view{"MetalFX"}},
        std::pair{StillUpscale::realESRGAN, std::string_view{"Real-ESRGAN"}},
    };
};

// "Original", "Fast 2×", "Studio 2×", "Print 2×".
std::string_view menuTitle(StillUpscale engine);
// As the menu title, except "Original · No resize".
std::string_view pickerTitle(StillUpscale engine);
// The lower-case name a setting uses: "original", "lanczos", "metalfx", "realesrgan".
std::string_view settingName(StillUpscale engine);
// The engine of an exact lower-case setting name, or none.
std::optional<StillUpscale> stillUpscaleFromSettingName(std::string_view name);

// How much the engine enlarges each side: 1 for `original`, else 2.
int upscaleScale(StillUpscale engine);

// Reads a stored engine name, older titles included; any other name is
// `original`.
StillUpscale stillUpscaleFromStoredName(std::string_view name);

// A stored engine is read leniently (above); only a value that is not text
// fails.
void from_json(const Json& json, StillUpscale& engine);

// The note under the creative upscale choice, for the model's display name and
// the distribution channel.
std::string creativeUpscaleNote(std::string_view modelName, std::string_view channel);

// "Export creative upscale saves this picture, 3840×2160."
std::string creativeUpscaleSizeNote(int width, int height);

// "Export Studio 2× writes 7680×4320."
std::string exportSizeNote(std::string_view title, int width, int height);

} // namespace quillmark
