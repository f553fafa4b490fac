#pragma once

// Small operations that carry people and tags between a project's stills,
// its motion clips and its 9:16 versions, and the picture shown for a
// version. Pure functions of their inputs, except that the poster lookup
// looks whether the poster file exists.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"
#include "model/social/SocialVersion.h"

namespace quillmark {

// Answers whether two archived face prints show the same person; the face
// matching of the frame analysis supplies it.
using FacePrintComparison =
    std::function<bool(const std::vector<std::uint8_t>& given, const std::vector<std::uint8_t>& candidate)>;

bool hasPerson(const CandidateFrame& frame, const Uuid& personID);
bool hasPerson(const MotionCandidate& motion, const Uuid& personID);

// True without a person; else whether the still lists the person.
bool matchesPerson(const CandidateFrame& frame, const std::optional<Uuid>& personID);

// The still when it lists the person, else when one of its face prints
// matches the given print by `samePerson` (tried in order); none otherwise.
std::optional<CandidateFrame> matchingPerson(const CandidateFrame& frame, const std::optional<Uuid>& personID,
                                             const std::optional<std::vector<std::uint8_t>>& print,
                                             const FacePrintComparison& samePerson);

// The print that stands for a still: its own first face print, else the print
// of the first named person it lists; none otherwise.
std::optional<std::vector<std::uint8_t>> facePrint(const CandidateFrame& frame,
                                                   const std::vector<NamedPerson>& people);

// The motion with the person added when a still listing the person lies
// within the clip (both ends included); else the motion unchanged.
MotionCandidate taggingPerson(const MotionCandidate& motion, const std::vector<CandidateFrame>& frames,
                              const Uuid& personID);

// Every motion without tags takes a copy of the tags of the still nearest to
// its start, when that still has tags. Order and count stay.
std::vector<MotionCandidate> tagMotionsFromNearestFrames(const std::vector<MotionCandidate>& motions,
                                                         const std::vector<CandidateFrame>& frames);

// The tags a version inherits: those of its poster still when that has tags,
// else those of the still nearest to where the version starts.
std::vector<std::string> inheritedTags(const SocialVersion& version,
                                       const std::vector<CandidateFrame>& frames);

// Every version without tags takes its inherited tags; nothing else changes.
std::vector<SocialVersion> fillMissingPosters(const std::vector<SocialVersion>& versions,
                                              const std::vector<CandidateFrame>& frames);

// The picture shown for a version: its poster file when that is on disk, else
// the thumbnail of the still nearest to where it starts; "" without stills.
std::string posterImagePath(const SocialVersion& version, const std::vector<CandidateFrame>& frames);

} // namespace quillmark
