/*
 * Writes a cut as a JSON object with five keys and reads it back with every key required. It also
 * hashes all five fields, so cuts can serve as keys of hashed containers.
 */
#include "model/social/SocialCut.h"

namespace quillmark {

void to_json(Json& json, const SocialCut& cut) {
    json = Json{
        {"id", cut.id},
        {"timelineStart", cut.timelineStart},
        {"duration", cut.duration},
        {"sourceStart", cut.sourceStart},
        {"sourceIndex", cut.sourceIndex},
    };
}

void from_json(const Json& json, SocialCut& cut) {
    // Each key is read into a fresh cut, which is moved in only at the end, so a required key that
    // fails leaves `cut` as it was.
    SocialCut read;
    read.id = required<Uuid>(json, "id");
    read.timelineStart = required<double>(json, "timelineStart");
    read.duration = required<double>(json, "duration");
    read.sourceStart = required<double>(json, "sourceStart");
    read.sourceIndex = required<int>(json, "sourceIndex");
    cut = std::move(read);
}

} // namespace quillmark

std::size_t std::hash<quillmark::SocialCut>::operator()(const quillmark::SocialCut& cut) const noexcept {
    std::size_t seed = std::hash<quillmark::Uuid>{}(cut.id);
    // Each field's hash is folded into the seed with the golden-ratio constant and two shifts, so
    // the same values in another field order give another hash.
    auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<double>{}(cut.timelineStart));
    mix(std::hash<double>{}(cut.duration));
    mix(std::hash<double>{}(cut.sourceStart));
    mix(std::hash<int>{}(cut.sourceIndex));
    return seed;
}
