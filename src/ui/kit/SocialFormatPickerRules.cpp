/*
 * Turns each control of the social size picker into a plain function on the ticked list. The
 * readers (summary, master, group and size state, and the texts) only count or search the list.
 * The setters return a new list for the picker to report. Group setters rebuild the list by
 * passing it through `keeping` with `allFormats()` first, while size setters append or drop
 * entries in place. `allFormats` and `groupSizes` are the shared lookups behind all of them.
 */
#include "ui/kit/SocialFormatPickerRules.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/PackPreset.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {
namespace {

// The case list is built once, on the first call, and then shared; a function-local static is
// initialised only once, even across threads.
const std::vector<SocialFormat>& allFormats() {
    static const std::vector<SocialFormat> formats = allCases<SocialFormat>();
    return formats;
}

const std::vector<SocialFormat>& groupSizes(SocialPlatform group) {
    for (const auto& [platform, sizes] : groupedFormats())
        if (platform == group)
            return sizes;
    // A platform with no entry in `groupedFormats` gets an empty list, so `socialGroupOn` reports
    // it on (0 == 0) and its count reads "0/0".
    static const std::vector<SocialFormat> none;
    return none;
}

} // namespace

std::string socialPickerSummary(const std::vector<SocialFormat>& formats) {
    if (formats.empty())
        return "None";
    if (formats.size() == allFormats().size())
        return fmt::format("All {}", formats.size());
    return fmt::format("{} selected", formats.size());
}

bool socialMasterOn(const std::vector<SocialFormat>& formats) {
    return formats.size() == allFormats().size();
}

std::vector<SocialFormat> settingSocialMaster(bool on) {
    return on ? allFormats() : std::vector<SocialFormat>{};
}

std::vector<SocialFormat> socialPickerPresetList(SocialPickerPreset preset) {
    switch (preset) {
    case SocialPickerPreset::allOn:
        return allFormats();
    case SocialPickerPreset::music:
        return releaseSocialFormats();
    case SocialPickerPreset::wedding:
        return weddingSocialFormats();
    case SocialPickerPreset::allOff:
        // `allOff` leaves the switch and falls to the empty list below, as would any value outside
        // the enum.
        break;
    }
    return {};
}

bool socialGroupOn(const std::vector<SocialFormat>& formats, SocialPlatform group) {
    const auto& sizes = groupSizes(group);
    // Example: a group of 3 sizes with 2 of them ticked gives 2 != 3, so the group switch shows
    // off.
    return selected(sizes, formats).size() == sizes.size();
}

std::string socialGroupCount(const std::vector<SocialFormat>& formats, SocialPlatform group) {
    const auto& sizes = groupSizes(group);
    return fmt::format("{}/{}", selected(sizes, formats).size(), sizes.size());
}

std::vector<SocialFormat> settingSocialGroup(const std::vector<SocialFormat>& formats, SocialPlatform group,
                                             bool on) {
    const auto& sizes = groupSizes(group);
    // Removing the whole group first and then re-adding all of it means switching on a partly
    // ticked group adds no repeats.
    std::vector<SocialFormat> wanted = dropping(formats, sizes);
    if (on)
        wanted.insert(wanted.end(), sizes.begin(), sizes.end());
    return keeping(allFormats(), wanted);
}

bool socialSizeOn(const std::vector<SocialFormat>& formats, SocialFormat size) {
    return std::find(formats.begin(), formats.end(), size) != formats.end();
}

std::vector<SocialFormat> settingSocialSize(const std::vector<SocialFormat>& formats, SocialFormat size,
                                            bool on) {
    if (!on)
        return dropping(formats, {size});
    std::vector<SocialFormat> result = formats;
    // The membership check keeps an already ticked size from being appended twice; a new size goes
    // to the end, not to its case position.
    if (!socialSizeOn(formats, size))
        result.push_back(size);
    return result;
}

std::string socialSizeKind(SocialFormat size) {
    return takesVideo(size) ? "still + clip" : "still";
}

} // namespace quillmark
