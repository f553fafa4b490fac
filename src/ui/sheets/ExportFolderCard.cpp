/*
 * A rounded card in the export sheet that shows the pinned export folder, a button to change it,
 * an editable pack folder name and a preview of the resulting path. It also takes file drops to
 * set the folder. Edits go straight into the app state's export options. refresh() reads the
 * folder name, pack name and preview path back whenever one of the state's signals fires. The drag
 * highlight is kept in targeted_ and drawn by paintEvent. applyColours re-tints the children on
 * appearance or palette changes.
 */
#include "ui/sheets/ExportFolderCard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/drops/DropLoader.h"
#include "app/folders/FolderActions.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/sheets/SelectableText.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

// The folder symbol in the accent, centred in a 28-pt column.
class FolderMark : public QWidget {
  public:
    // The fixed size keeps the symbol column the same width whatever the folder name.
    explicit FolderMark(QWidget* parent) : QWidget(parent) { setFixedSize(28, 24); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The folder filled, as the pinned root's mark.
        const QRectF box(5, 3, 18, 18);
        // The symbol path is treated as a 16-unit square. Translating and then scaling maps it
        // onto the 18×18 box at 5,3.
        QTransform scale;
        scale.translate(box.left(), box.top());
        scale.scale(box.width() / 16, box.height() / 16);
        const QPainterPath folder = scale.map(studioSymbol("folder").path);
        // Filled and then stroked in the same accent, so the outline thickens the shape's edge.
        painter.fillPath(folder, StudioPalette::accent());
        painter.setPen(QPen(StudioPalette::accent(), 1.2));
        painter.drawPath(folder);
    }
};

} // namespace

ExportFolderCard::ExportFolderCard(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Export folder"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(new RoleLabel(QStringLiteral("Export folder"), studioFont(12, QFont::DemiBold),
                                    StudioRole::ink, this));

    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(12);
    folderRow->addWidget(new FolderMark(this), 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    folderName_ = new ElidedLabel({}, studioFont(15, QFont::DemiBold, 0.15), StudioRole::ink, this);
    // Expanding lets the name take the row's spare width, so a long name is shortened rather than
    // crowding the button.
    folderName_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    names->addWidget(folderName_);
    auto* pinned = new RoleLabel(QStringLiteral("Pinned root. Packs land in the named folder below."),
                                 studioFont(11), StudioRole::muted, this);
    pinned->setWordWrap(true);
    names->addWidget(pinned);
    folderRow->addLayout(names, 1);
    folderRow->addSpacing(8);
    change_ = new StudioPlainButton(QStringLiteral("Change folder\u2026"), this);
    change_->setFont(studioFont(12, QFont::DemiBold));
    change_->setPadding(QMargins(12, 8, 12, 8));
    change_->setToolTip(QStringLiteral("Choose a different export folder"));
    change_->setCursor(Qt::PointingHandCursor);
    folderRow->addWidget(change_, 0, Qt::AlignVCenter);
    column->addLayout(folderRow);

    auto* packBlock = new QVBoxLayout;
    packBlock->setSpacing(6);
    packBlock->addWidget(new RoleLabel(QStringLiteral("Pack folder name"), studioFont(12, QFont::DemiBold),
                                       StudioRole::ink, this));
    packName_ = new SheetTextField(QStringLiteral("Project name"), this);
    packName_->setAccessibleName(QStringLiteral("Pack folder name"));
    packBlock->addWidget(packName_);
    pathPreview_ = new SelectableText(studioFont(11), 2, this);
    pathPreview_->setAccessibleName(QStringLiteral("Pack folder path"));
    packBlock->addWidget(pathPreview_);
    packBlock->addWidget(new RoleLabel(QStringLiteral("Packs land here. Change the folder anytime."),
                                       studioFont(11), StudioRole::muted, this));
    column->addLayout(packBlock);

    // The card does not read the chosen folder here. It shows it only when one of the state
    // signals below calls refresh.
    connect(change_, &QAbstractButton::clicked, this,
            [this] { state_.folders().chooseProjectExportFolder(); });
    // Every keystroke is one edit of the options, untrimmed.
    connect(packName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The whole options value is copied, changed in one field and set back, so the other
        // export options pass through unchanged.
        ExportOptions options = state_.exportOptions();
        options.packFolderName = text.toStdString();
        state_.setExportOptions(options);
    });
    // Each of these four state signals triggers a full refresh of name, pack name and preview.
    for (const auto signal : {&AppState::exportOptionsChanged, &AppState::libraryChanged,
                              &AppState::selectionChanged, &AppState::projectListChanged})
        connect(&state_, signal, this, &ExportFolderCard::refresh);
    // Changes to other projects are ignored; only the selected project's change refreshes the
    // card.
    connect(&state_, &AppState::projectChanged, this, [this](const Uuid& id) {
        if (state_.selectedProjectID() == id)
            refresh();
    });
    connect(&state_, &AppState::appearanceChanged, this, &ExportFolderCard::applyColours);
    // Colours and contents are filled once here, since the connected signals fire only on later
    // changes.
    applyColours();
    refresh();
}

void ExportFolderCard::refresh() {
    const QString name = QString::fromStdString(state_.folders().exportFolderDisplayName());
    folderName_->setText(name);
    // The tooltip shows the full name when the label is too narrow for it.
    folderName_->setToolTip(name);
    const QString packName = QString::fromStdString(state_.exportOptions().packFolderName);
    // The field the user is typing in already shows what they typed.
    if (!packName_->hasFocus() && packName_->text() != packName)
        packName_->setText(packName);
    // The preview is always updated, even while the field has focus, so the path follows what is
    // being typed.
    pathPreview_->setShownText(QString::fromStdString(state_.folders().packFolderPreviewPath()));
}

void ExportFolderCard::applyColours() {
    change_->setTextColor(StudioPalette::ink());
    change_->setCapsule(StudioPalette::track(), StudioPalette::accent());
    packName_->applyColours();
    pathPreview_->applyColours();
    update();
}

void ExportFolderCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void ExportFolderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1-pixel outline on pixel centres, so it is not clipped at
    // the widget's edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    QColor fill = StudioPalette::card();
    QColor edge = StudioPalette::outline();
    // While a drag is over the card, the fill becomes the accent at 14 % opacity and the edge the
    // accent.
    if (targeted_) {
        fill = StudioPalette::accent();
        fill.setAlphaF(0.14f);
        edge = StudioPalette::accent();
    }
    // The accent tint lies over the sheet's own background.
    painter.fillPath(shape, targeted_ ? StudioPalette::canvas() : fill);
    // The translucent tint is painted over an opaque canvas fill, so nothing behind the card shows
    // through it.
    if (targeted_)
        painter.fillPath(shape, fill);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

void ExportFolderCard::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry files light the card.
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // Accepting the proposed action is what lets Qt deliver the later drop to this widget.
    event->acceptProposedAction();
    setTargeted(true);
}

void ExportFolderCard::dragLeaveEvent(QDragLeaveEvent* event) {
    // The highlight is cleared whenever the drag leaves, whether or not it was accepted.
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void ExportFolderCard::dropEvent(QDropEvent* event) {
    // The highlight is cleared first, so it turns off even when the drop is ignored below.
    setTargeted(false);
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // The drag data lives only while the event is handled: its entries are
    // taken out now and read into paths in the background, in drop order.
    auto providers = droppedProviders(*event->mimeData());
    event->acceptProposedAction();
    // The callback captures only the state pointer, not the card. It passes every loaded path, in
    // drop order, to the folder actions.
    AppState* state = &state_;
    loadDroppedURLs(std::move(providers), state, [state](std::vector<std::filesystem::path> paths) {
        state->folders().dropExportFolder(paths);
    });
}

void ExportFolderCard::setTargeted(bool targeted) {
    // An unchanged value returns early, so repeated calls do not trigger repaints.
    if (targeted_ == targeted)
        return;
    targeted_ = targeted;
    update();
}

} // namespace quillmark
