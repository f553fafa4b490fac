// Small edits of one still or clip of the current project. The hero mark and
// the keep of a clip can be undone; each is its own inverse, so undo and redo
// both run the same toggle again.

#include "app/AppState.h"

#include <algorithm>
#include <cmath>

#include <QUndoCommand>

namespace quillmark {

namespace {

constexpr double rangeTolerance = 0.01; // seconds; a smaller move keeps the cut clip file
constexpr double shortestClip = 0.5;    // seconds

double longestClip(PackPreset preset) {
    return preset == PackPreset::wedding ? 15.0 : 8.0;
}

template <class Item> Item* findItem(std::vector<Item>& items, const Uuid& id) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

// One entry of the undo stack. A clip's keep is its own inverse; a hero
// mark may also keep the still, so its undo puts both marks back as they were.
class UndoableToggle final : public QUndoCommand {
  public:
    UndoableToggle(AppState& model, Uuid id, bool hero) : model_(model), id_(id), hero_(hero) {}

    void redo() override {
        if (hero_)
            before_ = model_.stillMarks(id_);
        run();
    }
    void undo() override {
        if (before_)
            model_.restoreStillMarks(id_, *before_);
        else
            run();
    }

  private:
    void run() {
        if (hero_)
            model_.applyHeroToggle(id_);
        else
            model_.applyMotionToggle(id_);
    }

    AppState& model_;
    Uuid id_;
    bool hero_;
    std::optional<std::pair<bool, bool>> before_;
};

void AppState::toggleHero(const Uuid& frameID) {
    // Pushing runs the toggle once; the stack keeps it for undo and redo.
    undoManager_.push(new UndoableToggle(*this, frameID, true));
}

void AppState::toggleMotion(const Uuid& id) {
    undoManager_.push(new UndoableToggle(*this, id, false));
}

void AppState::applyHeroToggle(const Uuid& frameID) {
    updateReview([&](ReviewState& review) {
        ++review.undoToken;
        review.reviewFocusID = frameID;
    });
    emit undoTokenChanged();
    updateSelectedProject([&](QuillmarkProject& project) {
        if (CandidateFrame* frame = findItem(project.frames, frameID)) {
            frame->isHero = !frame->isHero;
            if (frame->isHero)
                frame->isSelected = true;
        }
    });
}

std::optional<std::pair<bool, bool>> AppState::stillMarks(const Uuid& id) const {
    if (const QuillmarkProject* project = selectedProject())
        for (const CandidateFrame& frame : project->frames)
            if (frame.id == id)
                return std::pair{frame.isSelected, frame.isHero};
    return std::nullopt;
}

void AppState::restoreStillMarks(const Uuid& id, std::pair<bool, bool> marks) {
    updateReview([&](ReviewState& review) {
        ++review.undoToken;
        review.reviewFocusID = id;
    });
    emit undoTokenChanged();
    updateSelectedProject([&](QuillmarkProject& project) {
        if (CandidateFrame* frame = findItem(project.frames, id)) {
            frame->isSelected = marks.first;
            frame->isHero = marks.second;
        }
    });
}

void AppState::applyMotionToggle(const Uuid& id) {
    updateReview([](ReviewState& review) { ++review.undoToken; });
    emit undoTokenChanged();
    updateSelectedProject([&](QuillmarkProject& project) {
        if (MotionCandidate* motion = findItem(project.motions, id))
            motion->isSelected = !motion->isSelected;
    });
}

void AppState::setIncludeLyrics(bool include, const Uuid& motionID) {
    updateSelectedProject([&](QuillmarkProject& project) {
        if (MotionCandidate* motion = findItem(project.motions, motionID)) {
            motion->includeLyrics = include;
            if (include)
                motion->isSelected = true;
        }
    });
}

void AppState::setCaptionFont(CaptionFont font, const Uuid& motionID) {
    updateSelectedProject([&](QuillmarkProject& project) {
        if (MotionCandidate* motion = findItem(project.motions, motionID)) {
            motion->captionFont = font;
            motion->includeLyrics = true;
            motion->isSelected = true;
        }
    });
}

void AppState::setMotionRange(const Uuid& id, std::optional<double> start, std::optional<double> duration) {
    updateSelectedProject([&](QuillmarkProject& project) {
        MotionCandidate* motion = findItem(project.motions, id);
        if (motion == nullptr)
            return;
        if (start) {
            const double newStart = std::isnan(*start) ? 0.0 : std::max(*start, 0.0);
            if (std::abs(newStart - motion->start) > rangeTolerance)
                motion->filePath.clear();
            // An endless start cannot be stored; it counts as no move.
            motion->start = std::isfinite(newStart) ? newStart : motion->start;
        }
        if (duration) {
            const double raised = std::isnan(*duration) ? shortestClip : std::max(*duration, shortestClip);
            const double newDuration = std::min(raised, longestClip(project.preset));
            if (std::abs(newDuration - motion->duration) > rangeTolerance)
                motion->filePath.clear();
            motion->duration = newDuration;
        }
    });
}

} // namespace quillmark
