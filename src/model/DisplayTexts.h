#pragma once

// Texts the user sees, made from times, counts, sizes and build values.

#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

// "MM:SS" of the time rounded to whole seconds (halves away from zero);
// minutes are not limited to 59, a negative or non-finite time reads 00:00.
std::string clockText(double seconds);

// "1m07s" below an hour, "1h00m00s" from an hour on; rounding as clockText.
std::string durationStamp(double seconds);

// The stage text, then "done / total" when both counts are given, then the
// clock texts "elapsed / duration" when both times are given, joined by two blanks.
std::string progressDetail(std::string_view stage, std::optional<long long> done = std::nullopt,
                           std::optional<long long> total = std::nullopt,
                           std::optional<double> elapsed = std::nullopt,
                           std::optional<double> duration = std::nullopt);

// True when the status line shows a master-preparation or export message:
// the trimmed text starts with one of the openings of model/PreparationTexts.h.
bool isPreparationStatus(std::string_view status);

// "1.4 (57)", "1.4", "Development (57)": the short version and build number,
// missing values counting as empty. The overload without arguments reads the
// values this program was built with.
std::string appVersionLabel(std::optional<std::string_view> shortVersion,
                            std::optional<std::string_view> build);
std::string appVersionLabel();

// "4K", "2.5K", "HD" by the larger side, else "1280×720".
std::string resolutionLabel(int width, int height);

} // namespace quillmark
