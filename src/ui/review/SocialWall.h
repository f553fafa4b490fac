#pragma once

// The wall of phone cards: one card per visible social version of the
// selected project in a scrolling grid of adaptive columns. At most one card
// plays live; the wall scrolls to the version keyboard review focuses.

#include <map>
#include <optional>
#include <vector>

#include <QScrollArea>

#include "platform/foundation/Uuid.h"
#include "ui/review/PhonePreview.h"
#include "ui/review/SocialViewActions.h"

class QGridLayout;

namespace quillmark {

class AppState;
class PhoneCard;

class SocialWall : public QScrollArea {
    Q_OBJECT

  public:
    SocialWall(AppState& state, SocialViewActions actions, PosterLoader loader = thumbnailPosterLoader(),
               QWidget* parent = nullptr);

    // The version that plays live; none plays while absent.
    const std::optional<Uuid>& playingID() const { return playingID_; }
    void setPlayingID(const std::optional<Uuid>& id);

    // The Play/Pause of a version's card: pauses the live card, else makes
    // this one the live card; nothing for an AV1 master.
    void togglePlaying(const SocialVersion& version);

    // The cards in grid order.
    std::vector<PhoneCard*> cards() const;
    PhoneCard* card(const Uuid& versionID) const;

  signals:
    void playingIDChanged(const std::optional<Uuid>& id);
    // "Edit" on the card of a version.
    void editRequested(const Uuid& versionID);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    void placeCards();
    std::vector<SocialVersion> visibleVersions(const std::vector<SocialVersion>& versions) const;
    void followReview();
    void scrollToFocus();

    AppState& state_;
    SocialViewActions actions_;
    PosterLoader loader_;
    std::optional<Uuid> playingID_;
    std::optional<Uuid> lastFocusID_;
    QWidget* content_;
    QGridLayout* grid_;
    std::vector<PhoneCard*> order_;
    std::map<Uuid, PhoneCard*> cards_;
};

} // namespace quillmark
