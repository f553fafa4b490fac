/*
 * Maps each still upscale engine to its menu, picker and setting texts, and reads engines back
 * from exact setting names or from stored names. Stored names include older titles, and any
 * unknown name reads as `original`, so JSON decoding fails only on a value that is not text. It
 * also formats the notes shown beside the upscale choices.
 */
#include "model/StillUpscale.h"

#include <fmt/format.h>

namespace quillmark {

// The return after the switch is reached only for a value outside the four named cases, and that
// value reads as "Original".
std::string_view menuTitle(StillUpscale engine) {
    switch (engine) {
    case StillUpscale::original:
        return "Original";
    case StillUpscale::lanczos:
        return "Fast 2×";
    case StillUpscale::metalFX:
        return "Studio 2×";
    case StillUpscale::realESRGAN:
        return "Print 2×";
    }
    return "Original";
}

std::string_view pickerTitle(StillUpscale engine) {
    return engine == StillUpscale::original ? "Original · No resize" : menuTitle(engine);
}

std::string_view settingName(StillUpscale engine) {
    switch (engine) {
    case StillUpscale::original:
        return "original";
    case StillUpscale::lanczos:
        return "lanczos";
    case StillUpscale::metalFX:
        return "metalfx";
    case StillUpscale::realESRGAN:
        return "realesrgan";
    }
    return "original";
}

// Compares exactly, case included, against each engine's setting name, so "MetalFX" or " metalfx"
// gives none.
std::optional<StillUpscale> stillUpscaleFromSettingName(std::string_view name) {
    for (StillUpscale engine : allCases<StillUpscale>())
        if (settingName(engine) == name)
            return engine;
    return std::nullopt;
}

int upscaleScale(StillUpscale engine) {
    return engine == StillUpscale::original ? 1 : 2;
}

StillUpscale stillUpscaleFromStoredName(std::string_view name) {
    // Several texts map to one engine, and no text appears twice, so the first match is the only
    // match.
    static constexpr std::array<std::pair<std::string_view, StillUpscale>, 10> names{{
        {"Original", StillUpscale::original},
        {"Source", StillUpscale::original},
        {"Lanczos", StillUpscale::lanczos},
        {"Fast 2×", StillUpscale::lanczos},
        {"2× local", StillUpscale::lanczos},
        {"MetalFX", StillUpscale::metalFX},
        {"Studio 2×", StillUpscale::metalFX},
        {"Real-ESRGAN", StillUpscale::realESRGAN},
        {"Print 2×", StillUpscale::realESRGAN},
        {"Master 2×", StillUpscale::realESRGAN},
    }};
    for (const auto& [text, engine] : names)
        if (text == name)
            return engine;
    // An empty or unknown name is not an error here; it becomes `original`.
    return StillUpscale::original;
}

void from_json(const Json& json, StillUpscale& engine) {
    // Only the JSON type is checked; the text itself never makes decoding fail.
    if (!json.is_string())
        throw DecodingError("The saved still upscale choice is not text.");
    engine = stillUpscaleFromStoredName(json.get_ref<const std::string&>());
}

std::string creativeUpscaleNote(std::string_view modelName, std::string_view channel) {
    // Only the exact channel "appstore" gets the fixed note; any other channel, an empty one
    // included, gets the note with `modelName` inserted.
    if (channel == "appstore")
        return "The local model runs in the Direct app. Creative upscale here uses your OpenAI key.";
    return fmt::format("Quillmark will use {} with mflux-upscale-seedvr2. The face can still change.",
                       modelName);
}

std::string creativeUpscaleSizeNote(int width, int height) {
    return fmt::format("Export creative upscale saves this picture, {}×{}.", width, height);
}

// Does no scaling itself: for a 3840×2160 picture under a 2× engine, 7680 and 4320 must be passed
// to name the written size.
std::string exportSizeNote(std::string_view title, int width, int height) {
    return fmt::format("Export {} writes {}×{}.", title, width, height);
}

} // namespace quillmark
