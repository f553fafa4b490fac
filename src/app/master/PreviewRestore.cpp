// Restoring the access to the selected master after a selection change,
// within a time limit, and remembering a restore that failed.

#include "app/ProjectStore.h"
#include "app/master/MasterSession.h"
#include "app/master/SelectedGrant.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Deadline.h"
#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"

namespace quillmark {

namespace fs = std::filesystem;
using Grant = std::vector<std::uint8_t>;

void MasterSession::restorePreviewAccess() {
    // An earlier restore is stopped first; its late answer would also be dropped by grantMatches
    // once the grant differs.
    tasks_.previewResolutionTask.cancel();
    const QuillmarkProject* project = store_.selectedProject();
    const auto grant = project != nullptr ? project->sourceBookmark : std::nullopt;
    // No selected project, or a project without a master grant, drops every piece of access state.
    if (!grant) {
        // Read before update resets it, so the status line is cleared only when it was showing a
        // failed restore.
        const bool failureShown = state_.previewRestoreFailed;
        update([](MasterAccessState& master) {
            master.sourceAccess.reset();
            master.sourceAccessBookmark.reset();
            master.resolvedPreviewURL.reset();
            master.failedPreviewBookmark.reset();
            master.lastPreviewRestoreMessage.clear();
            master.previewRestoreFailed = false;
        });
        if (failureShown)
            store_.setStatus("");
        return;
    }
    // Same grant already opened and readable, for example reselecting the same project: nothing to
    // do.
    if (state_.sourceAccessBookmark == grant && state_.resolvedPreviewURL)
        return;
    // A grant that already failed is not retried; its remembered message returns only when the
    // status line is empty and a message was saved.
    if (state_.failedPreviewBookmark == grant) {
        const bool showAgain = store_.statusMessage().empty() && !state_.lastPreviewRestoreMessage.empty();
        update([&](MasterAccessState& master) {
            master.resolvedPreviewURL.reset();
            if (showAgain)
                master.previewRestoreFailed = true;
        });
        if (showAgain)
            store_.setStatus(state_.lastPreviewRestoreMessage);
        return;
    }
    // A different grant: the old master's access goes before the restore starts, so nothing from
    // it stays bound meanwhile.
    update([](MasterAccessState& master) {
        master.sourceAccess.reset();
        master.sourceAccessBookmark.reset();
        master.resolvedPreviewURL.reset();
    });
    // Without a restorePreview engine the access simply stays empty.
    if (const auto& restore = store_.services().engines.restorePreview)
        restore(*this, *grant);
}

void MasterSession::resolvePreviewAccess(const Grant& bookmark) {
    // A seam can replace the resolver; otherwise resolveBookmark is called with false.
    auto resolver = store_.services().seams.resolveMasterGrant;
    if (!resolver)
        resolver = [](const Grant& grant) { return resolveBookmark(grant, false); };
    const Clock& limitClock = store_.clock();

    tasks_.previewResolutionTask.start(
        [bookmark, resolver, &limitClock](const TaskTicket& ticket) {
            // The limit decides as soon as it passes: a resolution hanging in
            // the file system is left behind, and its late answer dropped.
            auto resolved = raceWithDeadline(limitClock, previewRestoreLimit, ticket.stopToken(),
                                             [bookmark, resolver](std::stop_token) {
                                                 const fs::path url = resolver(bookmark);
                                                 std::error_code error;
                                                 // The error_code overloads keep file system errors
                                                 // from throwing; a missing path or a folder becomes
                                                 // unavailable.
                                                 if (!fs::exists(url, error) || fs::is_directory(url, error))
                                                     throw BookmarkError(BookmarkError::unavailable);
                                                 return url;
                                             });
            // No value means previewRestoreLimit passed first, reported as timedOut.
            if (!resolved)
                throw BookmarkError(BookmarkError::timedOut);
            return *resolved;
        },
        [this, bookmark](fs::path url) {
            // The answer is used only while the selected project still has the grant the work
            // began with.
            if (!grantMatches(store_.selectedProject(), bookmark))
                return;
            const auto access = PersistentBookmarkAccess::open(url);
            update([&](MasterAccessState& master) {
                master.sourceAccess = access;
                master.sourceAccessBookmark = bookmark;
            });
            // The failure fields are cleared only after the readable preview has been asked for.
            makeMasterReadable(access->url, bookmark);
            update([](MasterAccessState& master) {
                master.failedPreviewBookmark.reset();
                master.previewRestoreFailed = false;
                master.lastPreviewRestoreMessage.clear();
            });
        },
        [this, bookmark](std::exception_ptr failure) {
            if (!grantMatches(store_.selectedProject(), bookmark))
                return;
            try {
                // A cancel stays silent; a std::exception keeps its message, anything else is
                // recorded as unavailable.
                std::rethrow_exception(failure);
            } catch (const Cancelled&) {
            } catch (const std::exception& error) {
                recordPreviewRestoreFailure(error, bookmark);
            } catch (...) {
                recordPreviewRestoreFailure(BookmarkError(BookmarkError::unavailable), bookmark);
            }
        });
}

void MasterSession::recordPreviewRestoreFailure(const std::exception& error, const Grant& bookmark) {
    update([&](MasterAccessState& master) {
        master.sourceAccess.reset();
        master.sourceAccessBookmark.reset();
        master.resolvedPreviewURL.reset();
        master.failedPreviewBookmark = bookmark;
        master.previewRestoreFailed = true;
        master.lastPreviewRestoreMessage = error.what();
    });
    // The message stays in state, so restorePreviewAccess can show it again when this grant is
    // selected later.
    store_.setStatus(state_.lastPreviewRestoreMessage);
}

} // namespace quillmark
