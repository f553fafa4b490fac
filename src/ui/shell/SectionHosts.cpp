/*
 * Builds the widget for one review tab. makeSectionContent asks sectionHost which host fits the
 * section, given whether a project is selected and whether it has a master, then returns a
 * ready-made view or wraps the content over a PackPanel. The clips list and its panel both mirror
 * the ReviewSelection's grid selection through gridSelectionChanged. The panel's message follows
 * the list's legacy notice. The tab's views reach the window only through the captured links,
 * whose review and state are held by reference in the lambdas.
 */
#include "ui/shell/SectionHosts.h"

#include <QVBoxLayout>

#include "app/AppState.h"
#include "ui/player/AudioDesk.h"
#include "ui/player/LyricsDesk.h"
#include "ui/review/ActionTimeline.h"
#include "ui/review/ClipsList.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionEmptyState.h"
#include "ui/review/SectionHostRules.h"
#include "ui/shell/BatchWall.h"
#include "ui/shell/DeskView.h"
#include "ui/shell/PackPanel.h"
#include "ui/shell/StillsTab.h"

namespace quillmark {
namespace {

// Copies the bytes as UTF-8 with an explicit size, because a string_view need not end in a null
// character.
QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<int>(value.size()));
}

// The tab's view over its pack panel.
QWidget* overPackPanel(AppState& state, ReviewSection section, QWidget* content, QWidget* parent) {
    auto* host = new QWidget(parent);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Reparenting gives the host ownership, so content built here without a parent is deleted
    // along with the host.
    content->setParent(host);
    // Stretch 1 gives the content all spare height, while the PackPanel added after it keeps its
    // own size at the bottom.
    column->addWidget(content, 1);
    column->addWidget(new PackPanel(state, section, host));
    return host;
}

QWidget* clipsHost(const SectionHostLinks& links, QWidget* parent) {
    ReviewSelection& review = links.review;
    ClipsList::Actions actions;
    actions.inspect = links.inspectClip;
    actions.gridToggle = [&review](const Uuid& id) { review.toggleGridSelection(id); };
    actions.gridRange = [&review](const Uuid& id, const std::vector<Uuid>& orderedIDs) {
        review.extendGridSelection(id, orderedIDs);
    };
    actions.marquee = bindMarquee(review);
    // The list is made without a parent; overPackPanel adopts it below.
    auto* list = new ClipsList(links.state, links.playback(), links.legacyNotice, std::move(actions));
    // Seeded once now, then kept in step by the connection, whose lambda is dropped when the list
    // is destroyed.
    list->setGridSelection(review.gridSelection());
    QObject::connect(&review, &ReviewSelection::gridSelectionChanged, list,
                     [list, &review] { list->setGridSelection(review.gridSelection()); });
    QWidget* host = overPackPanel(links.state, ReviewSection::motion, list, parent);
    // overPackPanel added exactly one PackPanel as a direct child of the host, so this lookup
    // finds it.
    auto* panel = host->findChild<PackPanel*>(QString(), Qt::FindDirectChildrenOnly);
    panel->setGridSelection(review.gridSelection());
    QObject::connect(&review, &ReviewSelection::gridSelectionChanged, panel,
                     [panel, &review] { panel->setGridSelection(review.gridSelection()); });
    // While the legacy notice shows, it stands in for the panel's status line.
    const auto followNotice = [panel, list] {
        // The panel gets an empty message while the list has notice text, and nullopt once the
        // notice text is empty.
        panel->setMessage(list->noticeText().isEmpty() ? std::nullopt : std::optional<std::string>(""));
    };
    QObject::connect(list, &ClipsList::legacyNoticeChanged, panel, followNotice);
    // Run once now so the panel matches a notice that was already set before the connection
    // existed.
    followNotice();
    return host;
}

QWidget* timelineHost(const SectionHostLinks& links, QWidget* parent) {
    auto* timeline = new ActionTimeline(links.state);
    // The timeline is the context object, so the connection ends with it; showStill is copied into
    // the lambda rather than read through links later.
    QObject::connect(timeline, &ActionTimeline::stillChosen, timeline,
                     [show = links.showStill](const Uuid& id) { show(id); });
    return overPackPanel(links.state, ReviewSection::timeline, timeline, parent);
}

QWidget* deskHost(const SectionHostLinks& links, ReviewSection section, bool hasProject, QWidget* parent) {
    QWidget* desk = nullptr;
    // Without a project, every section routed here shows the empty state with the shared message
    // and the section's symbol; with one, lyrics gets LyricsDesk and any other section AudioDesk.
    if (!hasProject)
        desk = new SectionEmptyState(links.state, section, text(deskEmptyMessage),
                                     std::string(sectionHostSymbol(section)));
    else if (section == ReviewSection::lyrics)
        desk = new LyricsDesk(links.state);
    else
        desk = new AudioDesk(links.state);
    return overPackPanel(links.state, section, desk, parent);
}

} // namespace

QWidget* makeSectionContent(const SectionHostLinks& links, ReviewSection section, QWidget* parent) {
    const QuillmarkProject* project = links.state.selectedProject();
    const bool hasProject = project != nullptr;
    // hasMaster is false whenever there is no project, so sectionHost sees three cases: no
    // project, a project without a sourceBookmark, and a project with one.
    const bool hasMaster = hasProject && project->sourceBookmark.has_value();
    QWidget* content = nullptr;
    // Hosts that build a parented widget return at once; stillsWall and noMaster content is made
    // here without the parent and reparented after the switch.
    switch (sectionHost(section, hasProject, hasMaster)) {
    case SectionHost::deskStage:
        return new DeskView(links.state, links.stage, parent);
    case SectionHost::stillsWall:
        content = makeStillsTab(links.state, links.review, section);
        break;
    case SectionHost::clipsList:
        return clipsHost(links, parent);
    case SectionHost::lyricsDesk:
    case SectionHost::audioDesk:
    case SectionHost::emptyState:
        return deskHost(links, section, hasProject, parent);
    case SectionHost::actionTimeline:
        return timelineHost(links, parent);
    case SectionHost::batchWall:
        return new BatchWall(links.state, links.review, parent);
    case SectionHost::noMaster:
        content = makeNoMasterState(links.state, section, std::string(sectionHostSymbol(section)));
        break;
    }
    content->setParent(parent);
    return content;
}

} // namespace quillmark
