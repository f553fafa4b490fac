#pragma once

// The strip above the wall that shows and edits the selected project's
// recipe filters (caption styles, looks, framings, fonts and pacing), which
// steer only the next "Add versions", and offers that button.

#include <functional>
#include <vector>

#include <QWidget>

#include "model/CaptionFont.h"
#include "model/QuillmarkProject.h"
#include "model/social/BeatPacing.h"
#include "model/social/CaptionStyle.h"
#include "model/social/SocialFraming.h"
#include "model/social/SocialLook.h"
#include "ui/review/SocialViewActions.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {

class AppState;
class StudioGhostButton;
class StudioPlainButton;

class SocialRecipeBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* note =
        "These chips only change the next Add versions. Cards already on the wall keep their look.";

    SocialRecipeBar(AppState& state, SocialViewActions actions, QWidget* parent = nullptr);

    // Chip actions: the list rule on one filter of the selected project.
    void toggleFilter(CaptionStyle option);
    void toggleFilter(SocialLook option);
    void toggleFilter(SocialFraming option);
    void toggleFilter(CaptionFont option);
    void setPacing(BeatPacing option);
    // Starts a pack job that only adds versions.
    void addVersions();

    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);

    // The chip of a group ("Captions", "Looks", "Framing", "Fonts", "Pacing")
    // with the label; null when there is none.
    StudioPlainButton* chip(const QString& group, const QString& label) const;
    StudioGhostButton* addVersionsButton() const { return addVersions_; }
    StudioPlainButton* toggleButton() const { return toggle_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Chip {
        QString group;
        QString label;
        StudioPlainButton* button;
        std::function<bool(const QuillmarkProject&)> isSelected;
    };

    template <class T>
    void addGroup(const QString& title, const QString& help, std::vector<T> QuillmarkProject::*field);
    void addPacingGroup();
    QWidget* groupWidget(const QString& title, const QString& help, QLayout*& chipsLayout);
    StudioPlainButton* makeChip(const QString& label, const QString& tooltip);
    void refresh();

    AppState& state_;
    SocialViewActions actions_;
    bool expanded_ = false;
    StudioPlainButton* toggle_;
    StudioGhostButton* addVersions_;
    QWidget* groups_;
    QVBoxLayout* groupsLayout_;
    std::vector<Chip> chips_;
};

} // namespace quillmark
