#pragma once

// The expression scan beside the tagging pass: the smile measure of every
// still that has none yet, measured from its thumbnail file on a worker and
// stored only where a still still lacks one.

#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

struct SmileWork {
    Uuid stillID;
    std::string thumbnailPath;

    bool operator==(const SmileWork&) const = default;
};

// The stills without a smile measure that have a thumbnail path, in order.
std::vector<SmileWork> smileWorkList(const std::vector<CandidateFrame>& frames);

// The measures of the pictures that exist, decode and show a measurable
// face; a stop ends the scan with what it has.
std::map<Uuid, double> measureSmileLifts(const std::vector<SmileWork>& work, std::stop_token stop);

// Every still without a measure that has one in `lifts` takes it.
void applySmileLifts(QuillmarkProject& project, const std::map<Uuid, double>& lifts);

} // namespace quillmark
