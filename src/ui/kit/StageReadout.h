#pragma once

// A raised card around any content: padded, at least 220 points wide and at
// most an optional width, on the card colour with a 1-pt outline and a soft
// shadow below that is the same in both appearances.

#include <optional>

#include <QWidget>

namespace quillmark {

class StageReadout : public QWidget {
    Q_OBJECT

  public:
    static constexpr int minimumWidth = 220;

    // Takes ownership of `content`.
    StageReadout(QWidget* content, std::optional<int> maxWidth = std::nullopt, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QWidget* content_;
};

} // namespace quillmark
