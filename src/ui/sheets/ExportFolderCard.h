#pragma once

// Where the pack will land: the export folder in effect with a button that
// chooses another, the name of the pack folder made inside it, and the path
// that gives. A folder dropped on the card becomes the export folder. The
// card keeps nothing of its own: it shows the model's values and calls its
// folder actions.

#include <QWidget>

namespace quillmark {

class AppState;
class ElidedLabel;
class SelectableText;
class SheetTextField;
class StudioPlainButton;

class ExportFolderCard : public QWidget {
    Q_OBJECT

  public:
    explicit ExportFolderCard(AppState& state, QWidget* parent = nullptr);

    ElidedLabel* folderName() const { return folderName_; }
    StudioPlainButton* changeButton() const { return change_; }
    SheetTextField* packNameField() const { return packName_; }
    SelectableText* pathPreview() const { return pathPreview_; }
    // True while a drag that carries files is over the card.
    bool isDropTargeted() const { return targeted_; }

    // Shows the model's values again; a field being typed in keeps its text.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void setTargeted(bool targeted);
    void applyColours();

    AppState& state_;
    ElidedLabel* folderName_ = nullptr;
    StudioPlainButton* change_ = nullptr;
    SheetTextField* packName_ = nullptr;
    SelectableText* pathPreview_ = nullptr;
    bool targeted_ = false;
};

} // namespace quillmark
