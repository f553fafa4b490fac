/*
 * Fixes the rules that depend on the preset alone: its title from the raw-value table, a
 * one-sentence blurb with its default counts written in, the length range of one motion clip, and
 * which social sizes switch on. The two size lists are function-local statics built once on first
 * call, so the references handed out stay valid for the rest of the program.
 */
#include "model/PackPreset.h"

#include <fmt/format.h>

namespace quillmark {

std::string_view title(PackPreset preset) {
    return rawValue(preset);
}

std::string blurb(PackPreset preset) {
    // The numbers belong to the sentence; they are not read from a configuration.
    switch (preset) {
    case PackPreset::full:
        return "Everything: heroes, stills, clips, 9:16, stems, lyrics, proofs, and print";
    case PackPreset::press:
        return fmt::format("Heroes-first compact pack: {} heroes, {} stills, {} clips", 20, 40, 5);
    case PackPreset::social:
        return fmt::format("Social-first: 9:16 verticals plus {} heroes and {} stills", 25, 75);
    case PackPreset::wedding:
        return fmt::format(
            "Gallery for the couple: {} heroes, {} stills, {} longer clips, proofs on, no stems", 24, 80, 8);
    }
    // Reached only for a value outside the four cases; gives an empty text.
    return {};
}

ClipSecondsRange clipSecondsRange(PackPreset preset) {
    // Wedding clips run 8 to 12 seconds; every other preset uses 1 to 5.
    if (preset == PackPreset::wedding)
        return {8.0, 12.0};
    return {1.0, 5.0};
}

const std::vector<SocialFormat>& defaultSocialFormats(PackPreset preset) {
    // Only wedding takes the seven-size list, with fbCover and ogCard; full, press and social
    // share the eight-size release list.
    return preset == PackPreset::wedding ? weddingSocialFormats() : releaseSocialFormats();
}

const std::vector<SocialFormat>& releaseSocialFormats() {
    static const std::vector<SocialFormat> formats{
        SocialFormat::igFeed,       SocialFormat::igPortrait,  SocialFormat::igStory,
        SocialFormat::ytThumb,      SocialFormat::ytBanner,    SocialFormat::spotifyCanvas,
        SocialFormat::spotifyCover, SocialFormat::appleArtist,
    };
    return formats;
}

const std::vector<SocialFormat>& weddingSocialFormats() {
    static const std::vector<SocialFormat> formats{
        SocialFormat::igFeed,  SocialFormat::igPortrait, SocialFormat::igStory, SocialFormat::fbCover,
        SocialFormat::ytThumb, SocialFormat::ytBanner,   SocialFormat::ogCard,
    };
    return formats;
}

} // namespace quillmark
