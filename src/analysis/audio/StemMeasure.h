#pragma once

// What the first seconds of a stem file tell about it.

#include <vector>

namespace quillmark {

struct StemMeasure {
    double level = 0;    // RMS of the mid signal (or of the sides, when louder) over the frames read
    double duration = 0; // seconds, the whole file
    bool nearlyMono = false;
    std::vector<float> samples; // the mid signal, decimated to about 4000 points
    bool operator==(const StemMeasure&) const = default;
};

} // namespace quillmark
