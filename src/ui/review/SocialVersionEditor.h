#pragma once

// Edits the recipe of one existing social version beside its live 9:16
// preview: caption style, font, look, framing, pacing and caption timing,
// each written into the stored version at once; "Keep this" keeps it.

#include <filesystem>
#include <functional>
#include <optional>

#include <QWidget>

#include "model/CaptionFont.h"
#include "model/social/SocialVersion.h"
#include "ui/review/PhonePreview.h"
#include "ui/review/SocialViewActions.h"

class QComboBox;
class QLabel;
class QSlider;

namespace quillmark {

class AppState;
class StudioPrimaryButton;

class SocialVersionEditor : public QWidget {
    Q_OBJECT

  public:
    static constexpr double captionOffsetLimit = 1.5;

    SocialVersionEditor(AppState& state, SocialViewActions actions, Uuid versionID,
                        std::optional<std::filesystem::path> sourceURL, std::function<void()> onClose,
                        PosterLoader loader = thumbnailPosterLoader(), QWidget* parent = nullptr);

    void setCaptionStyle(CaptionStyle style);
    void setCaptionFont(CaptionFont font);
    void setLook(SocialLook look);
    void setFraming(SocialFraming framing);
    void setPacing(BeatPacing pacing);
    void setCaptionOffset(double seconds);
    void keepAndClose();

    // The version as last drawn; none when it is gone.
    const std::optional<SocialVersion>& version() const { return version_; }
    PhonePreview* preview() const { return preview_; }
    StudioPrimaryButton* keepButton() const { return keep_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void editVersion(const std::function<void(SocialVersion&)>& change);
    void refresh();

    AppState& state_;
    SocialViewActions actions_;
    Uuid versionID_;
    std::optional<std::filesystem::path> sourceURL_;
    std::function<void()> onClose_;
    std::optional<SocialVersion> version_;
    bool refreshing_ = false;
    QWidget* body_;
    PhonePreview* preview_;
    QLabel* summary_;
    QComboBox* caption_;
    QComboBox* font_;
    QComboBox* look_;
    QComboBox* framing_;
    QComboBox* pacing_;
    QSlider* timing_;
    StudioPrimaryButton* keep_;
};

} // namespace quillmark
