#pragma once

// The chooser of social sizes: a master switch with a summary, four preset
// chips, and a switch per platform and per size, under the six platforms.
// It edits a list it does not own: every change the user makes is reported
// through `formatsEdited` with the new list (its order as the picker rules
// leave it), and the owner hands back what it keeps with `setFormats`.

#include <map>
#include <vector>

#include <QWidget>

#include "model/SocialFormat.h"
#include "ui/kit/SocialFormatPickerRules.h"

namespace quillmark {

class StudioChipButton;
class StudioSwitch;
class StudioText;

class SocialFormatPicker : public QWidget {
    Q_OBJECT

  public:
    static const QString note;

    explicit SocialFormatPicker(std::vector<SocialFormat> formats = {}, QWidget* parent = nullptr);

    const std::vector<SocialFormat>& formats() const { return formats_; }
    // Shows `formats` without reporting them.
    void setFormats(std::vector<SocialFormat> formats);

    StudioSwitch* masterSwitch() const { return master_; }
    StudioSwitch* groupSwitch(SocialPlatform group) const { return groups_.at(group).toggle; }
    StudioSwitch* sizeSwitch(SocialFormat size) const { return sizes_.at(size); }
    StudioChipButton* presetButton(SocialPickerPreset preset) const { return presets_.at(preset); }
    QString summaryText() const;
    QString groupCountText(SocialPlatform group) const;

  signals:
    void formatsEdited(const std::vector<SocialFormat>& formats);

  private:
    struct Group {
        StudioSwitch* toggle = nullptr;
        StudioText* count = nullptr;
    };

    void edit(std::vector<SocialFormat> formats);
    void refresh();

    std::vector<SocialFormat> formats_;
    StudioSwitch* master_ = nullptr;
    StudioText* summary_ = nullptr;
    std::map<SocialPickerPreset, StudioChipButton*> presets_;
    std::map<SocialPlatform, Group> groups_;
    std::map<SocialFormat, StudioSwitch*> sizes_;
};

} // namespace quillmark
