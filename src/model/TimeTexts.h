#pragma once

// "mm:ss.fff" texts of media times, as the frame and clip cards show them.

#include <string>

namespace quillmark {

// Minutes and seconds with `decimals` digits after the point ("62:05.250" for
// 3725.25 s and 3 digits). The time is rounded to those digits before it is
// split, so a carry reaches the minutes and the seconds never read 60. Minutes
// are not wrapped into hours; a negative time gets a leading "-", a
// non-finite one reads as 0.
std::string minutesSecondsText(double seconds, int decimals);

} // namespace quillmark
