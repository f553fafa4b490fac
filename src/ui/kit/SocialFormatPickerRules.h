#pragma once

// What each switch and chip of the social size picker does to the ticked
// list, and the texts it shows. Order matters to whoever reads the list:
// whole-list and group operations leave it in case order without repeats,
// a single size switched on goes to the end, presets keep their own order.

#include <string>
#include <vector>

#include "model/SocialFormat.h"
#include "model/SocialFormatFilters.h"

namespace quillmark {

enum class SocialPickerPreset { allOn, music, wedding, allOff };

// "None", "All 16" or "3 selected"; only the count is compared with 16.
std::string socialPickerSummary(const std::vector<SocialFormat>& formats);
bool socialMasterOn(const std::vector<SocialFormat>& formats);
std::vector<SocialFormat> settingSocialMaster(bool on);

std::vector<SocialFormat> socialPickerPresetList(SocialPickerPreset preset);

// A group is on when every size of it is ticked; its count reads "2/3".
bool socialGroupOn(const std::vector<SocialFormat>& formats, SocialPlatform group);
std::string socialGroupCount(const std::vector<SocialFormat>& formats, SocialPlatform group);
std::vector<SocialFormat> settingSocialGroup(const std::vector<SocialFormat>& formats, SocialPlatform group,
                                             bool on);

bool socialSizeOn(const std::vector<SocialFormat>& formats, SocialFormat size);
std::vector<SocialFormat> settingSocialSize(const std::vector<SocialFormat>& formats, SocialFormat size,
                                            bool on);

// "still + clip" for the sizes that also take a clip, else "still".
std::string socialSizeKind(SocialFormat size);

} // namespace quillmark
