#pragma once

namespace quillmark {

// How many stills a time range of `duration` seconds gets at `perSecond`
// stills a second: floor(rate × duration) with the rate held to 1...12 and a
// negative duration counted as 0; at least 1; a count of 15 or more is capped
// at 15 for ranges under 8 seconds and at 20 otherwise. Always 1...20.
int stillSampleBudget(double duration, double perSecond);

} // namespace quillmark
