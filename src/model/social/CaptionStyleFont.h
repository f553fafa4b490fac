#pragma once

// What a caption style means for the caption font: the font that goes with
// the style by default (the version editor follows it when the style changes,
// and a stored version without a font takes it) and the style's type setting.

#include "model/CaptionFont.h"
#include "model/social/CaptionStyle.h"

namespace quillmark {

constexpr CaptionFont defaultFont(CaptionStyle style) {
    switch (style) {
    case CaptionStyle::clean:
        return CaptionFont::grotesk;
    case CaptionStyle::block:
        return CaptionFont::condensed;
    case CaptionStyle::karaoke:
        return CaptionFont::futura;
    case CaptionStyle::poster:
        return CaptionFont::didot;
    case CaptionStyle::whisper:
        return CaptionFont::editorial;
    }
    return CaptionFont::grotesk;
}

// Size factor, fallback weight and italic trait of a style's captions.
constexpr const CaptionTypeSetting& typeSetting(CaptionStyle style) {
    switch (style) {
    case CaptionStyle::clean:
        return CaptionTypeSettings::clean;
    case CaptionStyle::block:
        return CaptionTypeSettings::block;
    case CaptionStyle::karaoke:
        return CaptionTypeSettings::karaoke;
    case CaptionStyle::poster:
        return CaptionTypeSettings::poster;
    case CaptionStyle::whisper:
        return CaptionTypeSettings::whisper;
    }
    return CaptionTypeSettings::clean;
}

} // namespace quillmark
