/*
 * Builds the social size picker: a master switch with a summary, a note, four preset chips, and
 * for each platform a group switch with a count, followed by one switch per size. The chosen
 * formats live only in formats_. Every click builds a new list through the setting and preset
 * helpers, and edit stores it, refreshes every switch and text from it, and emits formatsEdited.
 * setFormats takes the owner's list and refreshes without emitting.
 */
#include "ui/kit/SocialFormatPicker.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/kit/StudioChipButton.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioSwitch.h"
#include "ui/kit/StudioText.h"

namespace quillmark {
namespace {

QString text(std::string_view value) {
    // Uses the view's explicit length, so a view that is not null-terminated is read correctly.
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// A label row with a trailing switch named after the row.
QHBoxLayout* switchRow(StudioSwitch* toggle, const QString& name) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    toggle->setAccessibleName(name);
    // The switch is only named here; the callers add the label, the stretch and then the switch,
    // so the switch sits at the end of the row.
    return row;
}

} // namespace

const QString SocialFormatPicker::note =
    QStringLiteral("Crops one still or clip to every size you tick. Pack export uses the same list.");

SocialFormatPicker::SocialFormatPicker(std::vector<SocialFormat> formats, QWidget* parent)
    : QWidget(parent), formats_(std::move(formats)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    master_ = new StudioSwitch;
    auto* masterRow = switchRow(master_, QStringLiteral("Social sizes"));
    masterRow->addWidget(new StudioText(QStringLiteral("Social sizes"), studioFont(13), StudioRole::ink, 1),
                         0, Qt::AlignBaseline);
    masterRow->addStretch();
    summary_ = new StudioText({}, studioFont(11), StudioRole::muted, 1);
    masterRow->addWidget(summary_);
    masterRow->addWidget(master_);
    column->addLayout(masterRow);
    // clicked fires only for user clicks, so the setChecked calls in refresh never re-enter edit.
    connect(master_, &QAbstractButton::clicked, this, [this](bool on) { edit(settingSocialMaster(on)); });

    column->addWidget(new StudioText(note, studioFont(11), StudioRole::muted));

    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(8);
    for (const auto& [preset, title] :
         {std::pair{SocialPickerPreset::allOn, "All on"}, std::pair{SocialPickerPreset::music, "Music"},
          std::pair{SocialPickerPreset::wedding, "Wedding"},
          std::pair{SocialPickerPreset::allOff, "All off"}}) {
        auto* chip = new StudioChipButton(QString::fromUtf8(title),
                                          [this, preset = preset] { edit(socialPickerPresetList(preset)); });
        // The chips are kept by preset; refresh does not touch them.
        presets_[preset] = chip;
        presetRow->addWidget(chip);
    }
    presetRow->addStretch();
    column->addLayout(presetRow);

    // groups_ and sizes_ are filled only here, so a later setFormats changes only checked states
    // and texts.
    for (const auto& [platform, sizes] : groupedFormats()) {
        auto* group = new QVBoxLayout;
        group->setSpacing(6);
        Group& parts = groups_[platform];
        parts.toggle = new StudioSwitch;
        auto* head = switchRow(parts.toggle, text(title(platform)));
        head->addWidget(
            new StudioText(text(title(platform)), studioFont(13, QFont::DemiBold), StudioRole::ink, 1));
        head->addStretch();
        parts.count = new StudioText({}, studioMonoFont(11), StudioRole::muted, 1);
        head->addWidget(parts.count);
        head->addWidget(parts.toggle);
        group->addLayout(head);
        connect(parts.toggle, &QAbstractButton::clicked, this,
                [this, platform = platform](bool on) { edit(settingSocialGroup(formats_, platform, on)); });

        for (const SocialFormat size : sizes) {
            auto* toggle = new StudioSwitch;
            sizes_[size] = toggle;
            auto* row = switchRow(toggle, text(title(size)));
            // The 8 pt left margin indents each size under its platform heading.
            row->setContentsMargins(8, 0, 0, 0);
            row->addWidget(new StudioText(text(title(size)), studioFont(13), StudioRole::ink, 1));
            row->addStretch();
            row->addWidget(new StudioText(QString::fromStdString(sizeLabel(size)), studioMonoFont(11),
                                          StudioRole::muted, 1));
            row->addWidget(new StudioText(QString::fromStdString(socialSizeKind(size)), studioFont(10),
                                          StudioRole::muted, 1));
            row->addWidget(toggle);
            group->addLayout(row);
            connect(toggle, &QAbstractButton::clicked, this,
                    [this, size](bool on) { edit(settingSocialSize(formats_, size, on)); });
        }
        column->addLayout(group);
    }
    // This runs after every switch exists, since refresh sets all of them from formats_.
    refresh();
}

void SocialFormatPicker::setFormats(std::vector<SocialFormat> formats) {
    formats_ = std::move(formats);
    refresh();
}

QString SocialFormatPicker::summaryText() const {
    return summary_->text();
}

QString SocialFormatPicker::groupCountText(SocialPlatform group) const {
    return groups_.at(group).count->text();
}

void SocialFormatPicker::edit(std::vector<SocialFormat> formats) {
    formats_ = std::move(formats);
    refresh();
    // Emits after refresh, so a slot reading the picker sees the new state.
    emit formatsEdited(formats_);
}

void SocialFormatPicker::refresh() {
    master_->setChecked(socialMasterOn(formats_));
    summary_->setText(QString::fromStdString(socialPickerSummary(formats_)));
    for (const auto& [platform, parts] : groups_) {
        // setChecked does not emit clicked, so these updates are not reported as edits.
        parts.toggle->setChecked(socialGroupOn(formats_, platform));
        parts.count->setText(QString::fromStdString(socialGroupCount(formats_, platform)));
    }
    for (const auto& [size, toggle] : sizes_)
        toggle->setChecked(socialSizeOn(formats_, size));
}

} // namespace quillmark
