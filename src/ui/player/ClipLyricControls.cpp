/*
 * Keeps a lyric switch and a font combo in step with one clip of the selected project. User edits
 * go to AppState by motion ID. refresh() looks the clip up again by ID after every selection or
 * selected-project change and on setMotionID, so this object stores no pointer into the project.
 */
#include "ui/player/ClipLyricControls.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "ui/kit/StudioFont.h"
#include "ui/player/ClipLyricText.h"

namespace quillmark {
namespace {

constexpr int fontMenuMaximumWidth = 140;

// Returns null when no project is selected or the clip is not in it.
const MotionCandidate* findMotion(const AppState& state, const Uuid& id) {
    const QuillmarkProject* project = state.selectedProject();
    if (project == nullptr)
        return nullptr;
    const auto found = std::find_if(project->motions.begin(), project->motions.end(),
                                    [&](const MotionCandidate& motion) { return motion.id == id; });
    return found == project->motions.end() ? nullptr : &*found;
}

} // namespace

ClipLyricControls::ClipLyricControls(AppState& state, Uuid motionID, QWidget* host)
    : QObject(host), state_(state), motionID_(motionID),
      switch_(new QCheckBox(QStringLiteral("Add lyrics"), host)), fontMenu_(new QComboBox(host)) {
    switch_->setToolTip(
        QStringLiteral("Writes the clean clip and a second file with the timed line burned in."));
    switch_->setFont(studioFont(12));
    fontMenu_->setToolTip(QStringLiteral("Font"));
    fontMenu_->setAccessibleName(QStringLiteral("Font"));
    fontMenu_->setMaximumWidth(fontMenuMaximumWidth);
    for (const CaptionFontEntry& entry : captionFontMenu())
        fontMenu_->addItem(QString::fromStdString(entry.title));

    // clicked fires only on user interaction, not on the setChecked in refresh(), so showing a
    // stored value does not write it back.
    connect(switch_, &QCheckBox::clicked, this, [this](bool on) { state_.setIncludeLyrics(on, motionID_); });
    connect(fontMenu_, &QComboBox::activated, this, [this](int index) {
        // The menu is rebuilt to map the index back to a font; an out-of-range index such as -1 is
        // ignored.
        const std::vector<CaptionFontEntry> menu = captionFontMenu();
        if (index >= 0 && static_cast<std::size_t>(index) < menu.size())
            state_.setCaptionFont(menu[static_cast<std::size_t>(index)].font, motionID_);
    });
    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &ClipLyricControls::refresh);
    refresh();
}

void ClipLyricControls::setMotionID(const Uuid& motionID) {
    motionID_ = motionID;
    refresh();
}

void ClipLyricControls::refresh() {
    const MotionCandidate* motion = findMotion(state_, motionID_);
    const bool include = motion != nullptr && motion->includeLyrics;
    switch_->setEnabled(motion != nullptr);
    {
        // Signals are blocked while syncing, so showing the stored value is not taken as an edit.
        const QSignalBlocker quiet(switch_);
        switch_->setChecked(include);
    }
    // The font menu is shown only while lyrics are on; with no clip, the switch is unchecked and
    // disabled.
    fontMenu_->setVisible(include);
    if (motion != nullptr) {
        const std::vector<CaptionFontEntry> menu = captionFontMenu();
        const auto chosen = std::find_if(menu.begin(), menu.end(), [&](const CaptionFontEntry& entry) {
            return entry.font == motion->captionFont;
        });
        const QSignalBlocker quiet(fontMenu_);
        // A stored font missing from the menu gives an index one past the last item.
        fontMenu_->setCurrentIndex(static_cast<int>(chosen - menu.begin()));
    }
}

} // namespace quillmark
