/*
 * Picks the view each review tab shows from whether a project is selected and whether it has a
 * master, and gives the symbol of the placeholder panels.
 */
#include "ui/review/SectionHostRules.h"

namespace quillmark {

SectionHost sectionHost(ReviewSection section, bool hasProject, bool hasMaster) {
    switch (section) {
    case ReviewSection::moments:
        return SectionHost::deskStage;
    case ReviewSection::hero:
    case ReviewSection::social:
        return SectionHost::stillsWall;
    case ReviewSection::motion:
        return SectionHost::clipsList;
    case ReviewSection::lyrics:
        // Without a project, Lyrics and Audio show the empty state and Timeline shows the
        // no-master panel. Only Batch also needs a master.
        return hasProject ? SectionHost::lyricsDesk : SectionHost::emptyState;
    case ReviewSection::audio:
        return hasProject ? SectionHost::audioDesk : SectionHost::emptyState;
    case ReviewSection::timeline:
        return hasProject ? SectionHost::actionTimeline : SectionHost::noMaster;
    case ReviewSection::batch:
        return hasProject && hasMaster ? SectionHost::batchWall : SectionHost::noMaster;
    }
    return SectionHost::deskStage;
}

std::string_view sectionHostSymbol(ReviewSection section) {
    switch (section) {
    case ReviewSection::lyrics:
        return "text.quote";
    case ReviewSection::batch:
        return "rectangle.stack";
    // Every tab other than Lyrics and Batch gets the waveform symbol.
    default:
        return "waveform";
    }
}

} // namespace quillmark
