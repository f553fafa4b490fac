#pragma once

// The wall of phone cards: one card per visible social version of the
// selected project in a scrolling grid of adaptive columns. Cards are built
// only as their rows scroll near the view and are then kept by version id,
// so a long wall costs only what is on screen. At most one card plays live;
// the wall scrolls to the version keyboard review focuses.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QScrollArea>

#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"
#include "social/SocialViewRules.h"
#include "ui/review/PhoneCard.h"
#include "ui/review/SocialViewActions.h"

namespace quillmark {

class AppState;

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

    // The versions the grid holds, in grid order, built into cards or not.
    const std::vector<SocialVersion>& versions() const { return visible_; }
    // The cards built so far, in grid order.
    std::vector<PhoneCard*> cards() const;
    // The card of a version; null while its row has not come near the view.
    PhoneCard* card(const Uuid& versionID) const;

  signals:
    void playingIDChanged(const std::optional<Uuid>& id);
    // "Edit" on the card of a version.
    void editRequested(const Uuid& versionID);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Row {
        int top = 0;
        int height = 0;
    };

    void rebuild();
    PhoneCard::Inputs inputsFor(const SocialVersion& version, const QuillmarkProject& project,
                                const std::map<std::string, int>& counts);
    void layOut();
    void buildNearView();
    bool buildRowsBetween(int top, int bottom);
    void followReview();
    void scrollToFocus();
    void centreOn(const Uuid& id);

    AppState& state_;
    SocialViewActions actions_;
    PosterLoader loader_;
    std::optional<Uuid> playingID_;
    std::optional<Uuid> lastFocusID_;
    // The filters at the last reading.
    std::string lastQuery_;
    bool lastFreshOnly_ = false;
    QWidget* content_;
    std::vector<SocialVersion> visible_;
    std::map<Uuid, PhoneCard*> cards_;
    GridColumns columns_;
    int cardWidth_ = 0;
    std::vector<Row> rows_;
    bool layingOut_ = false;
};

} // namespace quillmark
