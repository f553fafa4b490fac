#pragma once

// The scrolling column of lyric line cards. Every card has the same height,
// so the column knows where each line sits without building it; cards are
// built only as they come near the view and then kept by line id. A change
// of the transcript gives kept cards their new values and places in place:
// a card is never rebuilt while its line exists, so a field being typed in
// keeps its focus and cursor, also when a nudge moves its line.

#include <map>
#include <vector>

#include <QScrollArea>

#include "model/Transcript.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

class AppState;
class LyricLineCard;

class LyricCardList : public QScrollArea {
    Q_OBJECT

  public:
    explicit LyricCardList(AppState& state, QWidget* parent = nullptr);

    void setLines(const std::vector<TranscriptSegment>& lines);

    // The card of a line; null while it has not come near the view.
    LyricLineCard* card(const Uuid& lineID) const;
    // The built cards in transcript order.
    std::vector<LyricLineCard*> cards() const;
    // Where the card of the line at `index` sits in the column.
    QRect cardRect(std::size_t index) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void layOut();
    void buildNearView();
    void applyColours();

    AppState& state_;
    QWidget* content_;
    std::vector<TranscriptSegment> lines_;
    std::map<Uuid, LyricLineCard*> cards_;
    int cardHeight_ = 0;
};

} // namespace quillmark
