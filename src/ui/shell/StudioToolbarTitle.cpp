/*
 * Builds the toolbar's title editor: a clickable block holding the artist and song lines, two
 * hidden line edits that take the lines' places, and a pencil button beside them. beginTitleEdit
 * swaps the lines for the fields and gives the artist field focus; endTitleEdit clears focus and
 * swaps back. Each keystroke goes straight to the pack job controller. showProject redraws the
 * lines from the project it is given, while refreshFields copies the selected project's names into
 * any field without focus. Showing a project with another id ends editing.
 */
#include "ui/shell/StudioToolbarTitle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/pack/PackJobController.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioToolbarRoleText.h"
#include "ui/shell/ToolbarRules.h"

namespace quillmark {
namespace {

// Caps both the title block and each field, so a long name does not widen the title past 400
// pixels.
constexpr int blockMaxWidth = 400;

// A placeholder uses the sans face and a real artist name the serif face, both 20 point medium.
QFont artistFont(bool placeholder) {
    return placeholder ? studioFont(20, QFont::Medium, 0.25) : studioSerifFont(20, QFont::Medium, 0.25);
}

QFont songFont() {
    return studioFont(12, QFont::Normal, 0.15);
}

// The title's area: a click anywhere in it starts editing.
class TitleBlock : public QWidget {
  public:
    TitleBlock(std::function<void()> pressed, QWidget* parent)
        : QWidget(parent), pressed_(std::move(pressed)) {
        setMaximumWidth(blockMaxWidth);
        setCursor(Qt::IBeamCursor);
    }

  protected:
    // Only the left button starts editing; other buttons get QWidget's default handling.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            pressed_();
        else
            QWidget::mousePressEvent(event);
    }

  private:
    std::function<void()> pressed_;
};

// A pencil drawn in a 16 × 16 frame, brighter while editing.
class PencilButton : public QAbstractButton {
  public:
    explicit PencilButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(16, 16);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(renameAccessibleName);
    }
    void setEditing(bool editing) {
        editing_ = editing;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(StudioPlainStyle::opacity(*this));
        QColor colour = StudioPalette::muted();
        // The muted colour's alpha is scaled to 90% while editing and 55% otherwise.
        colour.setAlphaF(colour.alphaF() * (editing_ ? 0.9 : 0.55));
        // A 10-point pencil: a slanted body with a pointed tip at the lower left.
        QPainterPath body;
        // The five points trace the outline starting from the tip at (4, 12); the line drawn after
        // the path is a short stroke across the body near its upper end.
        body.moveTo(4.0, 12.0);
        body.lineTo(4.6, 9.6);
        body.lineTo(10.4, 3.8);
        body.lineTo(12.2, 5.6);
        body.lineTo(6.4, 11.4);
        body.closeSubpath();
        painter.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(body);
        painter.drawLine(QPointF(9.2, 5.0), QPointF(11.0, 6.8));
    }

  private:
    bool editing_ = false;
};

// Fields start hidden, frameless and without text margins, so only the text shows where the label
// was.
QLineEdit* makeField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setTextMargins(0, 0, 0, 0);
    field->setMaximumWidth(blockMaxWidth);
    field->hide();
    return field;
}

} // namespace

// The lines and fields are created as children of block_, which the member order initializes
// before them.
ToolbarTitleEditor::ToolbarTitleEditor(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), block_(new TitleBlock([this] { beginTitleEdit(); }, this)),
      artistLine_(new RoleText(StudioRole::ink, artistFont(false), block_)),
      songLine_(new RoleText(StudioRole::muted, songFont(), block_)), artistField_(makeField(block_)),
      songField_(makeField(block_)), pencil_(new PencilButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* lines = new QVBoxLayout(block_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    // All four widgets share one column; only one of each line and field pair is visible at a
    // time, and beginTitleEdit and endTitleEdit swap them.
    for (QWidget* line : {static_cast<QWidget*>(artistLine_), static_cast<QWidget*>(artistField_),
                          static_cast<QWidget*>(songLine_), static_cast<QWidget*>(songField_)})
        lines->addWidget(line);
    // The lines ignore the mouse so a press reaches TitleBlock and starts editing.
    for (RoleText* line : {artistLine_, songLine_})
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    artistField_->setFont(artistFont(false));
    songField_->setFont(songFont());
    row->addWidget(block_);
    // The pencil sits beside the first line.
    row->addWidget(pencil_, 0, Qt::AlignTop);
    row->setAlignment(pencil_, Qt::AlignTop);
    pencil_->setContentsMargins(0, 0, 0, 0);
    row->addStretch();

    // The pencil toggles: it closes an open edit and opens a closed one.
    connect(pencil_, &QAbstractButton::clicked, this, [this] {
        if (editing_)
            endTitleEdit();
        else
            beginTitleEdit();
    });
    // One setter call per keystroke, with the text exactly as typed.
    connect(artistField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.packJob().setArtist(text.toStdString()); });
    // textEdited fires only for user edits, not for setText, so refreshFields writing the model's
    // names into a field never calls the setters again.
    connect(songField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.packJob().setSong(text.toStdString()); });
    // textChanged also fires on setText, so the artist field's font and colour follow both typing
    // and refreshes.
    connect(artistField_, &QLineEdit::textChanged, this, &ToolbarTitleEditor::styleFields);
    connect(artistField_, &QLineEdit::returnPressed, this, &ToolbarTitleEditor::endTitleEdit);
    connect(songField_, &QLineEdit::returnPressed, this, &ToolbarTitleEditor::endTitleEdit);
}

void ToolbarTitleEditor::showProject(const QuillmarkProject& project) {
    // The first call has no shownID_ and ends nothing; showing the same project again leaves
    // editing open.
    if (shownID_ && *shownID_ != project.id)
        endTitleEdit();
    shownID_ = project.id;

    const ToolbarTitleLine artist = artistTitleLine(project);
    artistLine_->setText(QString::fromStdString(artist.text));
    // A placeholder artist gets the sans face and the muted role, a real name the serif face and
    // ink.
    artistLine_->setFont(artistFont(artist.placeholder));
    artistLine_->setRole(artist.placeholder ? StudioRole::muted : StudioRole::ink);
    artistLine_->setAccessibleName(QString::fromStdString(artist.accessibleName));
    const ToolbarTitleLine song = songTitleLine(project);
    songLine_->setText(QString::fromStdString(song.text));
    songLine_->setAccessibleName(QString::fromStdString(song.accessibleName));

    artistField_->setPlaceholderText(QString::fromStdString(artistPlaceholder(project)));
    artistField_->setAccessibleName(artistLine_->accessibleName());
    songField_->setPlaceholderText(QString::fromStdString(songPlaceholder(project)));
    songField_->setAccessibleName(songLine_->accessibleName());
    pencil_->setToolTip(QString::fromStdString(renameHelp(project)));
    // styleFields runs after refreshFields so it sees the text just written; it also runs when
    // that text did not change.
    refreshFields();
    styleFields();
}

void ToolbarTitleEditor::refreshFields() {
    // The fields edit the selected project, whatever the toolbar was given.
    const QuillmarkProject* selected = state_.selectedProject();
    // With no selected project, both fields are emptied unless they have focus.
    const QString artist = selected ? QString::fromStdString(selected->artist) : QString();
    const QString song = selected ? QString::fromStdString(selected->song) : QString();
    // A field with the keyboard holds what the user typed; rewriting it
    // would move the cursor and could drop a keystroke.
    if (!artistField_->hasFocus() && artistField_->text() != artist)
        artistField_->setText(artist);
    if (!songField_->hasFocus() && songField_->text() != song)
        songField_->setText(song);
}

void ToolbarTitleEditor::styleFields() {
    // Only the artist field changes with its emptiness; the song field's text is always muted.
    const bool empty = artistField_->text().isEmpty();
    artistField_->setFont(artistFont(empty));
    for (QLineEdit* field : {artistField_, songField_}) {
        QPalette palette = field->palette();
        const bool inked = field == artistField_ && !empty;
        palette.setColor(QPalette::Text, inked ? StudioPalette::ink() : StudioPalette::muted());
        palette.setColor(QPalette::PlaceholderText, StudioPalette::muted());
        // A transparent base lets the toolbar behind show through the field.
        palette.setColor(QPalette::Base, Qt::transparent);
        field->setPalette(palette);
    }
    update();
}

void ToolbarTitleEditor::beginTitleEdit() {
    // A second call while editing skips the swap and only moves focus back to the artist field.
    if (!editing_) {
        editing_ = true;
        // The fields are filled from the model before they show, so they open with the current
        // names.
        refreshFields();
        artistLine_->hide();
        songLine_->hide();
        artistField_->show();
        songField_->show();
        static_cast<PencilButton*>(pencil_)->setEditing(true);
    }
    artistField_->setFocus(Qt::MouseFocusReason);
}

void ToolbarTitleEditor::endTitleEdit() {
    // Focus leaves the fields before they hide, so refreshFields is again free to rewrite them.
    if (QWidget* focused = focusWidget(); focused == artistField_ || focused == songField_)
        focused->clearFocus();
    if (!editing_)
        return;
    editing_ = false;
    artistField_->hide();
    songField_->hide();
    artistLine_->show();
    songLine_->show();
    static_cast<PencilButton*>(pencil_)->setEditing(false);
}

} // namespace quillmark
