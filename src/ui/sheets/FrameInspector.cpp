/*
 * Shows one candidate still at a time with its details, crop and upscale choices, finished exports
 * and Rescue actions. Navigation, keep, hero, crop mode, full screen and close go back to the
 * owner through the Actions callbacks. setStill stores the still; when the id changes, it clears
 * the pictures and cancels the preview job. refresh then rewrites every control from the live copy
 * of the still in the selected project. refreshPreview chooses among the crop canvas, the
 * before/after compare pane and a plain fitted picture. Preview results come from an
 * InspectorPreviewJob whose handlers drop results for a still no longer shown. Arrow and Escape
 * keys reach handleKey through a KeyMonitors hook held only while the inspector is visible.
 */
#include "ui/sheets/FrameInspector.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "app/rescue/RescueController.h"
#include "platform/foundation/RawValues.h"
#include "ui/kit/ExportMenus.h"
#include "ui/kit/LibraryTagRow.h"
#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioIconButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioText.h"
#include "ui/kit/UpscaleStrengthControl.h"
#include "ui/sheets/FrameInspectorTexts.h"
#include "ui/sheets/InspectorCropCanvas.h"
#include "ui/sheets/InspectorCropGeometry.h"
#include "ui/sheets/InspectorPreviewJob.h"
#include "ui/sheets/InspectorPreviewKey.h"
#include "ui/sheets/RescueComparePane.h"
#include "ui/sheets/RescueStillActions.h"
#include "ui/shell/KeyMonitor.h"

namespace quillmark {

namespace {

// The local engines in menu order. A menu index below this array's size maps straight to its
// engine; the creative entry comes after them.
constexpr StillUpscale localEntries[] = {StillUpscale::original, StillUpscale::lanczos, StillUpscale::metalFX,
                                         StillUpscale::realESRGAN};
// Crop modes in menu order; both refresh and the activated handler convert between index and mode
// through this array.
constexpr FrameCropMode cropModes[] = {FrameCropMode::autoCrop, FrameCropMode::source, FrameCropMode::square,
                                       FrameCropMode::portrait, FrameCropMode::story};

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// An empty path counts as absent. The error_code overload keeps a filesystem error from throwing,
// and the file then counts as absent.
bool fileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

// The picture fitted inside its area, aspect kept; drawn from one pixmap.
class FittedPicture : public QWidget {
  public:
    // Expands so the preview row gives it all spare room.
    explicit FittedPicture(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void setPicture(const QImage& picture, int padding) {
        // Converted once when set, so each paint only scales.
        pixmap_ = QPixmap::fromImage(picture);
        padding_ = padding;
        update();
    }

  protected:
    // Fits the pixmap into the padded area, keeping its aspect, and centres it. For example, a
    // 400×200 pixmap in a 216×216 widget with padding 8 gets a 200×200 room; it scales to 200×100
    // and is drawn at (8, 58).
    void paintEvent(QPaintEvent*) override {
        if (pixmap_.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect room = rect().adjusted(padding_, padding_, -padding_, -padding_);
        QSize size = pixmap_.size();
        size.scale(room.size(), Qt::KeepAspectRatio);
        const QRect target(room.x() + (room.width() - size.width()) / 2,
                           room.y() + (room.height() - size.height()) / 2, size.width(), size.height());
        painter.drawPixmap(target, pixmap_);
    }

  private:
    QPixmap pixmap_;
    int padding_ = 8;
};

// The rounded card behind the preview, stroked with the card outline.
class PreviewWell : public QWidget {
  public:
    explicit PreviewWell(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void setRadius(int radius) {
        radius_ = radius;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Inset by half a pixel so the one-pixel antialiased stroke falls on whole pixels and is
        // not clipped at the widget edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
        painter.fillPath(shape, StudioPalette::card());
        painter.setPen(QPen(StudioPalette::outline(), 1.0));
        painter.drawPath(shape);
    }

  private:
    int radius_ = 14;
};

// A tall, narrow capsule, 36 by 72 pixels, used for stepping between stills.
StudioPlainButton* stepButton(const QString& symbol, const QString& help, std::function<void()> action,
                              QWidget* parent) {
    auto* button = new StudioIconButton(symbol, help, std::move(action), parent);
    button->setFixedSize(36, 72);
    button->setCapsule(StudioPalette::card(), std::nullopt);
    return button;
}

} // namespace

FrameInspector::FrameInspector(AppState& state, KeyMonitors& keys, Actions actions, QWidget* parent)
    : QWidget(parent), state_(state), keys_(keys), actions_(std::move(actions)) {
    setAutoFillBackground(false);
    InspectorPreviewJob::Handlers handlers;
    // A quick picture is used only for the still shown at that moment, and only while no preview
    // exists, so it never replaces a finished one.
    handlers.quick = [this](const Uuid& stillID, const QImage& picture) {
        if (stillID != still_.id || preview_)
            return;
        preview_ = picture;
        // Canvas and compare keys include this serial, so bumping it makes refreshPreview rebuild
        // them for the new picture.
        ++pictureSerial_;
        refreshPreview();
    };
    handlers.done = [this](const Uuid& projectID, const Uuid& stillID, const PreviewPicture& picture,
                           const QImage& master) {
        if (stillID != still_.id)
            return;
        preview_ = picture.preview;
        rescuePreview_ = picture.creative;
        // Auto crops are replaced only when the job returns them; otherwise the earlier ones stay.
        if (picture.autoCrops)
            autoCrops_ = *picture.autoCrops;
        ++pictureSerial_;
        isLoading_ = false;
        // The grab is the project's own: it is stored there even when the
        // selection moves on before the thumbnail is written.
        if (picture.needsThumbnail && !picture.compare)
            state_.master().storeOnDemandThumbnail(master, projectID, stillID);
        refresh();
    };
    // Dropping the loading flag lets refreshPreview show the failure text when there is no
    // preview.
    handlers.failed = [this](const Uuid& stillID) {
        if (stillID != still_.id)
            return;
        isLoading_ = false;
        refreshPreview();
    };
    // A child of the inspector, deleted with it.
    job_ = new InspectorPreviewJob(state_.master(), std::move(handlers), this);

    column_ = new QVBoxLayout(this);

    header_ = new QHBoxLayout;
    header_->setSpacing(12);
    info_ = new QVBoxLayout;
    info_->setSpacing(4);
    badge_ = new StudioEyebrow(QString(), this);
    time_ = new StudioText(QString(), studioSerifFont(26, QFont::Medium), StudioRole::ink, 1, this);
    reason_ = new StudioText(QString(), studioFont(13, QFont::Normal, 0.2), StudioRole::muted, 2, this);
    note_ = new StudioText(QString(), studioFont(12, QFont::Medium), StudioRole::ink, 2, this);
    info_->addWidget(badge_);
    info_->addWidget(time_);
    info_->addWidget(reason_);
    info_->addWidget(note_);
    header_->addLayout(info_, 1);
    header_->addSpacing(12);
    person_ = new StudioPlainButton(QStringLiteral("+ Person"), this);
    person_->setToolTip(QStringLiteral("Name person…"));
    // The still's id is read at click time, so the button acts on the still shown then.
    connect(person_, &QAbstractButton::clicked, this,
            [this] { state_.packJob().findFaces(still_.id, std::string()); });
    tag_ = new StudioPlainButton(QStringLiteral("+ Tag"), this);
    tag_->setToolTip(QStringLiteral("Add keyword…"));
    connect(tag_, &QAbstractButton::clicked, this, [this] { state_.packJob().addKeywordToFrame(still_.id); });
    fullScreen_ = new StudioIconButton(
        QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("Full Screen"),
        [this] {
            if (actions_.toggleFullScreen)
                actions_.toggleFullScreen();
        },
        this);
    close_ = new StudioIconButton(
        QStringLiteral("xmark"), QStringLiteral("Close"),
        [this] {
            if (actions_.close)
                actions_.close();
        },
        this);
    // All four header buttons are centred vertically against the text column.
    for (QWidget* button : std::initializer_list<QWidget*>{person_, tag_, fullScreen_, close_})
        header_->addWidget(button, 0, Qt::AlignVCenter);
    column_->addLayout(header_);

    auto* previewRow = new QHBoxLayout;
    previous_ = stepButton(
        QStringLiteral("chevron.left"), QStringLiteral("Previous still · ←"),
        [this] {
            if (actions_.previous)
                actions_.previous();
        },
        this);
    next_ = stepButton(
        QStringLiteral("chevron.right"), QStringLiteral("Next still · →"),
        [this] {
            if (actions_.next)
                actions_.next();
        },
        this);
    area_ = new PreviewWell(this);
    areaLayout_ = new QVBoxLayout(area_);
    areaLayout_->setContentsMargins(0, 0, 0, 0);
    picture_ = new FittedPicture(area_);
    // refreshPreview shows this only when there is no preview and loading has ended.
    failure_ = new StudioText(QStringLiteral("Could not load this frame from the master."), studioFont(13),
                              StudioRole::muted, 0, area_);
    failure_->setAlignment(Qt::AlignCenter);
    // Shown while the rescue controller lists this still among those being rescued.
    auto* busy = new StudioText(QStringLiteral("Creatively upscaling this still…"),
                                studioFont(13, QFont::Medium), StudioRole::ink, 0, area_);
    busy->setAlignment(Qt::AlignCenter);
    busy_ = busy;
    // The canvas and compare pane are later inserted at index 0, above these, with stretch 1.
    areaLayout_->addWidget(picture_);
    areaLayout_->addWidget(failure_, 0, Qt::AlignCenter);
    areaLayout_->addWidget(busy_, 0, Qt::AlignCenter);
    previewRow->addWidget(previous_, 0, Qt::AlignVCenter);
    previewRow->addWidget(area_, 1);
    previewRow->addWidget(next_, 0, Qt::AlignVCenter);
    column_->addLayout(previewRow, 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(16);
    crop_ = new QComboBox(this);
    for (const FrameCropMode mode : cropModes)
        crop_->addItem(text(std::string(rawValue(mode))));
    crop_->setToolTip(QStringLiteral(
        "Drag the still to reframe. Scroll or corner handles to zoom. Auto crop re-centers faces."));
    crop_->setAccessibleName(QStringLiteral("Crop"));
    // The bounds check keeps an index outside cropModes, such as -1, from reaching any action.
    connect(crop_, &QComboBox::activated, this, [this](int index) {
        if (actions_.cropMode && index >= 0 && index < static_cast<int>(std::size(cropModes)))
            actions_.cropMode(cropModes[index]);
    });
    upscale_ = new QComboBox(this);
    for (const StillUpscale engine : localEntries)
        upscale_->addItem(text(std::string(menuTitle(engine))));
    // Added after the four local engines, at index 4; chooseUpscale handles creativeEntry apart
    // from them.
    upscale_->addItem(QStringLiteral("Creative upscale"));
    upscale_->setFixedWidth(250);
    upscale_->setAccessibleName(QStringLiteral("Upscale"));
    // A wheel passing over the choosers must not pick: the creative entry
    // would start a paid Rescue.
    crop_->installEventFilter(this);
    upscale_->installEventFilter(this);
    // activated fires only for user choices, so refresh setting the index does not re-enter
    // chooseUpscale.
    connect(upscale_, &QComboBox::activated, this, &FrameInspector::chooseUpscale);
    // Only intensity edits are wired; the engine is chosen through the upscale menu, and refresh
    // passes it to this control.
    strength_ = new UpscaleStrengthControl(state_.exportOptions().stillUpscale,
                                           state_.exportOptions().upscaleIntensity, false, this);
    connect(strength_, &UpscaleStrengthControl::intensityEdited, this, [this](double intensity) {
        ExportOptions options = state_.exportOptions();
        options.upscaleIntensity = intensity;
        state_.setExportOptions(options);
    });
    // Keep and hero titles are filled by refresh.
    keep_ = new StudioPlainButton(QString(), this);
    connect(keep_, &QAbstractButton::clicked, this, [this] {
        if (actions_.toggle)
            actions_.toggle();
    });
    hero_ = new StudioPlainButton(QString(), this);
    connect(hero_, &QAbstractButton::clicked, this, [this] {
        if (actions_.hero)
            actions_.hero();
    });
    controls->addWidget(crop_);
    controls->addWidget(upscale_);
    controls->addWidget(strength_);
    controls->addStretch(1);
    controls->addWidget(keep_);
    controls->addWidget(hero_);
    column_->addLayout(controls);

    auto* exportRow = new QHBoxLayout;
    exportRow->setSpacing(12);
    // Title set by refresh. Clicking exports either the creative upscale or the still with the
    // chosen engine.
    export_ = new StudioPrimaryButton(
        QString(), QString(), true, [this] { exportFromInspector(); }, this);
    status_ = new StudioText(QString(), studioFont(12, QFont::Medium), StudioRole::ink, 0, this);
    exportRow->addWidget(export_, 0, Qt::AlignTop | Qt::AlignLeft);
    exportRow->addWidget(status_, 1);
    column_->addLayout(exportRow);
    // Holder for the finished-export rows, which refreshFinishedRows rebuilds on every refresh.
    finished_ = new QWidget(this);
    finishedLayout_ = new QVBoxLayout(finished_);
    finishedLayout_->setContentsMargins(0, 0, 0, 0);
    finishedLayout_->setSpacing(8);
    column_->addWidget(finished_);

    // setStill hands this block each new still's id.
    rescue_ = new RescueStillActions(state_, still_.id, false, this);
    column_->addWidget(rescue_);

    connect(&state_, &AppState::projectChanged, this, [this](const Uuid& id) {
        if (state_.selectedProjectID() == id)
            refresh();
    });
    connect(&state_, &AppState::selectionChanged, this, &FrameInspector::refresh);
    connect(&state_, &AppState::exportOptionsChanged, this, &FrameInspector::refresh);
    // Only the status line depends on the message, so this skips a full refresh.
    connect(&state_, &AppState::statusMessageChanged, this, [this] {
        status_->setText(text(state_.statusMessage()));
        status_->setVisible(!state_.statusMessage().empty());
    });
    // Rescue progress changes the busy line and, once a rescued file exists, the compare pane.
    connect(&state_.rescue(), &RescueController::changed, this, &FrameInspector::refreshPreview);
    connect(&state_, &AppState::appearanceChanged, this, qOverload<>(&QWidget::update));
}

// Removes a still-registered key hook, so the monitor no longer holds a handler for this
// inspector.
FrameInspector::~FrameInspector() {
    if (keyToken_ != 0)
        keys_.remove(keyToken_);
}

// The still and navigation flags are stored on every call. Pictures are cleared, the job cancelled
// and Rescue retargeted only when the id changes, so the same still with new data keeps its
// preview.
void FrameInspector::setStill(const CandidateFrame& still, bool fillsWindow, bool canGoPrevious,
                              bool canGoNext) {
    const bool another = still.id != still_.id;
    still_ = still;
    fillsWindow_ = fillsWindow;
    canGoPrevious_ = canGoPrevious;
    canGoNext_ = canGoNext;
    if (another) {
        resetForNewStill();
        rescue_->setStillID(still.id);
    }
    refresh();
}

InspectorCropCanvas* FrameInspector::cropCanvas() const {
    return canvas_;
}

RescueComparePane* FrameInspector::comparePane() const {
    return compare_;
}

// Looks up the project's current copy of the still by id, because still_ is the copy passed to
// setStill and may lag edits such as a new crop. Falls back to still_ when there is no project or
// the still is not in it.
CandidateFrame FrameInspector::liveFrame() const {
    if (const QuillmarkProject* project = state_.selectedProject()) {
        const auto found = std::find_if(project->frames.begin(), project->frames.end(),
                                        [&](const CandidateFrame& frame) { return frame.id == still_.id; });
        if (found != project->frames.end())
            return *found;
    }
    return still_;
}

// isLoading_ is set so the failure text stays hidden until the new job answers. The serial bump
// forces new canvas and compare keys.
void FrameInspector::resetForNewStill() {
    preview_.reset();
    rescuePreview_.reset();
    autoCrops_.clear();
    isLoading_ = true;
    creativeSelected_ = false;
    ++pictureSerial_;
    job_->cancel();
}

void FrameInspector::chooseUpscale(int entry) {
    if (entry == creativeEntry) {
        // Picking the creative entry again while it is already selected does nothing, so one pick
        // starts at most one rescue.
        if (creativeSelected_)
            return;
        creativeSelected_ = true;
        // The Rescue block starts it, and refuses a still that already has a
        // creative file or is being rescued.
        rescue_->rescue();
        refresh();
        return;
    }
    // Any other index outside the local engines, such as -1, is ignored.
    if (entry < 0 || entry >= static_cast<int>(std::size(localEntries)))
        return;
    creativeSelected_ = false;
    // The engine is stored in the app's export options, the same ones the export sheet and
    // settings card edit.
    ExportOptions options = state_.exportOptions();
    options.stillUpscale = localEntries[entry];
    state_.setExportOptions(options);
    refresh();
}

// Precedence: the still's manual crop for the mode, then the auto crop from the preview job under
// the mode's raw name, then the whole picture {0, 0, 1, 1}.
FrameCropWindow FrameInspector::displayedCropRect(FrameCropMode mode) const {
    const CandidateFrame live = liveFrame();
    if (const std::optional<FrameCropWindow> manual = live.manualCrop(mode))
        return *manual;
    if (const auto found = autoCrops_.find(std::string(rawValue(mode))); found != autoCrops_.end())
        return found->second;
    return {0.0, 0.0, 1.0, 1.0};
}

// Built from the live still, the export options, the window mode and the creative choice;
// restartPreview compares it with the job's key.
std::string FrameInspector::previewKey() const {
    return inspectorPreviewKey(liveFrame(), state_.exportOptions(), fillsWindow_, creativeSelected_);
}

// The master size is the project's source size and the creative size comes from the rescue
// preview; each is omitted when unknown. The rescued file is checked on disk on each call.
std::string FrameInspector::exportNote() const {
    std::optional<FrameInspectorTexts::PixelSize> master;
    if (const QuillmarkProject* project = state_.selectedProject())
        master = FrameInspectorTexts::PixelSize{project->sourceWidth, project->sourceHeight};
    std::optional<FrameInspectorTexts::PixelSize> creative;
    if (rescuePreview_)
        creative = FrameInspectorTexts::PixelSize{rescuePreview_->width(), rescuePreview_->height()};
    const CandidateFrame live = liveFrame();
    return FrameInspectorTexts::exportNote(state_.exportOptions(), creativeSelected_, live, master, creative,
                                           fileExists(live.rescuedPath));
}

void FrameInspector::restartPreview() {
    // Nothing runs while hidden or with no still; showEvent calls this again when the inspector
    // appears.
    if (!isVisible() || still_.id == Uuid())
        return;
    InspectorPreviewJob::Request request;
    request.key = previewKey();
    // With the same key, this returns while that job runs, or once it has ended and loading is
    // over. A same-key job that ended while loading is still set is started again.
    if (request.key == job_->key() && (job_->isRunning() || !isLoading_))
        return;
    if (const std::optional<Uuid>& project = state_.selectedProjectID())
        request.projectID = *project;
    request.still = liveFrame();
    request.fillsWindow = fillsWindow_;
    request.engine = inspectorPreviewEngine(state_.exportOptions(), creativeSelected_);
    request.strength = state_.exportOptions().upscaleIntensity;
    // A quick picture is requested only when nothing is shown yet. With a preview already up,
    // loading is not set, so the old picture stays until the new one arrives.
    request.wantsQuickPicture = !preview_;
    if (!preview_)
        isLoading_ = true;
    job_->start(std::move(request));
}

// Rewrites every control from the live still and the export options, then updates the preview and
// starts a new preview job if the key changed.
void FrameInspector::refresh() {
    const CandidateFrame live = liveFrame();
    const ExportOptions& options = state_.exportOptions();
    const bool fills = fillsWindow_;
    // Full-window mode uses 8 spacing, 12-pixel margins and a 4-pixel well radius, against 16, 24
    // and 14 otherwise.
    column_->setSpacing(fills ? 8 : 16);
    const int pad = fills ? 12 : 24;
    column_->setContentsMargins(pad, pad, pad, pad);
    static_cast<PreviewWell*>(area_)->setRadius(fills ? 4 : 14);

    badge_->setText(text(FrameInspectorTexts::badgeText(still_)));
    time_->setText(text(still_.timecode()));
    reason_->setText(text(FrameInspectorTexts::reasonLine(still_)));
    note_->setText(text(exportNote()));

    std::vector<std::string> people;
    if (const QuillmarkProject* project = state_.selectedProject())
        for (const Uuid& id : live.personIDs)
            if (std::optional<std::string> name = project->personName(id))
                people.push_back(std::move(*name));
    // The tag row is rebuilt on each refresh and appended to the info column after the note.
    delete tags_;
    tags_ = new LibraryTagRow(people, live.tags, this);
    info_->addWidget(tags_);

    // Compares the wanted mode with the symbol the current button shows, and swaps the button only
    // when they differ.
    if (fills != (fullScreen_->systemImage() == QLatin1String("arrow.down.right.and.arrow.up.left"))) {
        // The icon button's symbol is fixed: a new one for the other mode.
        auto* button = new StudioIconButton(
            fills ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                  : QStringLiteral("arrow.up.left.and.arrow.down.right"),
            QString(),
            [this] {
                if (actions_.toggleFullScreen)
                    actions_.toggleFullScreen();
            },
            this);
        header_->replaceWidget(fullScreen_, button);
        // Deletion waits for the event loop, and the hide takes the old button off screen at once.
        fullScreen_->deleteLater();
        fullScreen_->hide();
        fullScreen_ = button;
    }
    fullScreen_->setToolTip(fills ? QStringLiteral("Exit Full Screen") : QStringLiteral("Full Screen"));
    fullScreen_->setAccessibleName(fullScreen_->toolTip());
    previous_->setEnabled(canGoPrevious_);
    next_->setEnabled(canGoNext_);

    // std::find yields the array size for a mode not in cropModes, an index past the last item,
    // and the combo box then shows no selection.
    const auto cropIndex =
        std::find(std::begin(cropModes), std::end(cropModes), live.cropMode) - std::begin(cropModes);
    crop_->setCurrentIndex(static_cast<int>(cropIndex));
    const auto engineIndex =
        std::find(std::begin(localEntries), std::end(localEntries), options.stillUpscale) -
        std::begin(localEntries);
    // The creative choice overrides the engine, so the menu keeps showing the creative entry
    // across refreshes.
    upscale_->setCurrentIndex(creativeSelected_ ? creativeEntry : static_cast<int>(engineIndex));
    upscale_->setToolTip(
        creativeSelected_
            ? QStringLiteral(
                  "Redraws this still so a soft or unusable frame can be delivered. Faces and small "
                  "details can change. The master stays on this computer. A local model chosen in "
                  "Settings runs in the Direct app. Otherwise your OpenAI key is billed.")
            : QStringLiteral(
                  "This is what the Export button writes. The picture stays fit to the window, so 2× "
                  "does not look larger here."));
    strength_->setEngine(options.stillUpscale);
    strength_->setIntensity(options.upscaleIntensity);
    // Strength shows only for a local engine other than the original, and never while the creative
    // entry is chosen.
    strength_->setVisible(!creativeSelected_ && options.stillUpscale != StillUpscale::original);

    const FrameInspectorTexts::StateLabel keep = FrameInspectorTexts::keepLabel(still_.isSelected);
    keep_->setText(text(keep.text));
    const FrameInspectorTexts::StateLabel hero = FrameInspectorTexts::heroLabel(still_.isHero);
    hero_->setText(text(hero.text));
    hero_->setTextColor(hero.accent ? StudioPalette::accent() : StudioPalette::ink());

    export_->setText(text(FrameInspectorTexts::exportButtonTitle(options, creativeSelected_)));
    status_->setText(text(state_.statusMessage()));
    status_->setVisible(!state_.statusMessage().empty());

    // Rows first, then the preview; restartPreview runs last so its key reflects the options and
    // crop just shown.
    refreshFinishedRows(live);
    refreshPreview();
    restartPreview();
}

void FrameInspector::refreshFinishedRows(const CandidateFrame& live) {
    // Every row is deleted and rebuilt; taking index 0 until empty removes both the layout items
    // and their widgets.
    while (QLayoutItem* item = finishedLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int width = 0;
    // The source size stays 0 by 0 without a selected project.
    int height = 0;
    if (const QuillmarkProject* project = state_.selectedProject()) {
        width = project->sourceWidth;
        height = project->sourceHeight;
    }
    const auto rows = FrameInspectorTexts::finishedExportRows(
        StillPixels::finishedExports(live, width, height), live.id, width, height);
    for (const StillPixels::FinishedExport& entry : rows) {
        auto* row = new QWidget(finished_);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(
            new StudioText(text(entry.menuTitle()), studioFont(12, QFont::Medium), StudioRole::ink, 1, row));
        layout->addStretch(1);
        // The id is captured so a click exports only if the inspector still shows the same still;
        // the live copy is read at click time.
        const Uuid id = live.id;
        layout->addWidget(new StudioGhostButton(
            QStringLiteral("Export"),
            [this, entry, id] {
                const CandidateFrame now = liveFrame();
                if (now.id == id)
                    state_.exports().exportSavedVersion(entry, now);
            },
            row));
        // Reveal appears only for rows that carry a file path.
        if (entry.path) {
            const std::string path = *entry.path;
            layout->addWidget(new StudioGhostButton(
                QStringLiteral("Reveal"), [this, path] { state_.folders().reveal(path); }, row));
        }
        finishedLayout_->addWidget(row);
    }
}

void FrameInspector::refreshPreview() {
    const CandidateFrame live = liveFrame();
    const std::optional<double> aspect = widthToHeightRatio(live.cropMode);
    // Compare mode needs a rescued file on disk and at least one of the two pictures.
    const bool compare = fileExists(live.rescuedPath) && (preview_ || rescuePreview_);
    // The crop canvas needs a preview and a crop mode for which widthToHeightRatio gives a ratio;
    // otherwise the plain picture is used.
    const bool showsCanvas = !compare && preview_ && aspect;
    if (showsCanvas) {
        // The key joins the still id, the crop mode's raw name and the picture serial. A new
        // still, mode or picture builds a new canvas; otherwise the existing canvas is only moved
        // to the current window.
        const std::string key = still_.id.toString() + "-" + std::string(rawValue(live.cropMode)) + "-" +
                                std::to_string(pictureSerial_);
        const FrameCropWindow window = displayedCropRect(live.cropMode);
        if (!canvas_ || canvasKey_ != key) {
            delete canvas_;
            const Uuid id = still_.id;
            // The callback fixes the still id at build time but reads the crop mode live when the
            // user drags.
            canvas_ = new InspectorCropCanvas(
                *preview_, *aspect, window,
                [this, id](const FrameCropWindow& w) { state_.setManualCrop(w, liveFrame().cropMode, id); },
                area_);
            areaLayout_->insertWidget(0, canvas_, 1);
            canvasKey_ = key;
        } else if (canvas_->shownWindow() !=
                   CropGeometry::clamp(
                       CropGeometry::cropFrame(preview_->width(), preview_->height(), *aspect),
                       CropGeometry::orUnit(window))) {
            // Reached only when the canvas's shown window differs from the stored window clamped
            // to the picture's crop frame, so an unchanged window leaves the canvas alone.
            canvas_->setCrop(window);
        }
    } else if (canvas_) {
        delete canvas_;
        canvasKey_.clear();
    }
    if (compare) {
        // A fresh pane for new pictures; the divider stays while they do.
        if (!compare_ || compareSerial_ != pictureSerial_) {
            delete compare_;
            compare_ = new RescueComparePane(preview_, rescuePreview_, area_);
            areaLayout_->insertWidget(0, compare_, 1);
            compareSerial_ = pictureSerial_;
        }
    } else if (compare_) {
        delete compare_;
    }
    // The plain picture shows only when neither the canvas nor the compare pane does.
    picture_->setVisible(!compare && !showsCanvas && preview_.has_value());
    if (preview_ && !showsCanvas && !compare)
        static_cast<FittedPicture*>(picture_)->setPicture(*preview_, fillsWindow_ ? 0 : 8);
    failure_->setVisible(!preview_ && !isLoading_);
    // Visible while the rescue state lists this still's id.
    busy_->setVisible(state_.rescue().state().rescueingIDs.count(still_.id) > 0);
}

// A creative choice exports the rescued upscale; otherwise the still is exported at its timestamp,
// with its crop and the engine from the export options.
void FrameInspector::exportFromInspector() {
    const CandidateFrame live = liveFrame();
    if (creativeSelected_)
        state_.exports().exportCreativeUpscale(live.id);
    else
        state_.exports().exportStill(live.timestamp, live.cropMode, state_.exportOptions().stillUpscale,
                                     false);
}

bool FrameInspector::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keys belong to the inspector's own window: in Settings, another
    // window or a prompt they pass; menu shortcuts (Ctrl) always pass.
    if (!isVisible() || QApplication::activeWindow() != window() || modifiers.testFlag(Qt::ControlModifier))
        return false;
    switch (key) {
    case Qt::Key_Right:
        // Consumed on the last still too, so nothing behind the inspector moves.
        if (canGoNext_ && actions_.next)
            actions_.next();
        return true;
    case Qt::Key_Left:
        if (canGoPrevious_ && actions_.previous)
            actions_.previous();
        return true;
    // Escape is consumed even when no close action is set.
    case Qt::Key_Escape:
        if (actions_.close)
            actions_.close();
        return true;
    default:
        return false;
    }
}

// A fresh key hook is registered on every show, and any earlier one is removed first, so only one
// is active.
void FrameInspector::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (keyToken_ != 0)
        keys_.remove(keyToken_);
    keyToken_ = keys_.add([this](const QKeyEvent& key) { return handleKey(key.key(), key.modifiers()); });
    // Starts the preview that restartPreview refused while the inspector was hidden.
    restartPreview();
}

// Unhooks the keys and cancels the job, so a hidden inspector neither takes keys nor keeps
// loading.
void FrameInspector::hideEvent(QHideEvent* event) {
    if (keyToken_ != 0) {
        keys_.remove(keyToken_);
        keyToken_ = 0;
    }
    job_->cancel();
    QWidget::hideEvent(event);
}

void FrameInspector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::windowBackground());
}

// Built on each right click from the live still; the export items come from the shared still
// export menu, with social sizes included.
void FrameInspector::contextMenuEvent(QContextMenuEvent* event) {
    const CandidateFrame live = liveFrame();
    QMenu menu(this);
    StillMenuInput input;
    input.timestamp = still_.timestamp;
    input.crop = live.cropMode;
    input.frameID = live.id;
    input.includeSocialSizes = true;
    addStillExportItems(menu, state_, input);
    menu.addSeparator();
    QAction* more = menu.addAction(QStringLiteral("Generate more of this person"), this,
                                   [this] { state_.packJob().findMore(liveFrame().id); });
    // Generate more needs at least one known person or face print on the still.
    more->setEnabled(!live.personIDs.empty() || !live.facePrints.empty());
    menu.addAction(QStringLiteral("Name person…"), this,
                   [this] { state_.packJob().findFaces(still_.id, std::string()); });
    menu.addAction(QStringLiteral("Add keyword…"), this,
                   [this] { state_.packJob().addKeywordToFrame(still_.id); });
    menu.exec(event->globalPos());
}

// Returning true keeps the wheel from reaching the combo box, so passing over it never changes the
// choice; other events go on as usual.
bool FrameInspector::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == crop_ || watched == upscale_) && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmark
