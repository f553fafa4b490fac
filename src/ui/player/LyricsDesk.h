#pragma once

// The "Lyrics" tab: the editor of the selected project's timed transcript.
// A header slips the whole transcript, adds a line at the playhead and
// starts a transcription; below it, one card per line, or the empty state.
// The desk keeps no data: it follows the selected project and every control
// calls one model operation.

#include <QWidget>

class QStackedLayout;

namespace quillmark {

class AppState;
class LyricCardList;
class StudioGhostButton;
class StudioPrimaryButton;
class StudioText;

class LyricsDesk : public QWidget {
    Q_OBJECT

  public:
    explicit LyricsDesk(AppState& state, QWidget* parent = nullptr);

    LyricCardList& list() { return *list_; }
    StudioGhostButton& slipEarlierButton() { return *slipEarlier_; }
    StudioGhostButton& slipLaterButton() { return *slipLater_; }
    StudioGhostButton& addLineButton() { return *addLine_; }
    StudioGhostButton& transcribeButton() { return *transcribe_; }
    StudioPrimaryButton& emptyTranscribeButton() { return *emptyTranscribe_; }
    const StudioText& subtitle() const { return *subtitle_; }
    const StudioText& emptyMessage() const { return *emptyMessage_; }
    bool showsEmptyState() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void follow();
    void transcribeLyrics();

    AppState& state_;
    StudioText* subtitle_;
    StudioGhostButton* slipEarlier_;
    StudioGhostButton* slipLater_;
    StudioGhostButton* addLine_;
    StudioGhostButton* transcribe_;
    QStackedLayout* body_;
    LyricCardList* list_;
    QWidget* empty_;
    StudioText* emptyMessage_;
    StudioPrimaryButton* emptyTranscribe_;
};

} // namespace quillmark
