#pragma once

// The Timeline tab: a summary of the transcript over one card per action
// beat (its range, action, lyric, energy and linked stills and clips). A
// click on a beat with linked stills asks for its first still on the Stills
// tab. Without beats the tab says what is missing. It follows the selected
// project and builds its rows again only when the beats change.

#include <vector>

#include <QWidget>

#include "model/ActionBeat.h"
#include "platform/foundation/Uuid.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class AppState;
class StudioPlainButton;
class StudioText;

class ActionTimeline : public QWidget {
    Q_OBJECT

  public:
    explicit ActionTimeline(AppState& state, QWidget* parent = nullptr);

    StudioText* summary() const { return summary_; }
    StudioText* emptyMessage() const { return empty_; }
    QScrollArea* beatList() const { return scroll_; }
    // The beat rows, in stored order.
    const std::vector<StudioPlainButton*>& rows() const { return rows_; }

  signals:
    // A beat with linked stills was chosen: show this still on the Stills tab.
    void stillChosen(const quillmark::Uuid& stillID);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    void rebuildRows(const std::vector<ActionBeat>& beats);

    AppState& state_;
    StudioText* summary_ = nullptr;
    StudioText* empty_ = nullptr;
    QWidget* emptyBox_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<StudioPlainButton*> rows_;
    std::vector<ActionBeat> shownBeats_;
    bool built_ = false;
};

} // namespace quillmark
