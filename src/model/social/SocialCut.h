#pragma once

// One cut of a 9:16 vertical: where it sits on the vertical's timeline and
// which picture it shows.

#include <cstddef>
#include <functional>

#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

struct SocialCut {
    Uuid id = Uuid::random();
    double timelineStart = 0; // seconds from the start of the vertical
    double duration = 0;      // seconds on the vertical's timeline
    double sourceStart = 0;   // seconds into the visual source where the picture starts
    int sourceIndex = 0;      // 0 is the master, then the project's extra clips in order

    bool operator==(const SocialCut&) const = default;
};

// All five keys are written and all five are required on reading.
void to_json(Json& json, const SocialCut& cut);
void from_json(const Json& json, SocialCut& cut);

} // namespace quillmark

template <> struct std::hash<quillmark::SocialCut> {
    std::size_t operator()(const quillmark::SocialCut& cut) const noexcept;
};
